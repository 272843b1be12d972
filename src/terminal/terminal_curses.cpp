#include "terminal/terminal_curses.h"

// ncursesw sets the terminal up and puts it back, and gives the terminfo
// strings; the cells themselves go out through ScreenWriter, which keeps pen and
// cursor between updates instead of resetting them after each one.
#include <curses.h>
#include <langinfo.h>
#include <term.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/terminal_io.h"
#include "terminal/colour_map.h"
#include "terminal/key_decoder.h"
#include "terminal/line_drawing.h"
#include "terminal/screen_writer.h"
#include "terminal/terminal_layout.h"

// <term.h> defines the terminfo names as macros; some clash with ordinary words.
#undef lines
#undef columns

namespace q4 {
namespace {

using Clock = std::chrono::steady_clock;

// Mouse: buttons, drag (so a release outside the press cell still arrives) and the
// SGR form; 1003 (any motion) is left out: some terminals lack it and it wakes us up.
// xterm by default sets the eighth bit for Alt, which in UTF-8 turns Alt+D into
// "ä"; mode 1036 makes it send Esc + D instead. Its setting is saved and restored
// (XTSAVE / XTRESTORE). Both go to the terminals that report xterm mouse events.
constexpr std::string_view xtermModesOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?1036s\x1b[?1036h";
constexpr std::string_view xtermModesOff = "\x1b[?1036r\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// Pending input at exit is read away until this much quiet (mouse reports in flight).
constexpr std::chrono::milliseconds drainQuiet{3};
constexpr std::chrono::milliseconds drainLimit{100};

// Terminfo padding ("$<5>", delays for hardware terminals of old) is not sent:
// nothing today needs it, and it is not part of the sequence.
std::string withoutPadding(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            const std::size_t end = s.find('>', i);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string capability(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return withoutPadding(s);
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

std::function<std::string(int)> withOneNumber(const char* name) {
    const std::string cap = capability(name);
    if (cap.empty()) return {};
    return [cap](int n) {
        const char* s = tiparm(cap.c_str(), n);
        return s ? withoutPadding(s) : std::string();
    };
}

// The terminal's character for each shape in its line-drawing set (terminfo
// "acsc": pairs of the VT100 name and the terminal's character).
std::array<char, 15> lineDrawingSet() {
    std::array<char, 15> set{};
    const std::string acsc = capability("acsc");
    if (capability("smacs").empty() || acsc.empty()) return set;
    const auto lookUp = [&](char vt100) -> char {
        for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
            if (acsc[i] == vt100) return acsc[i + 1];
        }
        return 0;
    };
    const std::pair<LineGlyph, char> names[] = {
        {LineGlyph::vertical, 'x'},    {LineGlyph::horizontal, 'q'}, {LineGlyph::upperLeft, 'l'},
        {LineGlyph::upperRight, 'k'},  {LineGlyph::lowerLeft, 'm'},  {LineGlyph::lowerRight, 'j'},
        {LineGlyph::teeRight, 't'},    {LineGlyph::teeLeft, 'u'},    {LineGlyph::teeDown, 'w'},
        {LineGlyph::teeUp, 'v'},       {LineGlyph::cross, 'n'},      {LineGlyph::lightShade, 'h'},
        {LineGlyph::mediumShade, 'a'}, {LineGlyph::block, '0'},
    };
    for (const auto& [glyph, vt100] : names) set[static_cast<std::size_t>(glyph)] = lookUp(vt100);
    return set;
}

TerminalCodes terminalCodes(bool utf8) {
    TerminalCodes codes;
    codes.utf8 = utf8;
    const std::string cup = capability("cup");
    if (cup.empty()) {
        throw std::runtime_error("Dieses Terminal kann den Cursor nicht setzen (TERM prüfen).");
    }
    codes.moveTo = [cup](int row, int col) {
        const char* s = tiparm(cup.c_str(), row, col);
        return s ? withoutPadding(s) : std::string();
    };
    codes.moveRight = withOneNumber("cuf");
    codes.eraseChars = withOneNumber("ech");
    codes.backgroundColourErase = flag("bce");
    codes.foreground = withOneNumber("setaf");
    codes.background = withOneNumber("setab");
    const bool colours = codes.foreground && codes.background && has_colors();
    codes.depth = colours ? colour::depthFor(tigetnum("colors")) : colour::Depth::none;
    codes.reset = capability("sgr0");
    codes.bold = capability("bold");
    codes.reverse = capability("rev");
    codes.lineDrawingOn = capability("smacs");
    codes.lineDrawingOff = capability("rmacs");
    codes.resetEndsLineDrawing = !codes.lineDrawingOff.empty() &&
                                 codes.reset.find(codes.lineDrawingOff) != std::string::npos;
    codes.lineDrawing = lineDrawingSet();
    codes.clearScreen = capability("clear");
    codes.showCursor = capability("cnorm");
    codes.hideCursor = capability("civis");
    codes.writeLastCell = !flag("am") || flag("xenl");
    return codes;
}

}  // namespace

struct CursesTerminal::Impl {
    // Installed before curses starts, so curses leaves these signals to us.
    TerminalIo io{0, 1};
    SCREEN* curses = nullptr;
    bool active = false;
    bool xtermModes = false;  // mouse reports and Alt as Esc prefix
    bool utf8 = true;
    std::optional<ScreenWriter> writer;
    bool greyPalette = false;

    KeyDecoder decoder;
    Clock::time_point lastByte = Clock::now();
    std::deque<InputEvent> events;
    bool quit = false;

    TerminalLayout layout;
    Screen wanted;
    bool haveWanted = false;
    bool repaintNeeded = true;
    bool noticeShown = false;

    Impl();
    void takeOver();
    void handBack();
    void send(std::string_view bytes);
    void readLayout();
    void draw();
    void fullRedraw();
    void handleSignals();
    void suspend();
    void deliver(const std::vector<InputEvent>& decoded);
    void readInput();
    KeyDecoder::Duration sinceLastByte() const {
        return std::chrono::duration_cast<KeyDecoder::Duration>(Clock::now() - lastByte);
    }
};

CursesTerminal::Impl::Impl() {
    std::setlocale(LC_ALL, "");
    utf8 = localeIsUtf8();
    decoder = KeyDecoder(utf8 ? KeyDecoder::Text::utf8 : KeyDecoder::Text::latin1);
    if (!io.isTerminal()) {
        throw std::runtime_error("Die Standardein- und -ausgabe sind kein Terminal.");
    }
    curses = newterm(nullptr, stdout, stdin);
    if (curses == nullptr) {
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("Der Terminaltyp \"") + (term ? term : "") +
                                 "\" ist unbekannt (Umgebungsvariable TERM).");
    }
    try {
        writer.emplace(terminalCodes(utf8));
    } catch (...) {
        endwin();
        delscreen(curses);
        throw;
    }
    xtermModes = !capability("kmous").empty();
    io.setCrashRestoreSequence((xtermModes ? std::string(xtermModesOff) : std::string()) +
                               capability("sgr0") + capability("cnorm") + capability("rmcup"));
    cbreak();  // Ctrl+C, Ctrl+Z and Ctrl+\ stay signals
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // the raw bytes go to KeyDecoder
    typeahead(-1);
    leaveok(stdscr, TRUE);
    takeOver();
}

// Curses enters the program's modes (alternate screen, no echo) at its refresh.
void CursesTerminal::Impl::takeOver() {
    clearok(curscr, TRUE);
    refresh();
    writer->forget();
    writer->cleared();
    if (xtermModes) send(xtermModesOn);
    active = true;
    readLayout();
    repaintNeeded = true;
    noticeShown = false;
}

// Attributes off, mouse off, the screen cleared (for terminals without an alternate
// screen) and the terminal's modes as they were.
void CursesTerminal::Impl::handBack() {
    send(writer->leave());
    if (xtermModes) send(xtermModesOff);
    clearok(curscr, TRUE);
    erase();
    refresh();
    io.drainInput(drainQuiet, drainLimit);
    endwin();
    active = false;
}

void CursesTerminal::Impl::send(std::string_view bytes) {
    if (!bytes.empty() && !io.write(bytes)) quit = true;  // the terminal went away
}

void CursesTerminal::Impl::readLayout() {
    if (const auto size = io.windowSize()) {
        if (size->rows != LINES || size->cols != COLS) resizeterm(size->rows, size->cols);
    }
    layout = TerminalLayout::forWindow(LINES, COLS);
}

void CursesTerminal::Impl::draw() {
    if (layout.tooSmall) {
        if (!noticeShown) send(writer->notice(windowTooSmallNotice, COLS));
        noticeShown = true;
        repaintNeeded = true;
        return;
    }
    if (!haveWanted) return;
    if (repaintNeeded) {
        send(writer->repaint(wanted, layout, LINES, COLS, greyPalette));
        repaintNeeded = false;
        noticeShown = false;
    } else {
        send(writer->update(wanted, layout, LINES, COLS, greyPalette));
    }
}

void CursesTerminal::Impl::fullRedraw() {
    readLayout();
    repaintNeeded = true;
    noticeShown = false;
    draw();
}

void CursesTerminal::Impl::suspend() {
    handBack();
    io.stopProcess();
    takeOver();                              // continued: the terminal may hold anything now
    if (io.takeSignals().quit) quit = true;  // a resize meanwhile is in this repaint
    draw();
}

void CursesTerminal::Impl::handleSignals() {
    const TerminalIo::Signals s = io.takeSignals();
    if (s.quit) quit = true;
    if (s.suspend && !quit) {
        suspend();
    } else if (s.resize || s.resumed) {
        fullRedraw();
    }
}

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
        case TerminalIo::Read::closed:
            quit = true;
            return;  // the terminal went away
        case TerminalIo::Read::nothing:
            return;
        case TerminalIo::Read::bytes:
            break;
    }
    const KeyDecoder::Duration since = sinceLastByte();
    lastByte = Clock::now();
    deliver(decoder.feed(bytes, since));
}

