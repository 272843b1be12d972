#include "cli/commands.h"

#include "cli/differences.h"
#include "cli/document.h"
#include "cli/export_text.h"
#include "cli/json_reader.h"
#include "cli/json_text.h"
#include "cli/sheet.h"
#include "platform/saved_game_file.h"
#include "platform/script_io.h"
#include "savegame/field_catalogue.h"
#include "savegame/saved_game.h"

namespace q4::cli {

namespace {

constexpr const char* cannotOpen = "Die Datei kann nicht geöffnet werden";
constexpr const char* cannotRead = "Der Spielstand kann nicht gelesen werden";
constexpr const char* notSaved = "Der Spielstand wurde NICHT gespeichert";

void report(Output& output, const std::string& path, const std::string& headline,
            const std::string& reason) {
    output.err +=
        forTerminal("q4edit: " + escaped(path) + ": " + headline + ": " + escaped(reason) + "\n",
                    output.charset);
}

// The file's known fields, read with the checks of "Öffnen", and the file
// still open for whoever reads the rest.
struct LoadedGame {
    PartyModel model;
    std::optional<SavedGameFile> file;
    std::uint64_t size = 0;  // when the fields were read
    bool readFailed = false;
};

// The game is made where the caller keeps it: a model is some 22 KiB, and
// copying it on the way out costs more than decoding it.
std::optional<LoadedGame> load(const std::string& path, Output& output) {
    std::optional<LoadedGame> game;
    Result<SavedGameFile> file = SavedGameFile::open(path, layout::minimumFileSize);
    if (!file.ok()) {
        report(output, path, cannotOpen, file.error().reason);
        return game;
    }
    // Every known field lies within the first minimumFileSize bytes.
    Result<FileSnapshot> snapshot = file.value().readSnapshot(layout::minimumFileSize);
    if (!snapshot.ok()) {
        report(output, path, cannotRead, snapshot.error().reason);
        return game;
    }
    if (snapshot.value().bytes.size() < layout::minimumFileSize) {
        report(output, path, cannotRead, "Die Datei ist zu kurz für einen Spielstand");
        return game;
    }
    game.emplace();
    decodeFields(snapshot.value().bytes, game->model);
    game->size = snapshot.value().identity.size;
    game->file.emplace(std::move(file.value()));
    return game;
}

// The whole file from its first byte, as far as it reached when its fields
// were read; a file cut shorter meanwhile is an error.
ByteSource wholeFile(LoadedGame& game) {
    return [&game, offset = std::uint64_t{0}](std::span<std::uint8_t> buffer) mutable {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), game.size - offset));
        if (Status read = game.file->readAt(offset, buffer.first(count)); !read.ok()) {
            game.readFailed = true;
            return Result<std::size_t>(read.error());
        }
        offset += count;
        return Result<std::size_t>(count);
    };
}

int refuse(Output& output, const std::string& documentName, const Problems& problems) {
    output.err += forTerminal("q4edit: " + escaped(documentName) +
                                  ": Das Dokument wird nicht angewandt, es wurde nichts "
                                  "gespeichert:\n" +
                                  problemLines(problems),
                              output.charset);
    return exitFailure;
}

}  // namespace

int showCommand(const std::string& file, const std::vector<int>& slots, Output& output) {
    const std::optional<LoadedGame> game = load(file, output);
    if (!game) return exitFailure;
    std::string text;
    text.reserve(32 * 1024);  // the sheets of a full party take about 23 KiB
    if (slots.empty()) {
        text += partySheet(game->model);
        for (int slot = 1; slot <= layout::characterCount; ++slot) {
            text += '\n';
            text += characterSheet(game->model, slot);
        }
    } else {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (i > 0) text += '\n';
            text += characterSheet(game->model, slots[i]);
        }
    }
    output.out += forTerminal(text, output.charset);
    return exitOk;
}

int exportCommand(const std::string& file, Output& output) {
    const std::optional<LoadedGame> game = load(file, output);
    if (!game) return exitFailure;
    output.out = exportText(game->model);
    return exitOk;
}

int diffCommand(const std::string& before, const std::string& after, bool json, Output& output) {
    std::optional<LoadedGame> a = load(before, output);
    std::optional<LoadedGame> b = a ? load(after, output) : std::nullopt;
    if (!a || !b) return exitDiffTrouble;
    const std::vector<FieldChange> fields = fieldChanges(a->model, b->model);
    Result<OtherBytes> bytes = compareOtherBytes(wholeFile(*a), wholeFile(*b));
    if (!bytes.ok()) {
        report(output, a->readFailed ? before : after, cannotRead, bytes.error().reason);
        return exitDiffTrouble;
    }
    if (json) {
        output.out += jsonText(differencesJson(fields, bytes.value())) + "\n";
    } else {
        output.out += forTerminal(differencesText(fields, bytes.value()), output.charset);
    }
    return fields.empty() && bytes.value().none() ? exitOk : exitFailure;
}

int importCommand(const std::string& file, const std::string& document, bool dryRun, Output& output,
                  SystemCalls& calls) {
    const std::string name = document.empty() ? "-" : document;
    Result<std::string> text = readWholeText(name, documentSizeLimit);
    if (!text.ok()) {
        report(output, name == "-" ? "(Standardeingabe)" : name,
               "Das Dokument kann nicht gelesen werden", text.error().reason);
        return exitFailure;
    }
    return importText(file, name, text.value(), dryRun, output, calls);
}

int importText(const std::string& file, const std::string& documentName,
               const std::string& documentText, bool dryRun, Output& output, SystemCalls& calls) {
    const std::string shownName =
        documentName.empty() || documentName == "-" ? "(Standardeingabe)" : documentName;
    ReadDocument read = readDocument(documentText);
    if (!read.document) return refuse(output, shownName, read.problems);

    Result<SavedGame> opened = openSavedGame(file, calls);
    if (!opened.ok()) {
        report(output, file, cannotOpen, opened.error().reason);
        return exitFailure;
    }
    SavedGame& game = opened.value();
    if (game.readOnly() && !dryRun) {
        report(output, file, notSaved, "Die Datei ist schreibgeschützt");
        return exitFailure;
    }
    const PartyModel model = game.party();

    // Every problem at once: the repeated keys the reader found and the rest.
    PartyModel changed = model;
    Problems problems = std::move(read.problems);
    problems.append(applyDocument(*read.document, changed));
    if (!problems.empty()) return refuse(output, shownName, problems);
    if (dryRun) {
        output.out += forTerminal(differencesText(fieldChanges(model, changed), OtherBytes{}),
                                  output.charset);
        return exitOk;
    }
    if (changed == model) return exitOk;  // nothing to write
    if (Status saved = saveSavedGame(game, changed); !saved.ok()) {
        report(output, file, notSaved, saved.error().reason);
        return exitFailure;
    }
    return exitOk;
}

}  // namespace q4::cli
