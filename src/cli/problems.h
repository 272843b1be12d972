#pragma once
// What is wrong with a document: each problem names the place in the document
// (a JSON pointer such as /personen/0/kraft/aktuell, "" for the whole), its
// kind (a stable code for scripts) and says in German what is wrong there.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace q4::cli {

enum class ProblemKind {
    notJson,
    tooLarge,
    tooDeep,
    invalidUtf8,
    duplicateKey,
    format,
    unknownKey,
    wrongType,
    outOfRange,
    unknownName,
    ambiguousName,
    contradiction,
    readOnly,
    missing,
    duplicatePlace,
    unknownAddress,  // set: a pointer that names no field
    badAssignment,   // set: no POINTER=VALUE
};

// The code a script reads in the --json output: "bereich", "kein_name", ...
std::string_view problemCode(ProblemKind kind);

struct Problem {
    std::string path;
    std::string text;
    ProblemKind kind = ProblemKind::notJson;
    int slot = 0;  // the roster slot the place belongs to, 0 for none
};

// The problems of a document in the order found. Only the first are kept
// whole, the rest counted: a document of millions of faults costs no more
// memory than one of a few, and nobody reads past the first screenful.
class Problems {
  public:
    static constexpr std::size_t keptProblems = 50;

    void push_back(Problem problem);
    // Those of `more` after these, counts included.
    void append(Problems&& more);
    // Problems found after the kept ones and only counted.
    void addUnlisted(std::size_t count);

    bool empty() const { return found_ == 0; }
    std::size_t size() const { return found_; }  // every problem found
    // The kept ones: the first min(size(), keptProblems).
    const Problem& operator[](std::size_t i) const { return kept_[i]; }
    const Problem& front() const { return kept_.front(); }
    std::vector<Problem>::const_iterator begin() const { return kept_.begin(); }
    std::vector<Problem>::const_iterator end() const { return kept_.end(); }

  private:
    std::vector<Problem> kept_;
    std::size_t found_ = 0;
};

// "  /partei/gold: ...\n" for each kept problem ("  Person 2, /personen/0/...:"
// for one in a person), then how many more were found.
std::string problemLines(const Problems& problems);

// A value of the document as a problem quotes it, in JSON: a long one is cut
// after its first characters and says how long it is, so that a value of
// megabytes never fills a message.
std::string quoted(const nlohmann::ordered_json& value);

// "/a/b" + "c" -> "/a/b/c", with "~" and "/" in the key escaped as a JSON
// pointer wants them.
std::string childPath(const std::string& path, const std::string& key);
std::string childPath(const std::string& path, std::size_t index);

}  // namespace q4::cli
