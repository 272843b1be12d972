/*
 * Parses the command line of one script command from a table of rows, and builds the usage and
 * help text from the same rows. parseInvocation turns a row's options into a getopt_long table,
 * sets the matching flags in an Invocation, then checks the number of arguments and last the row's
 * own rule. The rules index the arguments directly and so depend on the count having been checked
 * first. Errors come back as text in ParsedInvocation; nothing is printed here.
 */
#include "cli/script_commands.h"

#include <getopt.h>

#include <algorithm>
#include <array>

#include "cli/exit_status.h"
#include "platform/getopt_arguments.h"

namespace q4::cli {

namespace {

// The member pointer lets parseInvocation set the flag without knowing which option it is. "json"
// has two entries below because its meaning, and so its help, differs between commands, though
// both set the same member.
constexpr ScriptOption dryRun{"dry-run", &Invocation::dryRun,
                              "zeigt nur, was sich ändern würde, und schreibt nichts"};
constexpr ScriptOption exitCode{"exit-code", &Invocation::exitCode,
                                "mit --dry-run: Rückgabewert 6, wenn sich etwas ändern würde"};
constexpr ScriptOption jsonErrors{"json", &Invocation::json,
                                  "Fehler (und --dry-run) als JSON-Dokument auf der "
                                  "Standardausgabe"};
constexpr ScriptOption lenient{"lenient", &Invocation::lenient,
                               "übernimmt den Export eines anderen Spielstands: Schlüssel,\n"
                               "die kein Dialog ändert, und abgeleitete zählen nicht"};
constexpr ScriptOption diffJson{"json", &Invocation::json, "dasselbe als JSON-Dokument"};

// A row holds only a span of its options, so these arrays need static storage. An option's
// position here is also the number by which parseInvocation finds it again.
constexpr ScriptOption importOptions[] = {dryRun, exitCode, jsonErrors, lenient};
constexpr ScriptOption setOptions[] = {dryRun, exitCode, jsonErrors};
constexpr ScriptOption diffOptions[] = {diffJson};

// parseInvocation calls the check of a row unconditionally, so a row without a rule needs this
// function rather than a null pointer.
std::string noCheck(const Invocation&) {
    return "";
}

// A slot as the roster menus number them: 1..20, digits only.
bool isSlotNumber(const std::string& text) {
    // At most two characters keep the value at 99 or below, so it cannot overflow. "05" passes as
    // 5, while "0" and "00" fail the range test.
    if (text.empty() || text.size() > 2) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 20;
}

std::string checkSlots(const Invocation& invocation) {
    // Argument 0 is the file, so slots start at 1. The first bad one is reported; a slot given
    // twice is accepted.
    for (std::size_t i = 1; i < invocation.arguments.size(); ++i) {
        if (!isSlotNumber(invocation.arguments[i]))
            return "kein Platz von 1 bis 20: " + invocation.arguments[i];
    }
    return "";
}

std::string checkOneStandardInput(const Invocation& invocation) {
    // Both arguments exist because the row that uses this check demands exactly two. Standard
    // input can be read to its end only once.
    if (invocation.arguments[0] == "-" && invocation.arguments[1] == "-")
        return "nur eine der beiden Dateien kann die Standardeingabe (-) sein";
    return "";
}

// import and set write the saved game back: it must be a file.
std::string checkWriting(const Invocation& invocation) {
    if (invocation.arguments[0] == "-")
        return "der Spielstand muss eine Datei sein, nicht die Standardeingabe (-)";
    return invocation.exitCode && !invocation.dryRun ? "--exit-code gilt nur mit --dry-run" : "";
}

// Row order is the order of the usage lines, the help and the names. A new row needs the array
// size raised as well; a size larger than the number of rows would leave an empty row with null
// functions.
constexpr std::array<ScriptCommand, 6> commands = {{
    {"show",
     "show DATEI [PLATZ...]",
     "die Partei und jede Person (oder die Plätze 1-20) als lesbarer Text",
     {},
     1,
     -1,
     "eine Datei",
     checkSlots,
     showCommand,
     exit_status::notWritten},
    {"export",
     "export DATEI",
     "jedes bekannte Feld als JSON-Dokument",
     {},
     1,
     1,
     "eine Datei",
     noCheck,
     exportCommand,
     exit_status::notWritten},
    {"import", "import DATEI [DOKUMENT] [--dry-run] [--lenient]",
     "wendet ein JSON-Dokument (Datei oder, ohne DOKUMENT oder mit -, die\n"
     "Standardeingabe) auf DATEI an; bei einem Fehler wird nichts gespeichert",
     importOptions, 1, 2, "eine Datei", checkWriting, importCommand, exit_status::notWritten},
    {"set", "set DATEI ZEIGER=WERT... [--dry-run]",
     "setzt Felder über ihre Adresse (/partei/gold=5000,\n"
     "/personen/1/waffen/0/art=Dolch); alle oder keine, wie import",
     setOptions, 2, -1, "eine Datei und mindestens eine Zuweisung ZEIGER=WERT", checkWriting,
     [](const Invocation& invocation, Output& output) { return setCommand(invocation, output); },
     exit_status::notWritten},
    {"diff", "diff DATEI1 DATEI2 [--json]",
     "die bekannten Felder (mit ihrer Adresse) und die anderen Bytes, die sich\n"
     "unterscheiden",
     diffOptions, 2, 2, "zwei Dateien", checkOneStandardInput, diffCommand,
     exit_status::diffTrouble},
    {"schema",
     "schema",
     "das JSON-Schema der Dokumente von export und import",
     {},
     0,
     0,
     "",
     noCheck,
     schemaCommand,
     exit_status::notWritten},
}};

// A non-empty error is what marks failure; the invocation beside it stays at its defaults, even if
// some options had already been read.
ParsedInvocation wrongUsage(std::string error) {
    ParsedInvocation parsed;
    parsed.error = std::move(error);
    return parsed;
}

constexpr int helpOption = 'h';
// Lies above every character code, so an option of the row cannot be confused with 'h' or with the
// '?' that getopt_long returns for a refusal. For import, --lenient is option 3 and comes back as
// 1003.
constexpr int firstOption = 1000;  // option k of the row is firstOption + k

}  // namespace

std::span<const ScriptCommand> scriptCommands() {
    return commands;
}

// The match is exact. The pointer leads into the static table, so it stays valid; nullptr means
// there is no such command.
const ScriptCommand* scriptCommandNamed(std::string_view name) {
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const ScriptCommand& c) { return c.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

std::vector<std::string_view> scriptCommandNames() {
    std::vector<std::string_view> names;
    for (const ScriptCommand& command : commands) names.push_back(command.name);
    return names;
}

ParsedInvocation parseInvocation(const ScriptCommand& command,
                                 const std::vector<std::string>& arguments) {
    std::vector<std::string> names;  // kept alive for getopt_long
    // All names must be stored before the next loop takes their c_str(): a growing vector moves
    // its strings and would leave those pointers dangling.
    for (const ScriptOption& each : command.options) names.emplace_back(each.name);
    std::vector<option> options;
    options.push_back({"help", no_argument, nullptr, helpOption});
    for (std::size_t k = 0; k < names.size(); ++k) {
        options.push_back(
            {names[k].c_str(), no_argument, nullptr, firstOption + static_cast<int>(k)});
    }
    // getopt_long finds the end of the table by this all-zero entry.
    options.push_back({nullptr, 0, nullptr, 0});

    GetoptArguments args(arguments);
    ParsedInvocation parsed;
    optind = 0;  // glibc: start afresh
    // Keeps getopt_long from printing its own message; the caller gets the error text instead.
    opterr = 0;
    int c;
    while ((c = getopt_long(args.count(), args.vector(), "h", options.data(), nullptr)) != -1) {
        // Help returns before the arguments are counted, so "import --help" works without a file.
        if (c == helpOption) {
            parsed.help = true;
            return parsed;
        }
        // Catches '?', which stands for an unknown option as well as for a value given to a flag,
        // as in --dry-run=1. The test also keeps the index below within the row's options.
        if (c < firstOption || c >= firstOption + static_cast<int>(names.size())) {
            return wrongUsage("unbekannte Option für " + std::string(command.name) + ": " +
                              args.refused());
        }
        parsed.invocation.*(command.options[static_cast<std::size_t>(c - firstOption)].member) =
            true;
    }
    // By default getopt_long moves options ahead of the other arguments, so options may follow the
    // file names. A lone "-" counts as an argument.
    for (int i = optind; i < args.count(); ++i) parsed.invocation.arguments.push_back(args.at(i));
    const int count = static_cast<int>(parsed.invocation.arguments.size());
    if (count < command.leastArguments)
        return wrongUsage(std::string(command.name) + " braucht " + std::string(command.needs));
    // The message names the first surplus argument: with a limit of 1 and "a b c" that is
    // arguments[1], "b".
    if (command.mostArguments >= 0 && count > command.mostArguments) {
        return wrongUsage(
            "zu viele Argumente für " + std::string(command.name) + ": " +
            parsed.invocation.arguments[static_cast<std::size_t>(command.mostArguments)]);
    }
    if (std::string error = command.checkArguments(parsed.invocation); !error.empty())
        return wrongUsage(std::move(error));
    return parsed;
}

std::string scriptUsageLines() {
    std::string text;
    for (const ScriptCommand& command : commands)
        text += "       q4edit " + std::string(command.synopsis) + "\n";
    return text;
}

std::string scriptHelpText() {
    std::string text;
    const auto indented = [&](std::string_view lines, std::size_t indent) {
        std::size_t start = 0;
        while (start < lines.size()) {
            // Without a further line break find gives npos, which min turns into the end of the
            // text. A final line break adds no empty line, and empty help adds nothing.
            const std::size_t end = std::min(lines.find('\n', start), lines.size());
            text += std::string(indent, ' ') + std::string(lines.substr(start, end - start)) + "\n";
            start = end + 1;
        }
    };
    for (const ScriptCommand& command : commands) {
        text += "  " + std::string(command.synopsis) + "\n";
        indented(command.help, 6);
        for (const ScriptOption& each : command.options) {
            text += "    --" + std::string(each.name) + "\n";
            indented(each.help, 8);
        }
    }
    return text;
}

}  // namespace q4::cli
