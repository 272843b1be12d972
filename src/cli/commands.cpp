/*
 * Runs the commands: each loads what it needs, lets other modules make the text or JSON, collects
 * it in Output and returns the exit status. show, export and diff read through load; import and
 * set change a saved game through Application, where open must succeed before apply. set builds
 * its document between those two calls, because it needs the opened game's model. Failures of a
 * file go through fail and problems of a document or assignment through refuse, and both follow
 * output.json.
 */
#include "cli/commands.h"

#include "cli/addresses.h"
#include "cli/differences.h"
#include "cli/exit_status.h"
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
        // The same keys as a refused document's errors, so a script reads both alike.
        Json error = Json::object({{"zeiger", nullptr},
                                   {"code", code},
                                   {"meldung", headline + ": " + reason},
                                   {"person", nullptr},
                                   {"datei", shownName(path)}});
        output.out += jsonText(Json::object({{"format", "q4edit-fehler/1"},
                                             {"status", status},
                                             {"anzahl", 1},
                                             {"fehler", Json::array({std::move(error)})}})) +
                      "\n";
        return status;
    }
    // Only the path and the reason are escaped: the headline is one of this program's own texts.
    // The code appears only in the JSON form.
    output.err += forTerminal(
        "q4edit: " + escaped(shownName(path)) + ": " + headline + ": " + escaped(reason) + "\n",
        output.charset);
    return status;
}

// `what`: "doc.json: Das Dokument wird" or "Die Zuweisungen werden".
int refuse(Output& output, const std::string& what, const std::string& file,
           const Problems& problems) {
    if (output.json) {
        Json errors = Json::array();
        for (const Problem& problem : problems) {
            // Slot 0 marks a problem that belongs to no person, and becomes null.
            errors.push_back(
                Json::object({{"zeiger", problem.path},
                              {"code", problemCode(problem.kind)},
                              {"meldung", problem.text},
                              {"person", problem.slot == 0 ? Json(nullptr) : Json(problem.slot)},
                              {"datei", file}}));
        }
        output.out += jsonText(Json::object({{"format", "q4edit-fehler/1"},
                                             {"status", exit_status::refused},
                                             {"anzahl", problems.size()},
                                             {"fehler", std::move(errors)}})) +
                      "\n";
        return exit_status::refused;
    }
    // The text in what goes in as it is, so the caller must have escaped any file name in it, as
    // importText does.
    output.err +=
        forTerminal("q4edit: " + what + " nicht auf " + escaped(shownName(file)) +
                        " angewandt, es wurde nichts gespeichert:\n" + problemLines(problems),
                    output.charset);
    return exit_status::refused;
}

// The known fields of a saved game, and its bytes for whoever reads the
// rest: a file opened as "Öffnen" opens it (and kept open), or what standard
// input holds for "-".
struct LoadedGame {
    PartyModel model;
    // Set for a named file and empty for standard input; wholeFile picks its source by it.
    std::optional<SavedGame> file;
    std::vector<std::uint8_t> input;  // standard input
    // Set by wholeFile when a read fails, so that diffCommand can tell which of its two files to
    // name.
    bool readFailed = false;
};

// The game is made where the caller keeps it: a model is some 22 KiB, and
// copying it on the way out costs more than decoding it.
std::optional<LoadedGame> load(const std::string& path, Output& output) {
    // Every path returns this one variable, so that the result can be built in the caller's
    // storage. An empty result means the failure is already reported; the status fail returns is
    // dropped, since the caller picks its own.
    std::optional<LoadedGame> game;
    if (path == "-") {
        Result<std::string> text = readWholeText(path, keptBytesLimit);
        if (!text.ok()) {
            fail(output, exit_status::unreadable, "lesen", path, cannotRead, text.error().reason);
            return game;
        }
        if (text.value().size() < layout::minimumFileSize || text.value().size() > keptBytesLimit) {
            fail(output, exit_status::unreadable, "lesen", path, cannotRead,
                 text.value().size() > keptBytesLimit
                     ? "Von der Standardeingabe werden höchstens 16 MiB gelesen"
                     : "Die Daten sind zu kurz für einen Spielstand");
            return game;
        }
        game.emplace();
        game->input.assign(text.value().begin(), text.value().end());
        decodeFields(game->input, game->model);
        return game;
    }
    Result<SavedGame> opened = openSavedGame(path);
    if (!opened.ok()) {
        fail(output, exit_status::unreadable, "oeffnen", path, cannotOpen, opened.error().reason);
        return game;
    }
    game.emplace();
    game->file.emplace(std::move(opened.value()));
    game->model = game->file->party();
    return game;
}

// The whole file from its first byte, as far as it reached when it was
// opened; a file cut shorter meanwhile is an error.
ByteSource wholeFile(LoadedGame& game) {
    // The offset lives in the source and moves on with each call, so a source can be read through
    // only once. The game is held by reference and must outlive it.
    return [&game, offset = std::uint64_t{0}](std::span<std::uint8_t> buffer) mutable {
        const std::uint64_t size = game.file ? game.file->size() : game.input.size();
        // The count shrinks to 0 at the end: 10,000 bytes read through a buffer of 4,096 come as
        // 4,096, 4,096, 1,808 and 0. The offset never passes the size, so the subtraction cannot
        // wrap.
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - offset));
        if (!game.file) {
            std::copy_n(game.input.begin() + static_cast<std::ptrdiff_t>(offset), count,
                        buffer.begin());
        } else if (Status read = game.file->readAt(offset, buffer.first(count)); !read.ok()) {
            game.readFailed = true;
            return Result<std::size_t>(read.error());
        }
        offset += count;
        return Result<std::size_t>(count);
    };
}

