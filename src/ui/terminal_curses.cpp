/*
 * Puts code page 437 screens on a terminal through ncurses and turns the terminal's raw bytes into
 * input events. present() stores the wanted screen and draw() sends the cells that differ from
 * those last shown; a resize, a stop or a new palette drops that record, so the next drawing
 * covers all shown cells. waitEvent() is the loop on the input side: signals first, then queued
 * events, then new bytes through the decoder. restore() hands the terminal back; after it, drawing
 * stops and waitEvent() reports quit once the queue is empty.
 */
#include "ui/terminal_curses.h"

// ncursesw, wide-character API
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <term.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/terminal_io.h"
#include "ui/colour_map.h"
#include "ui/cp437.h"
#include "ui/key_decoder.h"
#include "ui/line_drawing.h"
#include "ui/terminal_layout.h"

// <term.h> defines these as macros of the terminfo names; they clash with ours.
#undef lines
#undef columns

namespace q4 {
namespace {

using Clock = std::chrono::steady_clock;

// Buttons, drag (so a release outside the press cell still arrives) and the SGR
// form; 1003 (any motion) is left out: some terminals lack it and it wakes us up.
constexpr const char* mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* mouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// Pending input at exit is read away until this much quiet (mouse reports in flight).
constexpr std::chrono::milliseconds drainQuiet{3};
constexpr std::chrono::milliseconds drainLimit{100};

// tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
// capability; both become an empty string, so callers can test or join the results directly.
std::string terminfoString(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

chtype lineDrawingChar(LineGlyph g) {
    switch (g) {
        case LineGlyph::vertical: return ACS_VLINE;
        case LineGlyph::horizontal: return ACS_HLINE;
        case LineGlyph::upperLeft: return ACS_ULCORNER;
        case LineGlyph::upperRight: return ACS_URCORNER;
        case LineGlyph::lowerLeft: return ACS_LLCORNER;
        case LineGlyph::lowerRight: return ACS_LRCORNER;
        // The two sets of names differ in viewpoint: ours say where the branch points, curses says
        // which side of a box the tee sits on, so teeRight is the left tee.
        case LineGlyph::teeRight: return ACS_LTEE;
        case LineGlyph::teeLeft: return ACS_RTEE;
        case LineGlyph::teeDown: return ACS_TTEE;
        case LineGlyph::teeUp: return ACS_BTEE;
        case LineGlyph::cross: return ACS_PLUS;
        case LineGlyph::lightShade: return ACS_BOARD;
        case LineGlyph::mediumShade: return ACS_CKBOARD;
        case LineGlyph::block: return ACS_BLOCK;
        case LineGlyph::none: break;
    }
    return ' ';
}

}  // namespace

struct CursesTerminal::Impl {
    // Installed before curses starts, so curses leaves these signals to us.
    TerminalIo io{0, 1};
    SCREEN* curses = nullptr;
    bool active = false;
    bool utf8 = true;
    bool mouse = false;
    colour::Depth depth = colour::Depth::none;
    bool greyPalette = false;

    KeyDecoder decoder;
    Clock::time_point lastByte = Clock::now();
    std::deque<InputEvent> events;
    bool quit = false;

    TerminalLayout layout;
    Screen wanted;
    bool haveWanted = false;
    std::optional<Screen> shown;  // what the terminal shows; none: unknown, send all
    bool noticeShown = false;
    int cursorVisibility = -1;  // as last set with curs_set

    // Colour pairs already set up, by foreground and background. Numbering starts at 1 because
    // pair 0 is curses' default colours.
    std::map<std::pair<int, int>, short> pairs;
    short nextPair = 1;

