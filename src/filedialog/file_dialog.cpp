/*
 * Runs the file dialog in rounds until a path is accepted or the user cancels. Each round enables
 * the controls that have something to offer, lets the toolkit run, and turns the control and key
 * that ended it into a Choice. The handlers share one FileDialogState: the path field and the
 * directory list refill it, while the file list and "Ok" take the result from it. Returned paths
 * are built from the system's bytes, screen texts from their converted form.
 */
#include "filedialog/file_dialog.h"

#include <array>

#include "filedialog/file_information_line.h"
#include "filedialog/file_list.h"

namespace q4 {

namespace {

// Control numbers, in the order the controls are added.
constexpr int pathField = 1;
constexpr int fileList = 2;
constexpr int directoryList = 3;
constexpr int okButton = 4;
constexpr int cancelButton = 5;

constexpr int informationRow = 16;
constexpr std::uint8_t informationAttr = 0x17;
constexpr std::uint8_t statusRowAttr = 0x30;  // the status line's black on cyan

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// `none` means that the round settled nothing and another one follows.
enum class Outcome { none, accepted, cancelled };

struct Choice {
    Outcome outcome = Outcome::none;
    // Stays empty unless the outcome is `accepted`.
    std::string path;  // the system's bytes
};

class FileDialog {
  public:
    FileDialog(Toolkit& toolkit, FileServices& files, std::string_view title)
        : toolkit_(toolkit), files_(files), style_(files.style()), title_(title) {}

    Choice run(const std::string& path, std::string_view defaultExtension, bool fieldEnabled) {
        state_.pathText = shownText(style_, path);
        state_.defaultExtension = std::string(defaultExtension);
        // Has to come before openWindow, which hands the lists and selections to the controls.
        refreshListsFor(state_, files_, path);

        // showHighlightedEntry writes over this row, so its cells are saved here and put back once
        // the dialog is closed.
        for (int c = 1; c <= Screen::cols; ++c) statusRow_[c - 1] = screen().cell(Screen::rows, c);
        openWindow();
        Choice choice;
        while (choice.outcome == Outcome::none) choice = runOnce(fieldEnabled);
        toolkit_.closeDialog();
        for (int c = 1; c <= Screen::cols; ++c)
            screen().setCell(Screen::rows, c, statusRow_[c - 1]);
        return choice;
    }

  private:
    Screen& screen() { return toolkit_.screen(); }

    // The order of the add calls gives the controls their numbers, 1 to 5; adding or moving one
    // means changing the constants that runOnce uses.
    void openWindow() {
        toolkit_.openDialog(0, 0, 18, 54, title_, WindowFrame::framed);
        toolkit_.setListHeight(9);
        toolkit_.setFieldWidthLimit(32);
        toolkit_.drawFrame(5, 2, 11, 17);
        toolkit_.drawFrame(5, 19, 11, 17);
        toolkit_.drawFrame(2, 2, 3, 40);
        toolkit_.addTextField(2, 3, "Datei^name", 3, 3, static_cast<int>(style_.maxPath),
                              state_.pathText);
        toolkit_.addListBox(5, 3, "^Dateien", 6, 3, 14, state_.fileNames, state_.selectedFile);
        toolkit_.addListBox(5, 20, "^Verzeichnisse", 6, 20, 14, state_.directoryNames,
                            state_.selectedDirectory);
        toolkit_.addButton(6, 38, "  ^Ok  ");
        // Shadowed buttons need one more row between them, which moves "Abbrechen" from row 8 to
        // row 9.
        const int shadow = toolkit_.dialogPalette() == DialogPalette::shadowedButtons ? 1 : 0;
        toolkit_.addButton(6 + 2 + shadow, 38, " ^Abbrechen ");
    }

    // Draws the line only when the highlighted file changed and no key waits, so
    // holding an arrow key in a slow directory does not lag behind.
    void showInformationLine() {
        // Each round starts with shownFile at 0 while selections count from 1, so the line is
        // drawn afresh once no key waits.
        if (state_.selectedFile == state_.shownFile || toolkit_.inputPending()) return;
        toolkit_.drawText(informationRow, 1, informationLine(state_, files_), informationAttr);
        state_.shownFile = state_.selectedFile;
    }

    // Row 25 names the highlighted entry of the focused list in full (the file
    // list's while neither list has the focus), or the directory on show.
    void showHighlightedEntry() {
        std::string path = toolkit_.focusedControl() == directoryList
                               ? state_.highlightedDirectoryPath(style_)
                               : state_.highlightedFilePath();
        // Both path calls return an empty text when their list has nothing highlighted.
        if (path.empty()) path = state_.drivePart + state_.nativeDirectory;
        const std::string row = highlightedEntryRow(shownText(style_, path));
        // This runs again and again while the dialog is idle, so the row is written only when its
        // text differs from what the screen holds.
        if (row != screen().text(Screen::rows, 1, Screen::cols)) {
            screen().put(Screen::rows, 1, row, statusRowAttr);
        }
    }

