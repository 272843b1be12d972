#pragma once
// The command line: `q4edit [FILE]` for the full-screen editor, or the name
// of a command for scripts and what follows it (the command's own table,
// src/cli, reads that).
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q4 {

struct CommandLine {
    enum class Action { edit, help, version, usageError, script };
    Action action = Action::edit;
    std::vector<std::string> files;      // edit: none or one
    std::string command;                 // script: its name
    std::vector<std::string> arguments;  // script: everything after the name
    std::string error;  // usageError: what was wrong (raw: escape it before printing)

    const std::string& file() const;  // the first file, or "" for none
};

// args without argv[0]; `commands` the names of the commands for scripts.
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             std::span<const std::string_view> commands);

// `commandLines`: the usage line of each command for scripts, and their help.
std::string usageText(std::string_view commandLines = "");
std::string helpText(std::string_view commandLines = "", std::string_view commandHelp = "");
std::string versionText();

}  // namespace q4