// A locked file has its own exit status. An uncertain state shares the status of a failed write
// and differs only in the code, which plain text output does not show.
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
    // Everything passed in is kept as a reference, so it must live as long as the Application.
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
        // A dry run may go on with a write-protected file, since it never reaches the save.
        // Otherwise the refusal comes before the document is applied.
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
        // The changes go to a copy, so a refused document leaves model_ as read, and the two can
        // be compared below.
        PartyModel changed = model_;
        problems.append(applyDocument(document, changed,
                                      options_.lenient ? ImportMode::lenient : ImportMode::strict));
        // One problem is enough to refuse everything, in a dry run too. This has to stay ahead of
        // both the report and the save.
        if (!problems.empty()) return refuse(output_, what, file_, problems);
        if (options_.dryRun) {
            const std::vector<FieldChange> changes = fieldChanges(model_, changed);
            // Only known fields would be written: no other byte, and the size stays.
            OtherBytes others;
            others.beforeSize = others.afterSize = game_->size();
            if (options_.json) {
                output_.out += jsonText(differencesJson(changes, others)) + "\n";
            } else {
                output_.out += forTerminal(differencesText(changes, others), output_.charset);
            }
            // Pending changes alter the status only when exitCode asks for it; otherwise a dry run
            // ends as done whatever it found.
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
    // Empty until open succeeds; apply uses it without a check.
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
    // The file alone means the party and all slots; further arguments pick slots, shown in the
    // order given and without the party's sheet.
    if (invocation.arguments.size() == 1) {
        text += partySheet(game->model);
        for (int slot = 1; slot <= layout::characterCount; ++slot) {
            text += '\n';
            text += characterSheet(game->model, slot);
        }
    } else {
        for (std::size_t i = 1; i < invocation.arguments.size(); ++i) {
            if (i > 1) text += '\n';
            // Slots arrive as text and are not checked here: stoi throws when there is no number,
            // so invalid arguments have to be turned away before this command runs.
            text += characterSheet(game->model, std::stoi(invocation.arguments[i]));
        }
    }
    output.out += forTerminal(text, output.charset);
    return exit_status::done;
}

int exportCommand(const Invocation& invocation, Output& output) {
    const std::optional<LoadedGame> game = load(invocation.arguments[0], output);
    if (!game) return exit_status::unreadable;
    // Unlike the sheets, the export does not pass through forTerminal, so the terminal's character
    // set has no influence on it.
    output.out = exportText(game->model);
    return exit_status::done;
}

int diffCommand(const Invocation& invocation, Output& output) {
    const std::string& before = invocation.arguments[0];
    const std::string& after = invocation.arguments[1];
    std::optional<LoadedGame> a = load(before, output);
    // The second file is not loaded after a failure of the first, so only one failure is reported.
    std::optional<LoadedGame> b = a ? load(after, output) : std::nullopt;
    if (!a || !b) return exit_status::diffTrouble;
    const std::vector<FieldChange> fields = fieldChanges(a->model, b->model);
    Result<OtherBytes> bytes = compareOtherBytes(wholeFile(*a), wholeFile(*b));
    if (!bytes.ok()) {
        // An error that is not marked on the first file is put down to the second.
        fail(output, exit_status::diffTrouble, "lesen", a->readFailed ? before : after, cannotRead,
             bytes.error().reason);
        return exit_status::diffTrouble;
    }
    if (invocation.json) {
        output.out += jsonText(differencesJson(fields, bytes.value())) + "\n";
    } else {
        output.out += forTerminal(differencesText(fields, bytes.value()), output.charset);
    }
    // The result is same only if no known field changed and no other byte did either.
    return fields.empty() && bytes.value().none() ? exit_status::same : exit_status::different;
}

int importCommand(const Invocation& invocation, Output& output) {
    const std::string name = invocation.arguments.size() > 1 ? invocation.arguments[1] : "-";
    // The document is read before the saved game is opened, so an unreadable document never
    // touches the game.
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
    // Set before the first possible refusal, because fail and refuse look only at output.json.
    output.json = output.json || options.json;
    const std::string what = escaped(shownName(documentName)) + ": Das Dokument wird";
    ReadDocument read = readDocument(documentText);
    // Text that yields no document is refused before the saved game is opened.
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
    // Reads all arguments before refusing, so one run names each malformed one.
    for (std::size_t i = 1; i < invocation.arguments.size(); ++i) {
        if (auto assignment = readAssignment(invocation.arguments[i], problems))
            assignments.push_back(std::move(*assignment));
    }
    if (!problems.empty()) return refuse(output, what, file, problems);
    Application application(file, invocation, output, calls);
    if (!application.open()) return application.status();
    // Assignments without an address are listed with the problems of the others' values.
    const Json document = assignmentDocument(assignments, application.model(), problems);
    // assignmentDocument above adds to problems, so it has to finish before the list is moved into
    // apply; within one call the order would not be fixed.
    return application.apply(document, std::move(problems), what);
}

// Takes nothing from the invocation, as the schema does not depend on a saved game.
int schemaCommand(const Invocation&, Output& output) {
    output.out += jsonText(documentSchema()) + "\n";
    return exit_status::done;
}

}  // namespace q4::cli