    // applyEnterRules completes the typed text before refreshLists reads it. With the default
    // extension ".sav", "spiel" becomes "spiel.sav" and is accepted if its directory exists, even
    // when the file does not. A pattern such as "*.sav" that names no file only refills the lists.
    Choice onEnterInPathField(KeyCode pressed) {
        applyEnterRules(state_, files_);
        const bool refreshed = refreshLists(state_, files_);
        // Needed after a failed refresh too, since applyEnterRules may already have changed the
        // text in the field.
        toolkit_.redrawControls();
        // A path that cannot be split is never accepted, even as a new file.
        if (!refreshed || pressed != key::enter) return {};
        // Read after the refresh, so it has drive and directory filled in and "." and ".." steps
        // resolved.
        const std::string path = state_.nativePath();
        if (files_.fileExists(path)) return {Outcome::accepted, path};
        if (!hasWildcard(state_.nativeName) &&
            files_.directoryExists(state_.drivePart + state_.nativeDirectory)) {
            return {Outcome::accepted, path};
        }
        return {};
    }

    // The field gets the shown name, but the result carries the system's bytes, because a shown
    // "?" cannot be turned back into the character it stands for. A non-empty path also means that
    // highlightedFile has a value.
    Choice onFileChosen() {
        const std::string path = state_.highlightedFilePath();
        if (path.empty() || !files_.splitPath(state_.pathText).ok()) return {};
        state_.pathText =
            state_.drivePart + state_.directoryPart + std::string(*state_.highlightedFile());
        return {Outcome::accepted, path};
    }

    void onDirectoryChosen() {
        if (state_.directoryCount == 0 || !files_.splitPath(state_.pathText).ok()) return;
        const std::string_view name =
            state_.directoryNames.native(static_cast<std::size_t>(state_.selectedDirectory - 1));
        // Field and lists keep showing the same directory when the new path cannot be split.
        refreshListsFor(
            state_, files_,
            state_.drivePart + state_.nativeDirectory + std::string(name) + state_.nativeName);
        toolkit_.redrawControls();
        // Keeps the focus on the directories, so that the next Enter can go a step further.
        toolkit_.focusControl(directoryList);
    }

    Choice runOnce(bool fieldEnabled) {
        state_.shownFile = 0;
        // Set anew each round, as the previous one may have emptied or filled a list.
        toolkit_.enableControl(fileList, state_.fileCount != 0);
        toolkit_.enableControl(okButton, state_.fileCount != 0);
        toolkit_.enableControl(directoryList, state_.directoryCount != 0);
        toolkit_.enableControl(pathField, fieldEnabled);

        // The callback uses this dialog, so it is taken off again as soon as the round ends.
        toolkit_.setIdleCallback([this] {
            showInformationLine();
            showHighlightedEntry();
        });
        const int control = toolkit_.runDialog();
        const KeyCode ending = toolkit_.lastKey();
        // The toolkit reports Tab, Down and Right in a control as Enter; this is the key
        // that was really pressed.
        const KeyCode pressed = toolkit_.lastPressedKey();
        toolkit_.setIdleCallback(nullptr);

        // Esc cancels whichever control has the focus; other endings except Enter just start a new
        // round.
        if (ending == key::escape) return {Outcome::cancelled, {}};
        if (ending != key::enter) return {};
        switch (control) {
            case pathField:
                return onEnterInPathField(pressed);
            case fileList:
                // Leaving the list with Tab, Down or Right must not choose a file, so only a real
                // Enter does.
                return pressed == key::enter ? onFileChosen() : Choice{};
            case okButton:
                return onFileChosen();
            case directoryList:
                if (pressed == key::enter) onDirectoryChosen();
                return {};
            case cancelButton:
                return {Outcome::cancelled, {}};
            default:
                return {};
        }
    }

    Toolkit& toolkit_;
    FileServices& files_;
    const PathStyle& style_;
    std::string title_;
    FileDialogState state_;
    std::array<Cell, Screen::cols> statusRow_{};  // row 25 as it was before the dialog
};

}  // namespace

std::string startPath(const PathStyle& style, std::string_view openFile, std::string_view pattern) {
    // The two parts are joined as they are, so the directory has to bring its own closing
    // separator.
    return std::string(directoryOf(style, openFile)) + std::string(pattern);
}

std::optional<std::string> selectFile(Toolkit& toolkit, FileServices& files, std::string_view title,
                                      std::string_view startPath, std::string_view defaultExtension,
                                      NameField nameField) {
    FileDialog dialog(toolkit, files, title);
    const Choice choice =
        dialog.run(std::string(startPath), defaultExtension, nameField == NameField::enabled);
    // run returns only with `accepted` or `cancelled`, so past this test there is a path.
    if (choice.outcome == Outcome::cancelled) return std::nullopt;
    return choice.path;
}

}  // namespace q4
