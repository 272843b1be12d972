/*
 * Carries out the toolkit's public calls on the state held in Impl: the screen, the input loop,
 * the menu bar and a stack of dialogs whose last one receives controls, drawing and events. A
 * caller opens a dialog, adds controls, runs it, reads the key that ended the run and then closes
 * it. Calls that need a window do nothing, or return 0, when none is open. List height and field
 * width are read when a control is added, palette and shadow when a window opens, so these
 * settings must come first.
 */
#include "toolkit/toolkit.h"

#include <algorithm>

#include "toolkit/range_hint.h"
#include "toolkit/toolkit_impl.h"

namespace q4 {
namespace {

std::vector<std::string> splitItems(std::string_view items) {
    std::vector<std::string> out;
    if (items.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = items.find(':', start);
        // Without a further colon the count is huge and substr stops at the end of the text.
        // "a:b:" gives "a", "b" and an empty last item; only a wholly empty string gives no items.
        out.emplace_back(items.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return out;
}

}  // namespace

Toolkit::Toolkit(Terminal& terminal) : impl_(std::make_unique<Impl>(terminal)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Toolkit::~Toolkit() = default;

// ----- screen -------------------------------------------------------------

Screen& Toolkit::screen() {
    return impl_->screen;
}

void Toolkit::clearScreen(std::uint8_t attr) {
    impl_->screen.clear(attr);
    impl_->screen.cursor.row = 1;
    impl_->screen.cursor.col = 1;
}

void Toolkit::setTextColour(std::uint8_t attr) {
    impl_->textColour = attr;
}
void Toolkit::clearScreen() {
    clearScreen(impl_->textColour);
}
void Toolkit::present() {
    impl_->input.present();
}
bool Toolkit::inputPending() {
    return impl_->input.inputPending();
}

void Toolkit::setIdleCallback(std::function<void()> callback) {
    impl_->input.setIdleCallback(std::move(callback));
}

// Returns with the text still up; the callback left with the input loop puts the row back at the
// next event. The covered cells are kept in notice, apart from those statusRow keeps for field
// hints.
void Toolkit::notify(std::string_view text) {
    Impl& t = *impl_;
    t.notice.show(t.screen, text);
    t.terminal.ringBell();
    t.input.atNextEvent([&t] { t.notice.putBack(t.screen); });
}

bool Toolkit::quitRequested() const {
    return impl_->input.quitRequested();
}

// ----- settings -----------------------------------------------------------

void Toolkit::setDialogPalette(DialogPalette palette) {
    impl_->palette = palette;
}
DialogPalette Toolkit::dialogPalette() const {
    return impl_->palette;
}
void Toolkit::setWindowShadow(WindowShadow shadow) {
    impl_->windowShadow = shadow;
}
void Toolkit::setListHeight(int rows) {
    impl_->listHeight = std::clamp(rows, 1, Screen::rows);
}
void Toolkit::setListMoveEndsRun(bool on) {
    impl_->listMoveEndsRun = on;
}
void Toolkit::setFieldWidthLimit(int columns) {
    impl_->fieldWidthLimit = std::clamp(columns, 1, Screen::cols);
}
int Toolkit::fieldWidthLimit() const {
    return impl_->fieldWidthLimit;
}
void Toolkit::setGreyPalette(bool on) {
    impl_->terminal.setGreyPalette(on);
}

// ----- dialogs ------------------------------------------------------------

WindowPosition Toolkit::openDialog(int row, int col, int height, int width, std::string_view title,
                                   WindowFrame frame) {
    // Clamping comes before centring, so a centred window cannot start above row 1 or left of
    // column 1. A height of 7 gives row (25 - 7) / 2 + 1 = 10, with nine rows free above and
    // below. A row or column other than 0 is passed on as given.
    height = std::clamp(height, 1, Screen::rows);
    width = std::clamp(width, 1, Screen::cols);
    if (row == 0) row = (Screen::rows - height) / 2 + 1;
    if (col == 0) col = (Screen::cols - width) / 2 + 1;
    // Cleared on each opening, so setListMoveEndsRun has to be called after openDialog and before
    // addListBox.
    impl_->listMoveEndsRun = false;
    impl_->dialogs.push_back(std::make_unique<Dialog>(
        impl_->screen, impl_->statusRow, dialogColours(impl_->palette),
        WindowPlacement{row, col, height, width}, title, frame == WindowFrame::framed,
        impl_->windowShadow == WindowShadow::rightAndBelow));
    return {row, col};
}

int Toolkit::addNumberField(int labelRow, int labelCol, std::string_view label, int fieldRow,
                            int fieldCol, int width, std::string& editText) {
    Dialog* d = impl_->top();
    if (!d) return 0;
    // The width is passed both as the shown columns and as the longest text, so unlike a text
    // field a number never needs to scroll. The control edits editText itself, which must
    // therefore outlive the window.
    return d->add(std::make_unique<EntryField>(HotKeyText::parse(label), labelRow, labelCol,
                                               fieldRow, fieldCol, width, width, true, editText));
}

void Toolkit::setNumberFieldRange(int control, std::string_view label, std::int64_t lowest,
                                  std::int64_t highest) {
    Dialog* d = impl_->top();
    // The cast gives null for a button or a list, and the call is then ignored. Text fields are
    // EntryField objects too, so they would accept a hint as well.
    auto* field = d ? dynamic_cast<EntryField*>(d->control(control)) : nullptr;
    if (!field) return;
    field->setStatusHint(rangeHint(label, lowest, highest));
    // Redrawn at once, so that a field which already has the focus need not wait for the next
    // event to show its hint.
    d->redraw();
}

int Toolkit::addTextField(int labelRow, int labelCol, std::string_view label, int fieldRow,
                          int fieldCol, int maxLength, std::string& text) {
    Dialog* d = impl_->top();
    if (!d) return 0;
    // With a limit of 25, a text of up to 40 characters shows 25 columns, while one of up to 12
    // shows all 12.
    const int shown = std::min(maxLength, impl_->fieldWidthLimit);
    return d->add(std::make_unique<EntryField>(HotKeyText::parse(label), labelRow, labelCol,
                                               fieldRow, fieldCol, shown, maxLength, false, text));
}

int Toolkit::addButton(int row, int col, std::string_view caption) {
    Dialog* d = impl_->top();
    if (!d) return 0;
    return d->add(std::make_unique<Button>(HotKeyText::parse(caption), row, col));
}

int Toolkit::addCheckList(int labelRow, int labelCol, std::string_view label, int listRow,
                          int listCol, std::string_view items, int& marks) {
    Dialog* d = impl_->top();
    if (!d) return 0;
    std::vector<std::string> texts = splitItems(items);
    int longest = 0;
    for (const std::string& t : texts) longest = std::max(longest, static_cast<int>(t.size()));
    // The whole texts show, as far as the window has room for them.
    const int room = d->roomFrom(listCol) - CheckList::markWidth;
    // The upper bound is raised to at least 0 because std::clamp requires its bounds in order. A
    // longest text of 20 with room for 12 gives 12; a list placed too far right, with negative
    // room, gives 0.
    return d->add(std::make_unique<CheckList>(HotKeyText::parse(label), labelRow, labelCol, listRow,
                                              listCol, std::move(texts),
                                              std::clamp(longest, 0, std::max(0, room)), marks));
}

int Toolkit::addListBox(int labelRow, int labelCol, std::string_view label, int listRow,
                        int listCol, int width, std::span<const std::string> items,
                        int& selection) {
    Dialog* d = impl_->top();
    if (!d) return 0;
    return d->add(std::make_unique<ListBox>(HotKeyText::parse(label), labelRow, labelCol, listRow,
                                            listCol, width, impl_->listHeight, items, selection,
                                            impl_->listMoveEndsRun));
}

int Toolkit::addListBox(int labelRow, int labelCol, std::string_view label, int listRow,
                        int listCol, int width, const ListItems& items, int& selection) {
    Dialog* d = impl_->top();
    if (!d) return 0;
    return d->add(std::make_unique<ListBox>(HotKeyText::parse(label), labelRow, labelCol, listRow,
                                            listCol, width, impl_->listHeight, items, selection,
                                            impl_->listMoveEndsRun));
}

void Toolkit::drawFrame(int row, int col, int height, int width) {
    if (Dialog* d = impl_->top()) d->drawFrame(row, col, height, width);
}

void Toolkit::drawText(int row, int col, std::string_view text) {
    if (Dialog* d = impl_->top()) d->drawText(row, col, text, d->textAttr());
}

void Toolkit::drawText(int row, int col, std::string_view text, std::uint8_t attr) {
    if (Dialog* d = impl_->top()) d->drawText(row, col, text, attr);
}

void Toolkit::enableControl(int control, bool enabled) {
    if (Dialog* d = impl_->top()) d->enable(control, enabled);
}

void Toolkit::focusControl(int control) {
    if (Dialog* d = impl_->top()) d->focus(control);
}

int Toolkit::focusedControl() const {
    return impl_->dialogs.empty() ? 0 : impl_->dialogs.back()->focused();
}

void Toolkit::redrawControls() {
    if (Dialog* d = impl_->top()) d->redraw();
}

// Feeds events to the top dialog until handle() reports an end, which carries two keys: how the
// run ended and what was really pressed. The focused control is returned after Esc as well, so
// callers must check lastKey before acting on the number. The dialog pointer is fetched once, so
// an idle callback that runs during the wait must not close this dialog.
int Toolkit::Impl::run() {
    Dialog* d = top();
    if (!d) {
        // With no window open the run counts as cancelled, so the caller does not see a stale
        // Enter from an earlier run.
        lastKey = lastPressedKey = key::escape;
        return 0;
    }
    d->beginRun();  // shows the cursor at the focused field's caret, hides it elsewhere
    for (;;) {
        const auto event = input.next();
        if (!event) {  // the program is asked to end: every dialog cancels
            lastKey = lastPressedKey = key::escape;
            return d->focused();
        }
        const auto end = d->handle(*event, terminal.now());
        // The bell is taken before the end is checked, so an event that ends the run can still
        // ring it.
        if (d->takeBell()) terminal.ringBell();
        if (end) {
            lastKey = end->key;
            lastPressedKey = end->pressed;
            return d->focused();
        }
    }
}

int Toolkit::runDialog() {
    return impl_->run();
}
KeyCode Toolkit::lastKey() const {
    return impl_->lastKey;
}
KeyCode Toolkit::lastPressedKey() const {
    return impl_->lastPressedKey;
}

void Toolkit::closeDialog() {
    if (impl_->dialogs.empty()) return;
    // The status row goes back first: its saved cells were taken with this window open and may
    // include part of it. Done after restoreBeneath, this would stamp those cells onto the
    // restored screen.
    impl_->statusRow.putBack(impl_->screen);
    impl_->dialogs.back()->restoreBeneath();
    impl_->dialogs.pop_back();
    impl_->screen.cursor.visible = false;
    if (Dialog* d = impl_->top()) d->redraw();  // the cursor of the window beneath
}

void Toolkit::closeDialogKeepScreen() {
    if (impl_->dialogs.empty()) return;
    // The saved cells are dropped, not put back, so the row stays as it looks now and a later
    // putBack cannot overwrite what the caller draws there. The window beneath is not redrawn
    // either, as that would draw into the image being kept.
    impl_->statusRow.forget();
    impl_->dialogs.pop_back();
    impl_->screen.cursor.visible = false;
}

// ----- menu bar -----------------------------------------------------------

void Toolkit::setMenuBarSettings(const MenuBarSettings& settings) {
    impl_->menuBar.setSettings(settings);
}

void Toolkit::setMenuBarTitle(std::string_view title) {
    impl_->menuBar.setTitle(title);
    // This changes only the screen's cells; the terminal shows them at the next present or wait
    // for input.
    impl_->menuBar.draw(impl_->screen);
}

void Toolkit::addMenu(std::string_view title, std::vector<MenuEntry> entries) {
    impl_->menuBar.addMenu(title, entries);
    impl_->menuBar.draw(impl_->screen);
}

std::optional<MenuChoice> Toolkit::runMenuBar() {
    const MenuBar::Outcome outcome = impl_->menuBar.run(impl_->input, impl_->screen);
    // The bar reports a single ending key, so both records agree here, unlike after a dialog
    // button is pressed by its hot key.
    impl_->lastKey = impl_->lastPressedKey = outcome.key;
    return outcome.choice;
}

}  // namespace q4