CursesTerminal::CursesTerminal() : impl_(std::make_unique<Impl>()) {}

CursesTerminal::~CursesTerminal() {
    restore();
    if (impl_->curses != nullptr) delscreen(impl_->curses);
}

void CursesTerminal::present(const Screen& screen) {
    Impl& t = *impl_;
    if (!t.active) return;
    t.wanted = screen;
    t.haveWanted = true;
    t.draw();
}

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
            t.deliver(t.decoder.silence(t.sinceLastByte()));
            if (!t.events.empty() || t.quit) continue;
        }
        switch (t.io.wait(t.decoder.sleepLimit())) {
            case TerminalIo::Wake::input:
                t.readInput();
                break;
            case TerminalIo::Wake::failed:
                t.quit = true;  // rather end than spin
                break;
            case TerminalIo::Wake::signal:
            case TerminalIo::Wake::timeout:
                break;  // looked at in the next round
        }
    }
}

bool CursesTerminal::inputPending() {
    Impl& t = *impl_;
    // Readable bytes are decoded at once: they may be only part of a sequence or a
    // report that is dropped, and the caller must not skip showing its screen then.
    if (t.events.empty() && !t.quit && t.active && t.io.inputReadable()) t.readInput();
    return !t.events.empty() || t.quit;
}

void CursesTerminal::setGreyPalette(bool on) {
    Impl& t = *impl_;
    if (t.greyPalette == on) return;
    t.greyPalette = on;
    if (t.active) t.draw();  // only the cells in colours 6, 7, 8 and 15 change
}

void CursesTerminal::ringBell() {
    Impl& t = *impl_;
    if (t.active) t.send("\a");
}

void CursesTerminal::restore() {
    Impl& t = *impl_;
    if (t.active) t.handBack();
}

}  // namespace q4