    Impl();
    void start();
    void setMouse(bool on);
    void readLayout();
    void draw();
    void drawCell(int row, int col, Cell cell);
    short pairFor(int foreground, int background);
    void showCursor(bool visible);
    void fullRedraw();
    void handleSignals();
    void suspend();
    void deliver(const std::vector<InputEvent>& decoded);
    void readInput();
    Clock::duration sinceLastByte() const { return Clock::now() - lastByte; }
};

CursesTerminal::Impl::Impl() {
    // The locale must be set before the codeset is asked for and before curses starts, as both go
    // by it; without this the program would stay in the C locale and lose UTF-8.
    std::setlocale(LC_ALL, "");
    utf8 = localeIsUtf8();
    decoder = KeyDecoder(utf8 ? KeyDecoder::Text::utf8 : KeyDecoder::Text::latin1);
    if (!io.isTerminal()) throw std::runtime_error("standard input and output must be a terminal");
    curses = newterm(nullptr, stdout, stdin);
    if (curses == nullptr) {
        throw std::runtime_error("the terminal type (TERM) is not known to curses");
    }
    start();
}

void CursesTerminal::Impl::start() {
    active = true;
    cbreak();  // Ctrl+C, Ctrl+Z and Ctrl+\ stay signals
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // the raw bytes go to KeyDecoder
    typeahead(-1);          // never cut an update short because a key is waiting
    scrollok(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    if (has_colors() && start_color() == OK) depth = colour::depthFor(COLORS);
    mouse = !terminfoString("kmous").empty();
    setMouse(true);
    // The parts in order: mouse reports off, attributes reset, cursor visible, alternate screen
    // left. A capability the terminal lacks is an empty string and adds nothing.
    io.setCrashRestoreSequence((mouse ? std::string(mouseOff) : std::string()) +
                               terminfoString("sgr0") + terminfoString("cnorm") +
                               terminfoString("rmcup"));
    showCursor(false);
    readLayout();
    erase();
    refresh();
}

void CursesTerminal::Impl::setMouse(bool on) {
    if (mouse) putp(on ? mouseOn : mouseOff);
}

void CursesTerminal::Impl::readLayout() {
    if (const auto size = io.windowSize()) {
        // Curses does not handle the resize signal here, so it has to be told the new size; LINES
        // and COLS are then current for the layout.
        if (size->rows != LINES || size->cols != COLS) resizeterm(size->rows, size->cols);
    }
    layout = TerminalLayout::forWindow(LINES, COLS);
}

void CursesTerminal::Impl::showCursor(bool visible) {
    const int v = visible ? 1 : 0;
    if (v == cursorVisibility) return;
    curs_set(v);
    // leaveok lets curses leave the cursor wherever drawing ended, which is fine while it is
    // hidden; a visible one must end up where move() put it.
    leaveok(stdscr, visible ? FALSE : TRUE);
    cursorVisibility = v;
}

short CursesTerminal::Impl::pairFor(int foreground, int background) {
    const auto key = std::make_pair(foreground, background);
    if (const auto it = pairs.find(key); it != pairs.end()) return it->second;
    if (nextPair < COLOR_PAIRS && init_pair(nextPair, static_cast<short>(foreground),
                                            static_cast<short>(background)) == OK) {
        pairs.emplace(key, nextPair);
        return nextPair++;
    }
    // Out of pairs (8-colour terminals have 63): the nearest is one with the same background.
    for (const auto& [colours, pair] : pairs) {
        if (colours.second == background) return pair;
    }
    return 0;
}

void CursesTerminal::Impl::drawCell(int row, int col, Cell cell) {
    const colour::Style style = colour::styleFor(cell.attr, depth, greyPalette);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.reverse) attrs |= A_REVERSE;
    const short pair = style.foreground < 0 ? 0 : pairFor(style.foreground, style.background);
    // Cells count from 1 and curses from 0: with a row offset of 2, row 1 lands on y = 1 + 2 - 1 =
    // 2.
    const int y = row + layout.rowOffset - 1;
    const int x = col + layout.colOffset - 1;
    if (utf8) {
        const wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
        cchar_t wide;
        setcchar(&wide, text, attrs, pair, nullptr);
        mvadd_wch(y, x, &wide);  // the bottom-right corner reports ERR, yet is drawn
    } else {
        // Without UTF-8, line glyphs go through curses' own line drawing set and the rest falls
        // back to ASCII. The cast to unsigned char keeps a negative char from spreading into the
        // attribute bits of chtype.
        const LineGlyph glyph = lineGlyphOf(cell.ch);
        const chtype ch = glyph != LineGlyph::none
                              ? lineDrawingChar(glyph)
                              : static_cast<chtype>(static_cast<unsigned char>(asciiFallback(cell.ch)));
        mvaddch(y, x, ch | attrs | COLOR_PAIR(pair));
    }
}

void CursesTerminal::Impl::draw() {
    if (layout.tooSmall) {
        if (!noticeShown) {
            erase();
            mvaddnstr(0, 0, windowTooSmallNotice, COLS);
            showCursor(false);
            refresh();
            noticeShown = true;
            shown.reset();
        }
        return;
    }
    if (noticeShown) {
        noticeShown = false;
        erase();
    }
    for (int row = 1; row <= layout.shownRows; ++row) {
        for (int col = 1; col <= Screen::cols; ++col) {
            const Cell cell = wanted.cell(row, col);
            if (!shown || shown->cell(row, col) != cell) drawCell(row, col, cell);
        }
    }
    const Cursor& c = wanted.cursor;
    const bool cursorShown = c.visible && Screen::contains(c.row, c.col) && c.row <= layout.shownRows;
    showCursor(cursorShown);
    if (cursorShown) move(c.row + layout.rowOffset - 1, c.col + layout.colOffset - 1);
    refresh();
    shown = wanted;
}

void CursesTerminal::Impl::fullRedraw() {
    // The layout comes first because draw() places cells by it. Forgetting noticeShown makes a
    // window that is still too small show its notice again after the erase.
    readLayout();
    shown.reset();
    noticeShown = false;
    erase();
    clearok(curscr, TRUE);  // the terminal's contents are unknown: clear and send all
    if (haveWanted || layout.tooSmall) {
        draw();
    } else {
        refresh();
    }
}

void CursesTerminal::Impl::suspend() {
    // Mouse reports go off before the stop, or the shell would receive them as typed text.
    setMouse(false);
    refresh();
    endwin();
    io.stopProcess();
    // Continued: curses takes the terminal over again at the next refresh.
    reset_prog_mode();
    setMouse(true);
    // endwin() gave the shell its cursor back, so the remembered state is stale; -1 equals neither
    // state and makes the next showCursor() set it again.
    cursorVisibility = -1;
    fullRedraw();
}

void CursesTerminal::Impl::handleSignals() {
    const TerminalIo::Signals s = io.takeSignals();
    if (s.quit) quit = true;
    if (s.suspend && !quit) suspend();
    if (s.resize || s.resumed) fullRedraw();
}

// Quit becomes a flag instead of a queue entry, so it passes even while the window is too small,
// and waitEvent() still hands out the events queued before it.
void CursesTerminal::Impl::deliver(const std::vector<InputEvent>& decoded) {
    for (InputEvent e : decoded) {
        if (e.type == InputEvent::Type::quit) {
            quit = true;
            continue;
        }
        if (layout.tooSmall) continue;  // nothing the user could see would take it
        if (e.type == InputEvent::Type::mouse) {
            const auto cell = layout.screenCell(e.mouse.row, e.mouse.col);
            if (!cell) continue;
            e.mouse.row = cell->row;
            e.mouse.col = cell->col;
        }
        events.push_back(e);
    }
}

void CursesTerminal::Impl::readInput() {
    std::string bytes;
    switch (io.read(bytes)) {
        case TerminalIo::Read::closed: quit = true; return;  // the terminal went away
        case TerminalIo::Read::nothing: return;
        case TerminalIo::Read::bytes: break;
    }
    // Measured before lastByte moves on, since the decoder is told how long it was quiet before
    // these bytes; the other way round it would be about zero.
    const auto since = std::chrono::duration_cast<KeyDecoder::Duration>(sinceLastByte());
    lastByte = Clock::now();
    deliver(decoder.feed(bytes, since));
}

CursesTerminal::CursesTerminal() : impl_(std::make_unique<Impl>()) {}

CursesTerminal::~CursesTerminal() {
    restore();
    // restore() has to run first: it still draws on the screen that delscreen() frees.
    if (impl_->curses != nullptr) delscreen(impl_->curses);
}

void CursesTerminal::present(const Screen& screen) {
    Impl& t = *impl_;
    if (!t.active) return;
    t.wanted = screen;
    t.haveWanted = true;
    t.draw();
}

// Signals come first so that a resize is drawn before older events are handed out. The quit flag
// is not cleared again, so once the queue is empty further calls return quit too, without waiting.
InputEvent CursesTerminal::waitEvent() {
    Impl& t = *impl_;
    for (;;) {
        if (t.active) t.handleSignals();
        if (!t.events.empty()) {
            const InputEvent e = t.events.front();
            t.events.pop_front();
            return e;
        }
        if (t.quit || !t.active) return InputEvent::ofQuit();
        if (t.decoder.sequencePending()) {
            // Tell the decoder how long it has been quiet (also after a signal woke us).
            t.deliver(t.decoder.silence(
                std::chrono::duration_cast<KeyDecoder::Duration>(t.sinceLastByte())));
            // The silence may have completed an event; sleeping now would hold it back until
            // something else woke the loop.
            if (!t.events.empty() || t.quit) continue;
        }
        switch (t.io.wait(t.decoder.sleepLimit())) {
            case TerminalIo::Wake::input: t.readInput(); break;
            case TerminalIo::Wake::signal:
            case TerminalIo::Wake::timeout: break;  // signals and time-outs: next round
        }
    }
}

bool CursesTerminal::inputPending() {
    Impl& t = *impl_;
    // True does not promise an event: the readable bytes may be part of a sequence or a click that
    // gets dropped, and waitEvent() then goes on waiting.
    return !t.events.empty() || t.quit || (t.active && t.io.inputReadable());
}

void CursesTerminal::setGreyPalette(bool on) {
    Impl& t = *impl_;
    if (t.greyPalette == on) return;
    t.greyPalette = on;
    t.shown.reset();  // every cell in one of the four colours looks different now
    if (t.active && t.haveWanted) t.draw();
}

void CursesTerminal::restore() {
    Impl& t = *impl_;
    if (!t.active) return;
    // Cleared first, so a second call, such as the destructor's after an explicit one, does
    // nothing.
    t.active = false;
    t.setMouse(false);
    attrset(A_NORMAL);
    bkgdset(' ');
    erase();  // terminals without an alternate screen show the prompt on a clean screen
    t.showCursor(true);
    refresh();
    // Late mouse reports are read away while echo is still off; after endwin() they would appear
    // at the prompt.
    t.io.drainInput(drainQuiet, drainLimit);
    endwin();
    std::fflush(stdout);
}

}  // namespace q4
