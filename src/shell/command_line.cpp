#include "shell/command_line.h"

#include <getopt.h>

#include <array>
#include <optional>
#include <string_view>

// The one version of the program comes from the CMake project.
#ifndef Q4_VERSION
#error "Q4_VERSION must be defined by the build (the CMake project version)"
#endif

namespace q4 {

namespace {

// getopt_long wants argv as C strings it may reorder; these own the copies.
class Arguments {
  public:
    explicit Arguments(const std::vector<std::string>& args) : texts_(args) {
        texts_.insert(texts_.begin(), "q4edit");
        for (std::string& text : texts_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    int count() const { return static_cast<int>(texts_.size()); }
    char** vector() { return pointers_.data(); }
    std::string at(int index) const { return pointers_[static_cast<std::size_t>(index)]; }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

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

// The whole argument that holds the option getopt_long has just refused: the
// one before optind when the refused letter ended it (or it was a long
// option), else the one at optind, in the middle of which getopt stopped.
std::string refusedOption(Arguments& args) {
    const std::string last = optind > 0 && optind <= args.count() ? args.at(optind - 1) : "";
    if (last.starts_with("--")) return last;
    if (last.size() > 1 && last[0] == '-' && optopt != 0 && last.back() == optopt) return last;
    return optind < args.count() ? args.at(optind) : last;
}

enum : int { optionVersion = 1000, optionDryRun, optionJson };

constexpr option helpOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, optionVersion},
    {nullptr, 0, nullptr, 0},
};

struct Command {
    std::string_view name;
    CommandLine::Action action;
    int leastFiles;
    int mostArguments;  // files and further arguments (import: DOC; show: slots, -1 = any)
    std::array<option, 4> options;
};

constexpr std::array<Command, 4> commands = {{
    {"show",
     CommandLine::Action::show,
     1,
     -1,
     {{{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}}}},
    {"export",
     CommandLine::Action::exportGame,
     1,
     1,
     {{{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}}}},
    {"import",
     CommandLine::Action::importDocument,
     1,
     2,
     {{{"help", no_argument, nullptr, 'h'},
       {"dry-run", no_argument, nullptr, optionDryRun},
       {nullptr, 0, nullptr, 0}}}},
    {"diff",
     CommandLine::Action::diff,
     2,
     2,
     {{{"help", no_argument, nullptr, 'h'},
       {"json", no_argument, nullptr, optionJson},
       {nullptr, 0, nullptr, 0}}}},
}};

const Command* commandNamed(std::string_view name) {
    for (const Command& command : commands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

// A slot as the roster menus number them: 1..20, digits only.
int slotNumber(const std::string& text) {
    if (text.empty() || text.size() > 2) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 20 ? value : 0;
}

// Options and arguments after the command's name (args.at(first)).
CommandLine parseCommand(const Command& command, const std::vector<std::string>& all,
                         std::size_t first) {
    Arguments args(std::vector<std::string>(all.begin() + static_cast<long>(first) + 1, all.end()));
    CommandLine result = withAction(command.action);
    optind = 0;  // glibc: start afresh
    opterr = 0;
    int c;
    while ((c = getopt_long(args.count(), args.vector(), "h", command.options.data(), nullptr)) !=
           -1) {
        switch (c) {
            case 'h':
                return withAction(CommandLine::Action::help);
            case optionDryRun:
                result.dryRun = true;
                break;
            case optionJson:
                result.json = true;
                break;
            default:
                return usageError("unbekannte Option für " + std::string(command.name) + ": " +
                                  refusedOption(args));
        }
    }
    std::vector<std::string> rest;
    for (int i = optind; i < args.count(); ++i) rest.push_back(args.at(i));
    const int count = static_cast<int>(rest.size());
    if (count < command.leastFiles) {
        return usageError(std::string(command.name) + (command.leastFiles == 1
                                                           ? " braucht eine Datei"
                                                           : " braucht zwei Dateien"));
    }
    if (command.mostArguments >= 0 && count > command.mostArguments) {
        return usageError("zu viele Argumente für " + std::string(command.name) + ": " +
                          rest[static_cast<std::size_t>(command.mostArguments)]);
    }
    result.files.assign(rest.begin(), rest.begin() + command.leastFiles);
    if (command.action == CommandLine::Action::importDocument) {
        result.document = count == 2 ? rest[1] : "-";
    }
    if (command.action == CommandLine::Action::show) {
        for (std::size_t i = 1; i < rest.size(); ++i) {
            const int slot = slotNumber(rest[i]);
            if (slot == 0) return usageError("kein Platz von 1 bis 20: " + rest[i]);
            result.slots.push_back(slot);
        }
    }
    return result;
}

// Reads the options -h, --help and --version ("+" first in `shortOptions`:
// only up to the first argument that is no option): help, version or the
// refusal of an unknown option, or nothing when all were read.
std::optional<CommandLine> helpVersionOrRefusal(Arguments& args, const char* shortOptions) {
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
                return usageError("unbekannte Option: " + refusedOption(args));
        }
    }
    return std::nullopt;
}

// q4edit [FILE], options anywhere, as it always was.
CommandLine parseEdit(const std::vector<std::string>& all) {
    Arguments args(all);
    if (auto answer = helpVersionOrRefusal(args, "h")) return *answer;
    CommandLine result;
    for (int i = optind; i < args.count(); ++i) {
        if (!result.files.empty()) return usageError("nur eine Datei möglich: " + args.at(i));
        result.files.push_back(args.at(i));
    }
    return result;
}

}  // namespace

const std::string& CommandLine::file() const {
    static const std::string none;
    return files.empty() ? none : files.front();
}

CommandLine parseCommandLine(const std::vector<std::string>& all) {
    // Up to the first argument that is no option: a command's name there
    // starts that command ("--" first, or "./show", names a file instead).
    Arguments args(all);
    if (auto answer = helpVersionOrRefusal(args, "+h")) return *answer;
    const bool optionsEnded = optind > 1 && args.at(optind - 1) == "--";
    if (optind < args.count() && !optionsEnded) {
        if (const Command* command = commandNamed(args.at(optind))) {
            return parseCommand(*command, all, static_cast<std::size_t>(optind - 1));
        }
    }
    return parseEdit(all);
}

std::string usageText() {
    return "Aufruf: q4edit [DATEI]\n"
           "       q4edit show DATEI [PLATZ...]\n"
           "       q4edit export DATEI\n"
           "       q4edit import DATEI [DOKUMENT] [--dry-run]\n"
           "       q4edit diff DATEI1 DATEI2 [--json]\n"
           "       q4edit -h | --help | --version\n";
}

std::string helpText() {
    return usageText() +
           "\n"
           "Editor für Spielstände (.SAV) von Quorvandel IV.\n"
           "\n"
           "  DATEI            öffnet diesen Spielstand gleich beim Start\n"
           "  -h, --help       zeigt diese Hilfe\n"
           "  --version        zeigt die Version\n"
           "\n"
           "Befehle für Skripte (ohne Terminal, Meldungen auf der Standardfehlerausgabe):\n"
           "  show DATEI [PLATZ...]   die Partei und jede Person (oder die Plätze 1-20)\n"
           "                          als lesbarer Text\n"
           "  export DATEI            jedes bekannte Feld als JSON-Dokument\n"
           "  import DATEI [DOKUMENT] wendet ein JSON-Dokument (Datei oder, ohne DOKUMENT\n"
           "                          oder mit -, die Standardeingabe) auf DATEI an;\n"
           "                          bei einem Fehler wird nichts gespeichert\n"
           "    --dry-run             zeigt nur, was sich ändern würde\n"
           "  diff DATEI1 DATEI2      die bekannten Felder und die anderen Bytes, die\n"
           "                          sich unterscheiden\n"
           "    --json                dasselbe als JSON-Dokument\n"
           "Eine Datei, die wie ein Befehl heißt, öffnet q4edit ./show (oder q4edit -- show).\n"
           "\n"
           "Rückgabewert: 0 erledigt, 1 Fehler in den Daten oder beim Dateizugriff,\n"
           "2 falscher Aufruf; bei diff 0 gleich, 1 verschieden, 2 Fehler.\n"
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
