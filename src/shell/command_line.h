#pragma once
// The command line: `q4edit [FILE]` for the full-screen editor, and the
// commands for scripts (show, export, import, diff).
#include <string>
#include <vector>

namespace q4 {

struct CommandLine {
    enum class Action { edit, help, version, usageError, show, exportGame, importDocument, diff };
    Action action = Action::edit;
    std::vector<std::string> files;  // edit: none or one; diff: two; others: one
    std::string document;            // import: the document, "-" for standard input
    std::vector<int> slots;          // show: the slots asked for, 1..20
    bool dryRun = false;             // import --dry-run
    bool json = false;               // diff --json
    std::string error;               // usageError: what was wrong (raw: escape it before printing)

    const std::string& file() const;  // the first file, or "" for none
};

CommandLine parseCommandLine(const std::vector<std::string>& args);  // args without argv[0]

std::string usageText();
std::string helpText();
std::string versionText();

}  // namespace q4
