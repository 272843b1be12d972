// q4edit: the saved-game editor for Quorvandel IV.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/script_commands.h"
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

// A command for scripts, by its row: the options and arguments after its
// name, then the command itself.
int runScriptCommand(const q4::CommandLine& commandLine, q4::cli::Output& output) {
    namespace cli = q4::cli;
    const cli::ScriptCommand& command = *cli::scriptCommandNamed(commandLine.command);
    const cli::ParsedInvocation parsed = cli::parseInvocation(command, commandLine.arguments);
    if (parsed.help) {
        output.out = cli::forTerminal(q4::helpText(cli::scriptUsageLines(), cli::scriptHelpText()),
                                      output.charset);
        return finish(output, 0);
    }
    if (!parsed.error.empty()) {
        output.err = cli::forTerminal(
            "q4edit: " + cli::escaped(parsed.error) + "\n" + q4::usageText(cli::scriptUsageLines()),
            output.charset);
        return finish(output, cli::exit_status::usage);
    }
    return finish(output, command.run(parsed.invocation, output), command.troubleStatus);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace q4;
    const std::vector<std::string_view> commands = cli::scriptCommandNames();
    const CommandLine commandLine =
        parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), commands);
    cli::Output output;
    output.charset = environmentUsesUtf8() ? cli::Charset::utf8 : cli::Charset::plain;
    switch (commandLine.action) {
        case CommandLine::Action::help:
            output.out = cli::forTerminal(helpText(cli::scriptUsageLines(), cli::scriptHelpText()),
                                          output.charset);
            return finish(output, 0);
        case CommandLine::Action::version:
            output.out = cli::forTerminal(versionText(), output.charset);
            return finish(output, 0);
        case CommandLine::Action::usageError:
            output.err = cli::forTerminal("q4edit: " + cli::escaped(commandLine.error) + "\n" +
                                              usageText(cli::scriptUsageLines()),
                                          output.charset);
            return finish(output, 2);
        case CommandLine::Action::script:
            return runScriptCommand(commandLine, output);
        case CommandLine::Action::edit:
            break;
    }

    bool quitRequested = false;
    int quitSignal = 0;
    try {
        CursesTerminal terminal;
        Toolkit toolkit(terminal);
        PosixFileServices files;
        const auto app = std::make_unique<App>(toolkit, files);  // its model is 22 KB
        startUp(*app);
        if (!commandLine.file().empty()) {
            useDialogDisplaySettings(*app);
            openIntoApp(*app, commandLine.file());
        }
        commandLoop(*app, commandMenus());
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
