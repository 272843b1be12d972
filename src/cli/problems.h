#pragma once
// What is wrong with a document: each problem names the place in the document
// (a JSON pointer such as /personen/0/kraft/aktuell, "" for the whole), its
// kind (a stable code for scripts) and says in German what is wrong there.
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

using Problems = std::vector<Problem>;

// "/a/b" + "c" -> "/a/b/c", with "~" and "/" in the key escaped as a JSON
// pointer wants them.
std::string childPath(const std::string& path, const std::string& key);
std::string childPath(const std::string& path, std::size_t index);

}  // namespace q4::cli
