#pragma once
// The table of the commands for scripts: one row per command (name,
// options, arity, help, what it runs, its status when the output cannot be
// written). Adding a command is one row and its function.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace q4::cli {

struct ScriptOption {
    std::string_view name;     // "dry-run", given as --dry-run
    bool Invocation::*member;  // set when given
    std::string_view help;
};

struct ScriptCommand {
    std::string_view name;
    std::string_view synopsis;  // "show DATEI [PLATZ...]"
    std::string_view help;      // one line or more, each to be indented
    std::span<const ScriptOption> options;
    int leastArguments;
    int mostArguments;       // -1: any number
    std::string_view needs;  // "eine Datei", said when there are too few arguments
    // The arguments' own rules beyond their number: "" or what is wrong.
    std::string (*checkArguments)(const Invocation& invocation);
    int (*run)(const Invocation& invocation, Output& output);
    int troubleStatus;  // when what it wrote cannot be written out
};

std::span<const ScriptCommand> scriptCommands();
const ScriptCommand* scriptCommandNamed(std::string_view name);
std::vector<std::string_view> scriptCommandNames();

// The options and arguments after the command's name: the invocation, or
// what is wrong with them (raw: escape it before printing).
struct ParsedInvocation {
    Invocation invocation;
    bool help = false;
    std::string error;
};
ParsedInvocation parseInvocation(const ScriptCommand& command,
                                 const std::vector<std::string>& arguments);

// "       q4edit show DATEI [PLATZ...]\n" for each command, and the help part.
std::string scriptUsageLines();
std::string scriptHelpText();

}  // namespace q4::cli
