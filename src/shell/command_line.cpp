#include "shell/command_line.h"

#ifndef Q4_VERSION
#define Q4_VERSION "0.0.0"
#endif

namespace q4 {

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            return CommandLine{CommandLine::Action::help, "", ""};
        } else if (!optionsEnded && arg == "--version") {
            return CommandLine{CommandLine::Action::version, "", ""};
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return CommandLine{CommandLine::Action::usageError, "", "unbekannte Option: " + arg};
        } else if (result.file.empty()) {
            result.file = arg;
        } else {
            return CommandLine{CommandLine::Action::usageError, "",
                               "nur eine Datei möglich: " + arg};
        }
    }
    return result;
}

std::string usageText() {
    return "Aufruf: q4edit [DATEI]\n       q4edit --help | --version\n";
}

std::string helpText() {
    return usageText() +
           "\n"
           "Editor für Spielstände (.SAV) von Quorvandel IV.\n"
           "\n"
           "  DATEI       öffnet diesen Spielstand gleich beim Start\n"
           "  --help      zeigt diese Hilfe\n"
           "  --version   zeigt die Version\n"
           "\n"
           "Bedienung: F10, Alt+Buchstabe oder der hervorgehobene Buchstabe eines\n"
           "Menütitels öffnet das Menü; Pfeiltasten wählen, Enter führt aus, Esc\n"
           "bricht ab. In Dialogen: Tab wechselt das Feld, Leertaste markiert.\n"
           "Gespeichert wird nur mit Datei/Speichern.\n";
}

std::string versionText() {
    return std::string("q4edit ") + Q4_VERSION + "\n";
}

}  // namespace q4
