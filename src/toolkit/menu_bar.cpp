/*
 * Draws a bar of menu titles, opens one pull-down at a time and runs its own input loop until the
 * user chooses an entry or leaves. Menus and entries are numbered from 1, and 0 in open_ or
 * selected_ means none. run passes each event to onKey or onMouse, which return an Outcome to end
 * the run or nothing to go on. open saves the cells beneath the pull-down and close puts them
 * back, both taking the rectangle from pullDownOf, so the menus and settings must not change while
 * one is open.
 */
#include "toolkit/menu_bar.h"

#include <algorithm>

#include "toolkit/box.h"

namespace q4 {

// Drops the menus as well, so the title has to be set before addMenu, which places the first menu
// by the title's width.
void MenuBar::setTitle(std::string_view title) {
    title_ = HotKeyText::literal(title);
    menus_.clear();
    open_ = selected_ = 0;
    lastMenu_ = 1;
}

void MenuBar::addMenu(std::string_view title, const std::vector<MenuEntry>& entries) {
    Menu m{HotKeyText::parse(title), 0, {}};
    // A title of 10 columns and a gap of 2 put the first menu at column 13; if that one is 5 wide
    // and titleGap is 3, the next starts at 21.
    m.col = menus_.empty() ? title_.width() + settings_.firstTitleGap + 1
                           : menus_.back().col + menus_.back().title.width() + settings_.titleGap;
    for (const MenuEntry& e : entries) {
        // Skipped entries get no number, so after an empty second text the third entry is reported
        // as number 2.
        if (!e.separator && e.text.empty()) continue;  // unused roster slots
        m.entries.push_back({e.separator ? HotKeyText{}
                             : e.literal ? HotKeyText::literal(e.text)
                                         : HotKeyText::parse(e.text),
                             e.separator});
    }
    menus_.push_back(std::move(m));
}

void MenuBar::draw(Screen& screen) const {
    const int row = settings_.row;
    screen.fill(row, 1, 1, Screen::cols, ' ', settings_.barAttr);
    title_.draw(screen, row, 1, settings_.titleAttr, settings_.titleAttr);
    for (const Menu& m : menus_) {
        m.title.draw(screen, row, m.col, settings_.menuTitleAttr, settings_.menuHotKeyAttr);
    }
    if (open_ != 0) {
        const Menu& m = menu(open_);
        screen.paint(row, m.col - 1, 1, m.title.width() + 2, settings_.activeTitleAttr);
    }
}

MenuBar::PullDown MenuBar::pullDownOf(int number) const {
    const Menu& m = menu(number);
    int longest = m.title.width();
    for (const Entry& e : m.entries) longest = std::max(longest, e.text.width());
    PullDown p{};
    p.width = longest + 4;  // frame and one blank on each side
    // Shifts the box left when it would pass lastCol: width 16 and lastCol 80 allow column 65 at
    // most, so a menu at column 70 opens at 65.
    p.col = std::max(1, std::min(m.col - 1, settings_.lastCol - p.width + 1));
    p.row = settings_.row + 1;
    // Leaves room for the lower frame: with lastRow 24 and p.row 2 at most 21 entries show, and
    // the frame ends on row 24. Longer menus scroll.
    p.rows = std::min(static_cast<int>(m.entries.size()), settings_.lastRow - p.row - 1);
    p.height = p.rows + 2;
    return p;
}

bool MenuBar::selectable(int number, int entry) const {
    const Menu& m = menu(number);
    return entry >= 1 && entry <= static_cast<int>(m.entries.size()) &&
           !m.entries[static_cast<std::size_t>(entry - 1)].separator;
}

int MenuBar::titleAt(int col) const {
    for (int i = 1; i <= menuCount(); ++i) {
        const Menu& m = menu(i);
        // The title counts with one column on each side, the same stretch that draw paints for the
        // open menu.
        if (col >= m.col - 1 && col <= m.col + m.title.width()) return i;
    }
    return 0;
}

void MenuBar::open(Screen& screen, int number) {
    // The old pull-down must go first: its cells are put back before beneath_ is filled anew, or
    // the new copy could contain parts of the old box.
    if (open_ != 0) close(screen);
    if (number < 1 || number > menuCount()) return;
    open_ = lastMenu_ = number;
    scroll_ = 0;
    selected_ = 0;
    const int count = static_cast<int>(menu(number).entries.size());
    // Starts on the first entry that is no separator; selected_ stays 0 when there is none.
    for (int e = 1; e <= count && selected_ == 0; ++e)
        if (selectable(number, e)) selected_ = e;
    const PullDown p = pullDownOf(number);
    beneath_.clear();
    for (int r = 0; r < p.height; ++r)
        for (int c = 0; c < p.width; ++c) beneath_.push_back(screen.cell(p.row + r, p.col + c));
    draw(screen);
    drawPullDown(screen);
}

void MenuBar::close(Screen& screen) {
    // Makes a second call harmless: choose closes the menu itself, and run closes again before it
    // returns.
    if (open_ == 0) return;
    const PullDown p = pullDownOf(open_);
    auto cell = beneath_.begin();
    // Must walk row by row as open does, since beneath_ holds the cells without their positions.
    for (int r = 0; r < p.height; ++r)
        for (int c = 0; c < p.width; ++c) screen.setCell(p.row + r, p.col + c, *cell++);
    open_ = selected_ = 0;
    draw(screen);
}

void MenuBar::drawPullDown(Screen& screen) const {
    if (open_ == 0 || menu(open_).entries.empty()) return;
    const PullDown p = pullDownOf(open_);
    const MenuBarSettings& s = settings_;
    drawBox(screen, p.row, p.col, p.height, p.width, BoxStyle::single, s.frameAttr);
    for (int i = 0; i < p.rows; ++i) {
        const int entry = scroll_ + i + 1;
        const Entry& e = menu(open_).entries[static_cast<std::size_t>(entry - 1)];
        const int row = p.row + 1 + i;
        if (e.separator) {
            drawBoxSeparator(screen, row, p.col, p.width, s.frameAttr);
            continue;
        }
        const bool chosen = entry == selected_;
        const std::uint8_t attr = chosen ? s.selectedEntryAttr : s.entryAttr;
        screen.fill(row, p.col + 1, 1, p.width - 2, ' ', attr);
        e.text.draw(screen, row, p.col + 2, attr, chosen ? attr : s.entryHotKeyAttr);
    }
}

// Highlights the next selectable entry from `from` in direction `step`, wrapping;
// nothing changes in a menu without one.
void MenuBar::moveSelection(int from, int step) {
    const int count = static_cast<int>(menu(open_).entries.size());
    int entry = from;  // 0 or count + 1 start at an end
    // At most one full round, so a menu of separators alone cannot loop forever.
    for (int i = 0; i < count; ++i) {
        entry += step;
        if (entry < 1) entry = count;
        if (entry > count) entry = 1;
        if (selectable(open_, entry)) {
            selected_ = entry;
            break;
        }
    }
    // With nothing selected the lines below would set scroll_ to -1, and drawPullDown would read
    // before the first entry.
    if (selected_ == 0) return;
    const PullDown p = pullDownOf(open_);
    // With 5 rows showing, moving to entry 8 sets scroll_ to 3 and shows 4 to 8; going back to
    // entry 2 sets it to 1 and shows 2 to 6.
    if (selected_ > scroll_ + p.rows) scroll_ = selected_ - p.rows;
    if (selected_ <= scroll_) scroll_ = selected_ - 1;
}

MenuBar::Step MenuBar::choose(Screen& screen, int entry) {
    if (!selectable(open_, entry)) return std::nullopt;  // separators are never chosen
    // Taken before close, which resets open_ to 0.
    const MenuChoice choice{open_, entry};
    close(screen);
    return Outcome{key::enter, choice};
}

MenuBar::Outcome MenuBar::run(InputLoop& input, Screen& screen) {
    if (input.quitRequested()) return {key::escape, std::nullopt};
    draw(screen);
    screen.cursor.visible = false;
    for (;;) {
        const auto event = input.next();
        if (!event) {
            close(screen);
            // A request to end the program looks to the caller like Esc without a choice.
            return {key::escape, std::nullopt};
        }
        // Pasted text is never read as hot keys or menu choices.
        if (event->type == InputEvent::Type::paste) continue;
        const Step step = event->type == InputEvent::Type::key ? onKey(screen, event->key)
                                                               : onMouse(screen, event->mouse);
        if (step) {
            close(screen);
            return *step;
        }
        draw(screen);
        drawPullDown(screen);
    }
}

HotKeyGroup MenuBar::titleHotKeys() const {
    std::vector<std::uint8_t> hot;
    for (const Menu& m : menus_) hot.push_back(m.title.hotChar());
    return HotKeyGroup(std::move(hot));
}

HotKeyGroup MenuBar::entryHotKeys(int number) const {
    std::vector<std::uint8_t> hot;
    // Separators add a 0, which matches no key but keeps the index in step with the entry number.
    for (const Entry& e : menu(number).entries) hot.push_back(e.text.hotChar());
    return HotKeyGroup(std::move(hot));
}

MenuBar::Step MenuBar::onKey(Screen& screen, KeyCode key) {
    const HotKeyGroup titles = titleHotKeys();
    for (int m = 1; m <= menuCount(); ++m) {
        const auto index = static_cast<std::size_t>(m - 1);
        // Alt with a title's hot key switches menus even while one is open, and goes before an
        // entry with the same letter. The bare letter opens a title only while all are closed;
        // otherwise it is left for the entries.
        if (titles.withAlt(index, key) || (open_ == 0 && titles.typed(index, key))) {
            open(screen, m);
            return std::nullopt;
        }
    }
    if (open_ == 0) {
        if (key == key::f10) open(screen, lastMenu_);
        if (key == key::escape) return Outcome{key, std::nullopt};
        return std::nullopt;
    }
    const int count = static_cast<int>(menu(open_).entries.size());
    switch (key) {
        case key::escape:
        case key::f10:
            // With a menu open, Esc and F10 end the whole run rather than just closing the
            // pull-down; the outcome carries the key pressed.
            return Outcome{key, std::nullopt};
        case key::left:
            open(screen, open_ == 1 ? menuCount() : open_ - 1);
            return std::nullopt;
        case key::right:
            open(screen, open_ == menuCount() ? 1 : open_ + 1);
            return std::nullopt;
        case key::up:
            moveSelection(selected_, -1);
            return std::nullopt;
        case key::down:
            moveSelection(selected_, 1);
            return std::nullopt;
        case key::home:
            moveSelection(0, 1);
            return std::nullopt;
        case key::end:
            moveSelection(count + 1, -1);
            return std::nullopt;
        case key::enter:
            return choose(screen, selected_);
        default:
            break;
    }
    const HotKeyGroup entries = entryHotKeys(open_);
    for (int e = 1; e <= count; ++e) {
        const auto index = static_cast<std::size_t>(e - 1);
        // The first match wins when entries share a hot key.
        if (entries.typed(index, key) || entries.withAlt(index, key)) return choose(screen, e);
    }
    return std::nullopt;
}

MenuBar::Step MenuBar::onMouse(Screen& screen, const MouseEvent& mouse) {
    if (mouse.button != MouseEvent::Button::left || mouse.action != MouseEvent::Action::press)
        return std::nullopt;
    if (mouse.row == settings_.row) {
        const int m = titleAt(mouse.col);
        // A click on the open menu's own title, or on the bar beside the titles, closes the
        // pull-down.
        if (m != 0 && m != open_) {
            open(screen, m);
        } else {
            close(screen);
        }
        return std::nullopt;
    }
    if (open_ != 0) {
        const PullDown p = pullDownOf(open_);
        const bool inside = mouse.row > p.row && mouse.row < p.row + p.height - 1 &&
                            mouse.col > p.col && mouse.col < p.col + p.width - 1;
        if (inside) {
            // The first row below the upper frame is entry scroll_ + 1; with scroll_ at 3, the
            // second row is entry 5.
            const int entry = scroll_ + (mouse.row - p.row);
            if (selectable(open_, entry)) {
                selected_ = entry;
                return choose(screen, entry);
            }
            return std::nullopt;
        }
        const bool onFrame = mouse.row >= p.row && mouse.row < p.row + p.height &&
                             mouse.col >= p.col && mouse.col < p.col + p.width;
        // A click on the frame changes nothing. One outside closes the pull-down, but the run goes
        // on with the bar.
        if (!onFrame) close(screen);
    }
    return std::nullopt;
}

}  // namespace q4
