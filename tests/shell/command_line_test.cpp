// The command line: the editor's plain form as before, the commands for
// scripts, and what counts as wrong usage.
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace q4 {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ChoosesTheActionAndItsArguments) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {{}, Action::edit, {}},
        {{"SPIEL.SAV"}, Action::edit, {"SPIEL.SAV"}},
        {{"./show"}, Action::edit, {"./show"}},
        {{"--", "show"}, Action::edit, {"show"}},
        {{"--", "-x.SAV"}, Action::edit, {"-x.SAV"}},
        {{"SPIEL.SAV", "--help"}, Action::help, {}},
        {{"-h"}, Action::help, {}},
        {{"--version"}, Action::version, {}},
        {{"show", "A.SAV"}, Action::show, {"A.SAV"}},
        {{"export", "A.SAV"}, Action::exportGame, {"A.SAV"}},
        {{"export", "--", "-A.SAV"}, Action::exportGame, {"-A.SAV"}},
        {{"import", "A.SAV"}, Action::importDocument, {"A.SAV"}},
        {{"diff", "A.SAV", "B.SAV"}, Action::diff, {"A.SAV", "B.SAV"}},
        {{"show", "--help"}, Action::help, {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << ::testing::PrintToString(c.args);
        EXPECT_EQ(line.files, c.files) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, OptionsOfTheCommandsStandAnywhereAfterTheirName) {
    CommandLine line = parseCommandLine({"import", "--dry-run", "A.SAV", "doc.json"});
    EXPECT_TRUE(line.dryRun);
    EXPECT_EQ(line.document, "doc.json");
    line = parseCommandLine({"import", "A.SAV", "-", "--dry-run"});
    EXPECT_TRUE(line.dryRun);
    EXPECT_EQ(line.document, "-");
    EXPECT_EQ(parseCommandLine({"import", "A.SAV"}).document, "-");
    EXPECT_TRUE(parseCommandLine({"diff", "A", "B", "--json"}).json);
    EXPECT_EQ(parseCommandLine({"show", "A.SAV", "3", "20", "1"}).slots,
              (std::vector<int>{3, 20, 1}));
}

TEST(CommandLine, WrongUsageSaysWhat) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unbekannte Option: --bogus"},
        {{"-x"}, "unbekannte Option: -x"},
        {{"A.SAV", "B.SAV"}, "nur eine Datei möglich: B.SAV"},
        {{"-\x1b]0;pwned\x07.SAV"}, "unbekannte Option: -\x1b]0;pwned\x07.SAV"},
        {{"show"}, "show braucht eine Datei"},
        {{"show", "A.SAV", "21"}, "kein Platz von 1 bis 20: 21"},
        {{"show", "A.SAV", "x"}, "kein Platz von 1 bis 20: x"},
        {{"export", "A.SAV", "B.SAV"}, "zu viele Argumente für export: B.SAV"},
        {{"import", "A.SAV", "d.json", "e.json"}, "zu viele Argumente für import: e.json"},
        {{"diff", "A.SAV"}, "diff braucht zwei Dateien"},
        {{"diff", "A", "B", "--dry-run"}, "unbekannte Option für diff: --dry-run"},
        {{"export", "--json", "A"}, "unbekannte Option für export: --json"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, Action::usageError) << ::testing::PrintToString(c.args);
        EXPECT_EQ(line.error, c.error) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, VersionIsTheProjectsWithCopyrightAndLicence) {
    const std::string text = versionText();
    EXPECT_EQ(text.rfind("q4edit ", 0), 0u);
    EXPECT_EQ(text.find("q4edit 0.0.0"), std::string::npos);
    EXPECT_NE(text.find("Copyright (C) 2026 The q4edit developers"), std::string::npos);
    EXPECT_NE(text.find("MIT"), std::string::npos);
    EXPECT_NE(helpText().find("-h, --help"), std::string::npos);
}

}  // namespace
}  // namespace q4
