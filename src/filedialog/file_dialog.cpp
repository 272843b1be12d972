#include "filedialog/file_dialog.h"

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
constexpr int shadowedButtonsScheme = 6;

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

void addControls(Toolkit& toolkit, FileDialogState& state, const PathStyle& style) {
    toolkit.setListHeight(9);
    toolkit.setFieldWidthLimit(32);
    toolkit.drawFrame(5, 2, 11, 17);
    toolkit.drawFrame(5, 19, 11, 17);
    toolkit.drawFrame(2, 2, 3, 40);
    toolkit.addTextField(2, 3, "Datei^name", 3, 3, static_cast<int>(style.maxPath), state.pathText);
    toolkit.addListBox(5, 3, "^Dateien", 6, 3, 14, state.fileNames, state.selectedFile);
    toolkit.addListBox(5, 20, "^Verzeichnisse", 6, 20, 14, state.directoryNames,
                       state.selectedDirectory);
    toolkit.addButton(6, 38, "  ^Ok  ");
    const int shadow = toolkit.dialogPalette() == shadowedButtonsScheme ? 1 : 0;
    toolkit.addButton(6 + 2 + shadow, 38, " ^Abbrechen ");
}

// Draws the line only when the highlighted file changed and no key waits, so
// holding an arrow key in a slow directory does not lag behind.
void showInformationLine(Toolkit& toolkit, FileServices& files, FileDialogState& state) {
    if (state.selectedFile == state.shownFile || toolkit.inputPending()) return;
    toolkit.drawText(informationRow, 1, informationLine(state, files), informationAttr);
    state.shownFile = state.selectedFile;
}

enum class Outcome { none, accepted, cancelled };

Outcome onEnterInPathField(Toolkit& toolkit, FileServices& files, FileDialogState& state,
                           KeyCode pressed) {
    applyEnterRules(state, files.style());
    const bool refreshed = refreshLists(state, files);
    toolkit.redrawControls();
    // A path that cannot be split is never accepted, even as a new file.
    if (!refreshed || pressed != key::enter) return Outcome::none;
    const PathStyle& style = files.style();
    if (files.fileExists(nativeText(style, state.pathText))) return Outcome::accepted;
    // A new file's name, in a directory that exists.
    if (!hasWildcard(state.pathText) &&
        files.directoryExists(nativeText(style, state.drivePart + state.directoryPart))) {
        return Outcome::accepted;
    }
    return Outcome::none;
}

Outcome onFileChosen(FileServices& files, FileDialogState& state) {
    const std::string* name = state.highlightedFile();
    if (name == nullptr || !files.splitPath(state.pathText).ok()) return Outcome::none;
    state.pathText = state.drivePart + state.directoryPart + *name;
    return Outcome::accepted;
}

void onDirectoryChosen(Toolkit& toolkit, FileServices& files, FileDialogState& state) {
    if (state.directoryCount == 0 || !files.splitPath(state.pathText).ok()) return;
    const std::string previous = state.pathText;
    state.pathText = state.drivePart + state.directoryPart +
                     state.directoryNames[static_cast<std::size_t>(state.selectedDirectory - 1)] +
                     state.namePart;
    // Field and lists keep showing the same directory when the new path cannot be split.
    if (!refreshLists(state, files)) state.pathText = previous;
    toolkit.redrawControls();
    toolkit.focusControl(directoryList);
}

Outcome runOnce(Toolkit& toolkit, FileServices& files, FileDialogState& state, bool fieldEnabled) {
    state.shownFile = 0;
    toolkit.enableControl(fileList, state.fileCount != 0);
    toolkit.enableControl(okButton, state.fileCount != 0);
    toolkit.enableControl(directoryList, state.directoryCount != 0);
    toolkit.enableControl(pathField, fieldEnabled);

    toolkit.setIdleCallback([&] { showInformationLine(toolkit, files, state); });
    const int control = toolkit.runDialog();
    const KeyCode ending = toolkit.lastKey();
    // The toolkit reports Tab, Down and Right in a control as Enter; this is the key
    // that was really pressed.
    const KeyCode pressed = toolkit.lastPressedKey();
    toolkit.setIdleCallback(nullptr);

    if (ending == key::escape) return Outcome::cancelled;
    if (ending != key::enter) return Outcome::none;
    switch (control) {
        case pathField:
            return onEnterInPathField(toolkit, files, state, pressed);
        case fileList:
            return pressed == key::enter ? onFileChosen(files, state) : Outcome::none;
        case okButton:
            return onFileChosen(files, state);
        case directoryList:
            if (pressed == key::enter) onDirectoryChosen(toolkit, files, state);
            return Outcome::none;
        case cancelButton:
            return Outcome::cancelled;
        default:
            return Outcome::none;
    }
}

}  // namespace

std::optional<std::string> selectFile(Toolkit& toolkit, FileServices& files, std::string_view title,
                                      std::string_view startPath, std::string_view defaultExtension,
                                      NameField nameField) {
    const PathStyle& style = files.style();
    FileDialogState state;
    state.pathText = shownText(style, startPath).value_or("");
    state.defaultExtension = std::string(defaultExtension);
    state.fileNames[0] = state.directoryNames[0] = noEntriesText;  // until a refresh lists
    refreshLists(state, files);

    toolkit.openDialog(0, 0, 18, 54, title, -1);
    addControls(toolkit, state, style);

    const bool fieldEnabled = nameField == NameField::enabled;
    Outcome outcome = Outcome::none;
    while (outcome == Outcome::none) outcome = runOnce(toolkit, files, state, fieldEnabled);
    toolkit.closeDialog();
    if (outcome == Outcome::cancelled) return std::nullopt;
    return nativeText(style, state.pathText);
}

}  // namespace q4
