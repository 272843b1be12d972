#pragma once
// The arguments of a command line as getopt_long wants them: an argv of C
// strings it may reorder, behind the program's name. These own the copies.
#include <getopt.h>

#include <string>
#include <vector>

namespace q4 {

class GetoptArguments {
  public:
    explicit GetoptArguments(const std::vector<std::string>& args) : texts_(args) {
        texts_.insert(texts_.begin(), "q4edit");
        for (std::string& text : texts_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    int count() const { return static_cast<int>(texts_.size()); }
    char** vector() { return pointers_.data(); }
    std::string at(int index) const { return pointers_[static_cast<std::size_t>(index)]; }
    // The whole argument that holds the option getopt_long has just refused:
    // the one before optind when the refused letter ended it (or it was a long
    // option), else the one at optind, in the middle of which getopt stopped.
    std::string refused() const {
        const std::string last = optind > 0 && optind <= count() ? at(optind - 1) : "";
        if (last.starts_with("--")) return last;
        if (last.size() > 1 && last[0] == '-' && optopt != 0 && last.back() == optopt) return last;
        return optind < count() ? at(optind) : last;
    }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

}  // namespace q4
