#include "cli/commands.h"

#include "cli/addresses.h"
#include "cli/differences.h"
#include "cli/exit_status.h"
#include "cli/export_text.h"
#include "cli/json_reader.h"
#include "cli/json_text.h"
#include "cli/schema.h"
#include "cli/sheet.h"
#include "platform/script_io.h"
#include "savegame/field_catalogue.h"
#include "savegame/saved_game.h"

namespace q4::cli {

namespace {

constexpr const char* standardInput = "(Standardeingabe)";
constexpr const char* cannotOpen = "Die Datei kann nicht geöffnet werden";
constexpr const char* cannotRead = "Der Spielstand kann nicht gelesen werden";
constexpr const char* notSaved = "Der Spielstand wurde NICHT gespeichert";

std::string shownName(const std::string& path) {
    return path.empty() || path == "-" ? standardInput : path;
}

// A failure that is no problem of the document: which file, what happened
// and why. With --json it is the one error of the error document.
int fail(Output& output, int status, std::string_view code, const std::string& path,
         const std::string& headline, const std::string& reason) {
    if (output.json) {
        Json error = Json::object({{"zeiger", nullptr},
                                   {"code", code},
                                   {"meldung", headline + ": " + reason},
                                   {"datei", shownName(path)}});
        output.out += jsonText(Json::object({{"format", "q4edit-fehler/1"},
                                             {"status", status},
                                             {"fehler", Json::array({std::move(error)})}})) +
                      "\n";
        return status;
    }
    output.err += forTerminal(
        "q4edit: " + escaped(shownName(path)) + ": " + headline + ": " + escaped(reason) + "\n",
        output.charset);
    return status;
}

std::string personOf(const Problem& problem) {
    return problem.slot == 0 ? "" : " (Person " + std::to_string(problem.slot) + ")";
}

// `what`: "doc.json: Das Dokument wird" or "Die Zuweisungen werden".
int refuse(Output& output, const std::string& what, const std::string& file,
           const Problems& problems) {
    if (output.json) {
        Json errors = Json::array();
        for (const Problem& problem : problems) {
            errors.push_back(
                Json::object({{"zeiger", problem.path},
                              {"code", problemCode(problem.kind)},
                              {"meldung", problem.text},
                              {"person", problem.slot == 0 ? Json(nullptr) : Json(problem.slot)},
                              {"datei", file}}));
        }
        output.out += jsonText(Json::object({{"format", "q4edit-fehler/1"},
                                             {"status", exit_status::refused},
                                             {"fehler", std::move(errors)}})) +
                      "\n";
        return exit_status::refused;
    }
    std::string text = "q4edit: " + what + " nicht auf " + escaped(shownName(file)) +
                       " angewandt, es wurde nichts gespeichert:\n";
    for (const Problem& problem : problems) {
        text += "  " + escaped(problem.path.empty() ? "(Dokument)" : problem.path) +
                personOf(problem) + ": " + escaped(problem.text) + "\n";
    }
    output.err += forTerminal(text, output.charset);
    return exit_status::refused;
}

// The file's known fields and its bytes, read once: a file with the checks
// of "Öffnen", or standard input for "-".
struct LoadedGame {
    PartyModel model;
    std::vector<std::uint8_t> bytes;
};

// The game is made where the caller keeps it: a model is some 22 KiB, and
// copying it on the way out costs more than decoding it.
std::optional<LoadedGame> load(const std::string& path, Output& output) {
    std::optional<LoadedGame> game;
    if (path == "-") {
        Result<std::string> text = readWholeText(path, keptBytesLimit);
        if (!text.ok()) {
            fail(output, exit_status::unreadable, "lesen", path, cannotRead, text.error().reason);
            return game;
        }
        if (text.value().size() < layout::minimumFileSize) {
            fail(output, exit_status::unreadable, "lesen", path, cannotRead,
                 "Die Daten sind zu kurz für einen Spielstand");
            return game;
        }
        game.emplace();
        game->bytes.assign(text.value().begin(), text.value().end());
    } else {
        Result<SavedGame> opened = openSavedGame(path);
        if (!opened.ok()) {
            fail(output, exit_status::unreadable, "oeffnen", path, cannotOpen,
                 opened.error().reason);
            return game;
        }
        game.emplace();
        game->bytes = opened.value().keptBytes();
    }
    decodeFields(game->bytes, game->model);
    return game;
}

int saveFailure(Output& output, const std::string& file, const FileError& error) {
    if (error.problem == FileProblem::locked)
        return fail(output, exit_status::locked, "gesperrt", file, notSaved, error.reason);
    return fail(output, exit_status::notWritten, error.stateUncertain ? "unsicher" : "schreiben",
                file, notSaved, error.reason);
}

// The changes of a document (or of assignments) onto the saved game: all or
// nothing, written as "Speichern" writes.
class Application {
  public:
    Application(const std::string& file, const Invocation& options, Output& output,
                SystemCalls& calls)
        : file_(file), options_(options), output_(output), calls_(calls) {}

    // Opens the saved game; false (and the status) when it cannot be.
    bool open() {
        Result<SavedGame> opened = openSavedGame(file_, calls_);
        if (!opened.ok()) {
            status_ = fail(output_, exit_status::unreadable, "oeffnen", file_, cannotOpen,
                           opened.error().reason);
            return false;
        }
        game_.emplace(std::move(opened.value()));
        if (game_->readOnly() && !options_.dryRun) {
            status_ = fail(output_, exit_status::notWritten, "schreibgeschuetzt", file_, notSaved,
                           "Die Datei ist schreibgeschützt");
            return false;
        }
        model_ = game_->party();
        return true;
    }
    int status() const { return status_; }
    const PartyModel& model() const { return model_; }

