#pragma once
// The arguments of a command line as getopt_long wants them: an argv of C
// strings it may reorder, behind the program's name. These own the copies.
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

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

}  // namespace q4
