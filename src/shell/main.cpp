// q4edit: the saved-game editor for Quorvandel IV.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix_file_services.h"
#include "platform/terminal_io.h"
#include "shell/command_line.h"
#include "shell/command_loop.h"
#include "shell/file_commands.h"
#include "terminal/terminal_curses.h"

int main(int argc, char** argv) {
    using namespace q4;
    const CommandLine commandLine =
        parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
        case CommandLine::Action::help:
            std::fputs(helpText().c_str(), stdout);
            return 0;
        case CommandLine::Action::version:
            std::fputs(versionText().c_str(), stdout);
            return 0;
        case CommandLine::Action::usageError:
            std::fprintf(stderr, "q4edit: %s\n%s", commandLine.error.c_str(), usageText().c_str());
            return 2;
        case CommandLine::Action::edit:
            break;
    }

    bool quitRequested = false;
    int quitSignal = 0;
    try {
        CursesTerminal terminal;
        Toolkit toolkit(terminal);
        PosixFileServices files;
        App app(toolkit, files);
        startUp(app);
        if (!commandLine.file.empty()) {
            useDialogDisplaySettings(app);
            openSavedGame(app, commandLine.file);
        }
        commandLoop(app, commandMenus());
        quitRequested = toolkit.quitRequested();
        quitSignal = terminal.quitSignal();
    } catch (
        const std::exception& e) {  // no usable terminal (the text says why in German), or worse
        std::fprintf(stderr, "q4edit: %s\n", e.what());
        return 1;
    }  // the terminal is restored when `terminal` goes

    // Ended by a signal: by that same signal, so a shell shows 130 after Ctrl+C.
    if (quitSignal != 0) endBySignal(quitSignal);
    return quitRequested ? 1 : 0;  // the terminal went away
}
