#include "shell/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/getopt_arguments.h"

// The one version of the program comes from the CMake project.
#ifndef Q4_VERSION
#error "Q4_VERSION must be defined by the build (the CMake project version)"
#endif

namespace q4 {

namespace {

CommandLine usageError(std::string error) {
    CommandLine result;
    result.action = CommandLine::Action::usageError;
    result.error = std::move(error);
    return result;
}

CommandLine withAction(CommandLine::Action action) {
    CommandLine result;
    result.action = action;
    return result;
}

enum : int { optionVersion = 1000 };

constexpr option helpOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, optionVersion},
    {nullptr, 0, nullptr, 0},
};

// Reads the options -h, --help and --version ("+" first in `shortOptions`:
// only up to the first argument that is no option): help, version or the
// refusal of an unknown option, or nothing when all were read.
std::optional<CommandLine> helpVersionOrRefusal(GetoptArguments& args, const char* shortOptions) {
    optind = 0;
    opterr = 0;
    int c;
    while ((c = getopt_long(args.count(), args.vector(), shortOptions, helpOptions, nullptr)) !=
           -1) {
        switch (c) {
            case 'h':
                return withAction(CommandLine::Action::help);
            case optionVersion:
                return withAction(CommandLine::Action::version);
            default:
                return usageError("unbekannte Option: " + args.refused());
        }
    }
    return std::nullopt;
}

// A first argument that is a plain lowercase word, with more after it, was
// meant as a command; "SPIEL.SAV" or "./show" name a file.
bool looksLikeCommand(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

std::string namesOf(std::span<const std::string_view> commands) {
    std::string names;
    for (std::string_view name : commands) names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

// q4edit [FILE], options anywhere, as it always was.
CommandLine parseEdit(const std::vector<std::string>& all,
                      std::span<const std::string_view> commands) {
    GetoptArguments args(all);
    if (auto answer = helpVersionOrRefusal(args, "h")) return *answer;
    CommandLine result;
    const bool optionsEnded = std::find(all.begin(), all.end(), "--") != all.end();
    for (int i = optind; i < args.count(); ++i) {
        if (!result.files.empty()) {
            if (!optionsEnded && looksLikeCommand(result.files.front()))
                return usageError("unbekannter Befehl: " + result.files.front() +
                                  " (Befehle: " + namesOf(commands) + ")");
            return usageError("nur eine Datei möglich: " + args.at(i));
        }
        result.files.push_back(args.at(i));
    }
    return result;
}

}  // namespace

const std::string& CommandLine::file() const {
    static const std::string none;
    return files.empty() ? none : files.front();
}

CommandLine parseCommandLine(const std::vector<std::string>& all,
                             std::span<const std::string_view> commands) {
    // Up to the first argument that is no option: a command's name there
    // starts that command ("--" first, or "./show", names a file instead).
    GetoptArguments args(all);
    if (auto answer = helpVersionOrRefusal(args, "+h")) return *answer;
    const bool optionsEnded = optind > 1 && args.at(optind - 1) == "--";
    if (optind < args.count() && !optionsEnded) {
        const std::string name = args.at(optind);
        if (std::find(commands.begin(), commands.end(), name) != commands.end()) {
            CommandLine result = withAction(CommandLine::Action::script);
            result.command = name;
            // args.at(optind) is all[optind - 1]: what follows it, as given.
            result.arguments.assign(all.begin() + optind, all.end());
            return result;
        }
    }
    return parseEdit(all, commands);
}

std::string usageText(std::string_view commandLines) {
    return "Aufruf: q4edit [DATEI]\n" + std::string(commandLines) +
           "       q4edit -h | --help | --version\n";
}

std::string helpText(std::string_view commandLines, std::string_view commandHelp) {
    return usageText(commandLines) +
           "\n"
           "Editor für Spielstände (.SAV) von Quorvandel IV.\n"
           "\n"
           "  DATEI            öffnet diesen Spielstand gleich beim Start\n"
           "  -h, --help       zeigt diese Hilfe\n"
           "  --version        zeigt die Version\n"
           "\n"
           "Befehle für Skripte (ohne Terminal, Meldungen auf der Standardfehlerausgabe;\n"
           "eine DATEI - liest show, export und diff von der Standardeingabe):\n" +
           std::string(commandHelp) +
           "Eine Datei, die wie ein Befehl heißt, öffnet q4edit ./show (oder q4edit -- show).\n"
           "\n"
           "Rückgabewert: 0 erledigt, 1 Dokument oder Zuweisung abgelehnt, 2 falscher\n"
           "Aufruf, 3 Spielstand nicht lesbar, 4 von einem anderen Programm gesperrt\n"
           "(später noch einmal versuchen), 5 Schreiben fehlgeschlagen oder unsicher,\n"
           "6 mit --dry-run --exit-code: es würde sich etwas ändern;\n"
           "bei diff 0 gleich, 1 verschieden, 2 Fehler.\n"
           "\n"
           "Bedienung: F10, Alt+Buchstabe oder der hervorgehobene Buchstabe eines\n"
           "Menütitels öffnet das Menü; Pfeiltasten wählen, Enter führt aus, Esc\n"
           "bricht ab. In Dialogen: Tab wechselt das Feld, Leertaste markiert.\n"
           "Gespeichert wird nur mit Datei/Speichern.\n";
}

std::string versionText() {
    return std::string("q4edit ") + Q4_VERSION +
           "\n"
           "Copyright (C) 2026 The q4edit developers\n"
           "Lizenz: MIT <https://opensource.org/license/mit>\n"
           "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\n"
           "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.\n";
}

}  // namespace q4
