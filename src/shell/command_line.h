#pragma once
// q4edit [FILE]: the only input besides the keyboard and the saved game.
#include <string>
#include <vector>

namespace q4 {

struct CommandLine {
    enum class Action { edit, help, version, usageError };
    Action action = Action::edit;
    std::string file;   // empty: start without a saved game
    std::string error;  // for usageError: what was wrong
};

CommandLine parseCommandLine(const std::vector<std::string>& args);  // args without argv[0]

std::string usageText();
std::string helpText();
std::string versionText();

}  // namespace q4
