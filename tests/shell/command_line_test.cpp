// The command line: the editor's plain form as before, the commands for
// scripts, and what counts as wrong usage.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "cli/script_commands.h"

namespace q4 {
namespace {

using Action = CommandLine::Action;

// The parser gets the command names from its caller; this list is how "show" is told from a file
// name.
const std::vector<std::string_view> commandNames = cli::scriptCommandNames();

CommandLine parsed(const std::vector<std::string>& args) {
    return parseCommandLine(args, commandNames);
}

// A command for scripts with its options and arguments, as main reads them.
cli::ParsedInvocation invocation(const std::vector<std::string>& args) {
    const CommandLine line = parsed(args);
    EXPECT_EQ(line.action, Action::script) << ::testing::PrintToString(args);
    // Reading takes two passes: parseCommandLine finds the command and hands on the rest
    // untouched, then parseInvocation reads options and arguments by that command's own rules.
    const cli::ScriptCommand* command = cli::scriptCommandNamed(line.command);
    // EXPECT_EQ does not stop the helper, and ASSERT_EQ is not allowed in a function that returns
    // a value. An unknown command therefore gives an empty result here and is not dereferenced.
    if (command == nullptr) return {};
    return cli::parseInvocation(*command, line.arguments);
}

TEST(CommandLine, ChoosesTheActionAndItsArguments) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::vector<std::string> files;
    };
    // "./" or a preceding "--" turns a command name into a file name; the "--" is dropped, the
    // "./" stays. A request for help wins even after a file name, and the files are then left
    // empty.
    const Case cases[] = {
        {{}, Action::edit, {}},
        {{"SPIEL.SAV"}, Action::edit, {"SPIEL.SAV"}},
        {{"./show"}, Action::edit, {"./show"}},
        {{"--", "show"}, Action::edit, {"show"}},
        {{"--", "-x.SAV"}, Action::edit, {"-x.SAV"}},
        {{"SPIEL.SAV", "--help"}, Action::help, {}},
        {{"-h"}, Action::help, {}},
        {{"--version"}, Action::version, {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parsed(c.args);
        EXPECT_EQ(line.action, c.action) << ::testing::PrintToString(c.args);
        EXPECT_EQ(line.files, c.files) << ::testing::PrintToString(c.args);
    }
    struct ScriptCase {
        std::vector<std::string> args;
        const char* command;
        std::vector<std::string> arguments;
    };
    // After the command name, "--" ends the options in the same way, so "-A.SAV" arrives as a
    // file. An assignment for set stays one argument and is not split at its equals sign.
    const ScriptCase scripts[] = {
        {{"show", "A.SAV"}, "show", {"A.SAV"}},
        {{"export", "A.SAV"}, "export", {"A.SAV"}},
        {{"export", "--", "-A.SAV"}, "export", {"-A.SAV"}},
        {{"import", "A.SAV"}, "import", {"A.SAV"}},
        {{"diff", "A.SAV", "B.SAV"}, "diff", {"A.SAV", "B.SAV"}},
        {{"set", "A.SAV", "/partei/gold=1"}, "set", {"A.SAV", "/partei/gold=1"}},
        {{"schema"}, "schema", {}},
    };
    for (const ScriptCase& c : scripts) {
        EXPECT_EQ(parsed(c.args).command, c.command) << ::testing::PrintToString(c.args);
        const cli::ParsedInvocation read = invocation(c.args);
        EXPECT_EQ(read.error, "") << ::testing::PrintToString(c.args);
        EXPECT_EQ(read.invocation.arguments, c.arguments) << ::testing::PrintToString(c.args);
    }
    // Help after a command name belongs to that command: the action is still script, which the
    // helper checks, and the request shows up as a flag of the second pass. The missing file does
    // not get in its way.
    EXPECT_TRUE(invocation({"show", "--help"}).help);
}

TEST(CommandLine, OptionsOfTheCommandsStandAnywhereAfterTheirName) {
    cli::ParsedInvocation read = invocation({"import", "--dry-run", "A.SAV", "doc.json"});
    EXPECT_TRUE(read.invocation.dryRun);
    EXPECT_EQ(read.invocation.arguments, (std::vector<std::string>{"A.SAV", "doc.json"}));
    // A lone "-" counts as an argument and not as an option. Options are taken out wherever they
    // stand, and the remaining arguments keep their order.
    read = invocation({"import", "A.SAV", "-", "--dry-run", "--lenient"});
    EXPECT_TRUE(read.invocation.dryRun);
    EXPECT_TRUE(read.invocation.lenient);
    EXPECT_EQ(read.invocation.arguments, (std::vector<std::string>{"A.SAV", "-"}));
    EXPECT_TRUE(invocation({"diff", "A", "B", "--json"}).invocation.json);
    // --exit-code comes with --dry-run here because the command refuses it alone, as the usage
    // test below shows.
    EXPECT_TRUE(
        invocation({"set", "A", "/partei/gold=1", "--dry-run", "--exit-code"}).invocation.exitCode);
    // The slot numbers stay text in the order typed; they are neither sorted nor converted at this
    // point.
    EXPECT_EQ(invocation({"show", "A.SAV", "3", "20", "1"}).invocation.arguments,
              (std::vector<std::string>{"A.SAV", "3", "20", "1"}));
}

TEST(CommandLine, WrongUsageSaysWhat) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // These errors come from the first pass. With two words, the first decides the message: "shwo"
    // is reported as an unknown command, while "A.SAV" is taken as the file and "B.SAV" as one too
    // many. An option is quoted byte for byte, so control characters are still in the error text.
    const Case cases[] = {
        {{"--bogus"}, "unbekannte Option: --bogus"},
        {{"-x"}, "unbekannte Option: -x"},
        {{"A.SAV", "B.SAV"}, "nur eine Datei möglich: B.SAV"},
        {{"-\x1b]0;pwned\x07.SAV"}, "unbekannte Option: -\x1b]0;pwned\x07.SAV"},
        {{"shwo", "A.SAV"},
         "unbekannter Befehl: shwo (Befehle: show, export, import, set, diff, schema)"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parsed(c.args);
        EXPECT_EQ(line.action, Action::usageError) << ::testing::PrintToString(c.args);
        EXPECT_EQ(line.error, c.error) << ::testing::PrintToString(c.args);
    }
    // These errors come from the second pass, so the first one still reports a script action. For
    // surplus arguments the message names the first one beyond the limit: import takes two, so it
    // is "e.json". A slot out of range and one that is no number share one message.
    const Case scriptCases[] = {
        {{"show"}, "show braucht eine Datei"},
        {{"show", "A.SAV", "21"}, "kein Platz von 1 bis 20: 21"},
        {{"show", "A.SAV", "x"}, "kein Platz von 1 bis 20: x"},
        {{"export", "A.SAV", "B.SAV"}, "zu viele Argumente für export: B.SAV"},
        {{"import", "A.SAV", "d.json", "e.json"}, "zu viele Argumente für import: e.json"},
        {{"diff", "A.SAV"}, "diff braucht zwei Dateien"},
        {{"diff", "A", "B", "--dry-run"}, "unbekannte Option für diff: --dry-run"},
        {{"export", "--json", "A"}, "unbekannte Option für export: --json"},
        {{"diff", "-", "-"}, "nur eine der beiden Dateien kann die Standardeingabe (-) sein"},
        {{"set", "A.SAV"}, "set braucht eine Datei und mindestens eine Zuweisung ZEIGER=WERT"},
        {{"import", "A.SAV", "--exit-code"}, "--exit-code gilt nur mit --dry-run"},
        {{"import", "-", "doc.json"},
         "der Spielstand muss eine Datei sein, nicht die Standardeingabe (-)"},
        {{"set", "-", "/partei/gold=1"},
         "der Spielstand muss eine Datei sein, nicht die Standardeingabe (-)"},
        {{"schema", "A.SAV"}, "zu viele Argumente für schema: A.SAV"},
    };
    for (const Case& c : scriptCases) {
        EXPECT_EQ(invocation(c.args).error, c.error) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, VersionIsTheProjectsWithCopyrightAndLicence) {
    const std::string text = versionText();
    // With position 0, rfind can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(text.rfind("q4edit ", 0), 0u);
    // No version number is pinned, so a new one needs no change here; only 0.0.0 fails.
    EXPECT_EQ(text.find("q4edit 0.0.0"), std::string::npos);
    EXPECT_NE(text.find("Copyright (C) 2026 The q4edit developers"), std::string::npos);
    EXPECT_NE(text.find("MIT"), std::string::npos);
    EXPECT_NE(helpText().find("-h, --help"), std::string::npos);
    // Every command's row gives its usage line and its help.
    const std::string help = helpText(cli::scriptUsageLines(), cli::scriptHelpText());
    for (const cli::ScriptCommand& command : cli::scriptCommands()) {
        // The newline in the search text makes the synopsis reach the end of its line, so a usage
        // line with anything after it would not match.
        EXPECT_NE(help.find("q4edit " + std::string(command.synopsis) + "\n"), std::string::npos)
            << command.name;
    }
}

}  // namespace
}  // namespace q4
