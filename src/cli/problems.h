#pragma once
// What is wrong with a document: each problem names the place in the document
// (a JSON pointer such as /personen/0/kraft/aktuell, "" for the whole) and
// says in German what is wrong there.
#include <string>
#include <vector>

namespace q4::cli {

struct Problem {
    std::string path;
    std::string text;
};

using Problems = std::vector<Problem>;

// "/a/b" + "c" -> "/a/b/c", with "~" and "/" in the key escaped as a JSON
// pointer wants them.
std::string childPath(const std::string& path, const std::string& key);
std::string childPath(const std::string& path, std::size_t index);

}  // namespace q4::cli