    int apply(const Json& document, Problems problems, const std::string& what) {
        PartyModel changed = model_;
        for (Problem& problem : applyDocument(
                 document, changed, options_.lenient ? ImportMode::lenient : ImportMode::strict)) {
            problems.push_back(std::move(problem));
        }
        if (!problems.empty()) return refuse(output_, what, file_, problems);
        if (options_.dryRun) {
            const std::vector<FieldChange> changes = fieldChanges(model_, changed);
            if (options_.json) {
                output_.out += jsonText(differencesJson(changes, {})) + "\n";
            } else {
                output_.out += forTerminal(differencesText(changes, {}), output_.charset);
            }
            return options_.exitCode && !changes.empty() ? exit_status::wouldChange
                                                         : exit_status::done;
        }
        if (changed == model_) return exit_status::done;  // nothing to write
        if (Status saved = saveSavedGame(*game_, changed); !saved.ok())
            return saveFailure(output_, file_, saved.error());
        return exit_status::done;
    }

  private:
    const std::string& file_;
    const Invocation& options_;
    Output& output_;
    SystemCalls& calls_;
    std::optional<SavedGame> game_;
    PartyModel model_;
    int status_ = exit_status::done;
};

}  // namespace

int showCommand(const Invocation& invocation, Output& output) {
    const std::optional<LoadedGame> game = load(invocation.arguments[0], output);
    if (!game) return exit_status::unreadable;
    std::string text;
    text.reserve(32 * 1024);  // the sheets of a full party take about 23 KiB
    if (invocation.arguments.size() == 1) {
        text += partySheet(game->model);
        for (int slot = 1; slot <= layout::characterCount; ++slot) {
            text += '\n';
            text += characterSheet(game->model, slot);
        }
    } else {
        for (std::size_t i = 1; i < invocation.arguments.size(); ++i) {
            if (i > 1) text += '\n';
            text += characterSheet(game->model, std::stoi(invocation.arguments[i]));
        }
    }
    output.out += forTerminal(text, output.charset);
    return exit_status::done;
}

int exportCommand(const Invocation& invocation, Output& output) {
    const std::optional<LoadedGame> game = load(invocation.arguments[0], output);
    if (!game) return exit_status::unreadable;
    output.out = exportText(game->model);
    return exit_status::done;
}

int diffCommand(const Invocation& invocation, Output& output) {
    const std::optional<LoadedGame> a = load(invocation.arguments[0], output);
    const std::optional<LoadedGame> b = a ? load(invocation.arguments[1], output) : std::nullopt;
    if (!a || !b) return exit_status::diffTrouble;
    const std::vector<FieldChange> fields = fieldChanges(a->model, b->model);
    const std::vector<ByteRun> bytes = otherByteRuns(a->bytes, b->bytes);
    if (invocation.json) {
        output.out += jsonText(differencesJson(fields, bytes)) + "\n";
    } else {
        output.out += forTerminal(differencesText(fields, bytes), output.charset);
    }
    return fields.empty() && bytes.empty() ? exit_status::same : exit_status::different;
}

int importCommand(const Invocation& invocation, Output& output) {
    const std::string name = invocation.arguments.size() > 1 ? invocation.arguments[1] : "-";
    Result<std::string> text = readWholeText(name, documentSizeLimit);
    if (!text.ok()) {
        return fail(output, exit_status::unreadable, "lesen", name,
                    "Das Dokument kann nicht gelesen werden", text.error().reason);
    }
    return importText(invocation.arguments[0], name, text.value(), invocation, output);
}

int importText(const std::string& file, const std::string& documentName,
               const std::string& documentText, const Invocation& options, Output& output,
               SystemCalls& calls) {
    output.json = output.json || options.json;
    const std::string what = escaped(shownName(documentName)) + ": Das Dokument wird";
    ReadDocument read = readDocument(documentText);
    if (!read.document) return refuse(output, what, file, read.problems);
    Application application(file, options, output, calls);
    if (!application.open()) return application.status();
    // Every problem at once: the repeated keys the reader found and the rest.
    return application.apply(*read.document, std::move(read.problems), what);
}

int setCommand(const Invocation& invocation, Output& output, SystemCalls& calls) {
    output.json = output.json || invocation.json;
    const std::string& file = invocation.arguments[0];
    const std::string what = "Die Zuweisungen werden";
    Problems problems;
    std::vector<Assignment> assignments;
    for (std::size_t i = 1; i < invocation.arguments.size(); ++i) {
        if (auto assignment = readAssignment(invocation.arguments[i], problems))
            assignments.push_back(std::move(*assignment));
    }
    if (!problems.empty()) return refuse(output, what, file, problems);
    Application application(file, invocation, output, calls);
    if (!application.open()) return application.status();
    std::optional<Json> document = assignmentDocument(assignments, application.model(), problems);
    if (!document) return refuse(output, what, file, problems);
    return application.apply(*document, {}, what);
}

int schemaCommand(const Invocation&, Output& output) {
    output.out += jsonText(documentSchema()) + "\n";
    return exit_status::done;
}

}  // namespace q4::cli
