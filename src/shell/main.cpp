// q4edit: the saved-game editor for Quorvandel IV.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "platform/posix_file_services.h"
#include "platform/script_io.h"
#include "platform/terminal_io.h"
#include "shell/command_line.h"
#include "shell/command_loop.h"
#include "shell/file_commands.h"
#include "terminal/terminal_curses.h"

namespace {

// Writes what a command without the full screen produced; a failed write
// (a full disk) is an error of its own, reported with `trouble` (diff: 2).
int finish(const q4::cli::Output& output, int status, int trouble = 1) {
    using namespace q4;
    if (int failed = writeAllText(1, output.out); failed != 0) {
        writeAllText(2, output.err);
        writeAllText(2, cli::forTerminal("q4edit: Die Ausgabe kann nicht geschrieben werden: " +
                                             systemErrorText(failed) + "\n",
                                         output.charset));
        return trouble;
    }
    writeAllText(2, output.err);
    return status;
}

int runScriptCommand(const q4::CommandLine& commandLine, q4::cli::Output& output) {
    using Action = q4::CommandLine::Action;
    namespace cli = q4::cli;
    switch (commandLine.action) {
        case Action::show:
            return cli::showCommand(commandLine.file(), commandLine.slots, output);
        case Action::exportGame:
            return cli::exportCommand(commandLine.file(), output);
        case Action::importDocument:
            return cli::importCommand(commandLine.file(), commandLine.document, commandLine.dryRun,
                                      output);
        case Action::diff:
            return cli::diffCommand(commandLine.files[0], commandLine.files[1], commandLine.json,
                                    output);
        default:
            return 2;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace q4;
    const CommandLine commandLine =
        parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    cli::Output output;
    output.charset = environmentUsesUtf8() ? cli::Charset::utf8 : cli::Charset::plain;
    switch (commandLine.action) {
        case CommandLine::Action::help:
            output.out = cli::forTerminal(helpText(), output.charset);
            return finish(output, 0);
        case CommandLine::Action::version:
            output.out = cli::forTerminal(versionText(), output.charset);
            return finish(output, 0);
        case CommandLine::Action::usageError:
            output.err = cli::forTerminal(
                "q4edit: " + cli::escaped(commandLine.error) + "\n" + usageText(), output.charset);
            return finish(output, 2);
        case CommandLine::Action::edit:
            break;
        default:
            return finish(output, runScriptCommand(commandLine, output),
                          commandLine.action == CommandLine::Action::diff ? 2 : 1);
    }

    bool quitRequested = false;
    int quitSignal = 0;
    try {
        CursesTerminal terminal;
        Toolkit toolkit(terminal);
        PosixFileServices files;
        App app(toolkit, files);
        startUp(app);
        if (!commandLine.file().empty()) {
            useDialogDisplaySettings(app);
            openIntoApp(app, commandLine.file());
        }
        commandLoop(app, commandMenus());
        quitRequested = toolkit.quitRequested();
        quitSignal = terminal.quitSignal();
    } catch (
        const std::exception& e) {  // no usable terminal (the text says why in German), or worse
        std::fprintf(stderr, "q4edit: %s\n", cli::escaped(e.what()).c_str());
        return 1;
    }  // the terminal is restored when `terminal` goes

    // Ended by a signal: by that same signal, so a shell shows 130 after Ctrl+C.
    if (quitSignal != 0) endBySignal(quitSignal);
    return quitRequested ? 1 : 0;  // the terminal went away
}
