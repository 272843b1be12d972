#include "terminal/terminal_curses.h"

// terminfo alone: the terminal's escape sequences and key strings come from its
// entry, the modes are set through TerminalIo, and the cells go out through
// ScreenWriter, which keeps pen and cursor between updates. No curses screen or
// window is made: they would cost memory for a window of any size and draw nothing.
#include <term.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/script_io.h"
#include "platform/terminal_io.h"
#include "terminal/colour_map.h"
#include "terminal/cursor_report.h"
#include "terminal/key_decoder.h"
#include "terminal/line_drawing.h"
#include "terminal/screen_writer.h"
#include "terminal/terminal_layout.h"

// <term.h> defines the terminfo names as macros; some clash with ordinary words.
#undef lines
#undef columns
#undef tab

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
// Bracketed paste: pasted text arrives marked, so it is never read as keys. Where
// the entry names its own codes (BE, BD), those go out instead.
constexpr std::string_view bracketedPasteOn = "\x1b[?2004h";
constexpr std::string_view bracketedPasteOff = "\x1b[?2004l";

// Input still arriving when the terminal is handed back (mouse reports in flight)
// is read away until the terminal answers a cursor position request sent last,
// or, on a terminal without that request, until this much quiet (for at most
// drainLimit). The answer is awaited longer: over a slow link it comes a round trip
// later, and an answer that came after the wait would reach the shell as typed
// text. Only a terminal that never answers pays the whole answerLimit.
constexpr std::chrono::milliseconds drainQuiet{3};
constexpr std::chrono::milliseconds drainLimit{100};
constexpr std::chrono::milliseconds answerLimit{1000};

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

// NO_COLOR set and not empty asks for the rendering without colour (reverse video
// and bold), as on a terminal that has none.
colour::Depth colourDepth(bool canSetColours) {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && *noColour != '\0') return colour::Depth::none;
    const int colours = tigetnum("colors");
    if (!canSetColours || colours <= 0 || tigetnum("pairs") <= 0) return colour::Depth::none;
    return colour::depthFor(colours);
}

// The keys whose strings the terminal's entry names.
constexpr std::pair<const char*, KeyCode> namedKeys[] = {
    {"kf1", key::f1},       {"kf2", key::f2},     {"kf3", key::f3},        {"kf4", key::f4},
    {"kf5", key::f5},       {"kf6", key::f6},     {"kf7", key::f7},        {"kf8", key::f8},
    {"kf9", key::f9},       {"kf10", key::f10},   {"kf11", key::f11},      {"kf12", key::f12},
    {"khome", key::home},   {"kend", key::end},   {"kpp", key::pageUp},    {"knp", key::pageDown},
    {"kich1", key::insert}, {"kdch1", key::del},  {"kcbt", key::shiftTab}, {"kent", key::enter},
    {"kcuu1", key::up},     {"kcud1", key::down}, {"kcub1", key::left},    {"kcuf1", key::right},
};

std::vector<KeyDecoder::KeyString> entryKeys() {
    std::vector<KeyDecoder::KeyString> keys;
    for (const auto& [name, code] : namedKeys) {
        std::string bytes = capability(name);
        if (!bytes.empty()) keys.push_back({std::move(bytes), code});
    }
    return keys;
}

TerminalCodes terminalCodes(bool utf8) {
    TerminalCodes codes;
    codes.utf8 = utf8;
    const std::string cup = capability("cup");
    if (cup.empty()) {
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("Der Terminaltyp \"") + (term ? term : "") +
                                 "\" kann den Cursor nicht setzen (Umgebungsvariable TERM).");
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
    codes.depth = colourDepth(codes.foreground && codes.background);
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
    TerminalIo io{0, 1};
    TERMINAL* entry = nullptr;  // the terminfo entry of TERM
    bool active = false;
    bool xtermModes = false;  // mouse reports and Alt as Esc prefix
    bool utf8 = true;
    std::optional<ScreenWriter> writer;
    bool greyPalette = false;
    std::string takeOverCodes;        // alternate screen, keypad as typed, no insert mode
    std::string handBackCodes;        // the modes off, the normal screen back
    std::string cursorReportRequest;  // sent last at exit; its answer ends the drain
    std::string modesOn;              // mouse, Alt, bracketed paste
    std::string modesOff;
    int entryRows = 24;  // the entry's size, for a window that reports none
    int entryCols = 80;

    KeyDecoder decoder;
    Clock::time_point lastByte = Clock::now();
    // The last moment at which the terminal was seen to have sent nothing more.
    Clock::time_point quietUntil = lastByte;
    std::deque<InputEvent> events;
    bool quit = false;
    int quitSignal = 0;

    TerminalLayout layout;
    int rows = 24;  // the window, at most TerminalLayout::largestWindow
    int cols = 80;
    Screen wanted;
    bool haveWanted = false;
    bool repaintNeeded = true;
    bool noticeShown = false;

    Impl();
    ~Impl();
    void takeOver();
    void handBack();
    void send(std::string_view bytes);
    void readLayout();
    void draw();
    void fullRedraw();
    void handleSignals();
    void noteQuit(const TerminalIo::Signals& s);
    void suspend();
    void deliver(const std::vector<InputEvent>& decoded);
    void readInput();
    KeyDecoder::Duration sinceLastByte() const {
        return std::chrono::duration_cast<KeyDecoder::Duration>(Clock::now() - lastByte);
    }
    void lookForQuiet();
    KeyDecoder::Duration knownSilence() const;
};

CursesTerminal::Impl::Impl() {
    utf8 = environmentUsesUtf8();
    if (!io.isTerminal()) {
        throw std::runtime_error("Die Standardein- und -ausgabe sind kein Terminal.");
    }
    int status = 0;
    if (setupterm(nullptr, 1, &status) != 0 || status != 1) {
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("Der Terminaltyp \"") + (term ? term : "") +
                                 "\" ist unbekannt (Umgebungsvariable TERM).");
    }
    entry = cur_term;
    try {
        writer.emplace(terminalCodes(utf8));
    } catch (...) {
        del_curterm(entry);
        throw;
    }
    decoder = KeyDecoder(utf8 ? KeyDecoder::Text::utf8 : KeyDecoder::Text::latin1, entryKeys());
    if (tigetnum("lines") > 0) entryRows = tigetnum("lines");
    if (tigetnum("cols") > 0) entryCols = tigetnum("cols");

    xtermModes = !capability("kmous").empty();
    const std::string pasteOn = capability("BE");
    const std::string pasteOff = capability("BD");
    if (xtermModes) {
        modesOn = std::string(xtermModesOn);
        modesOn += pasteOn.empty() ? bracketedPasteOn : pasteOn;
        modesOff = pasteOff.empty() ? std::string(bracketedPasteOff) : pasteOff;
        modesOff += xtermModesOff;
    } else if (!pasteOn.empty() && !pasteOff.empty()) {
        modesOn = pasteOn;
        modesOff = pasteOff;
    }
    // rmkx: the cursor keys as typed (some shells leave them in application mode).
    takeOverCodes = capability("smcup") + capability("rmkx") + capability("rmir");
    handBackCodes = capability("rmcup") + "\r" + capability("rmkx");
    cursorReportRequest = capability("u7");
    io.setCrashRestoreSequence(modesOff + capability("sgr0") + capability("cnorm") +
                               capability("rmcup"));
    takeOver();
}

CursesTerminal::Impl::~Impl() {
    if (entry != nullptr) del_curterm(entry);
}

// The program's modes, its screen cleared and the window's size read again (it
// may have changed while the terminal was someone else's).
void CursesTerminal::Impl::takeOver() {
    io.enterProgramModes();
    readLayout();
    std::string out = takeOverCodes;
    // The scroll region is the whole window, however large: it outlives the program.
    const auto size = io.windowSize();
    const int windowRows = size ? size->rows : rows;
    if (const std::string csr = capability("csr"); !csr.empty()) {
        if (const char* s = tiparm(csr.c_str(), 0, windowRows - 1)) out += withoutPadding(s);
    }
    out += capability("sgr0");
    if (flag("am")) out += capability("smam");
    out += capability("clear");
    out += modesOn;
    send(out);
    writer->forget();
    writer->cleared();
    active = true;
    repaintNeeded = true;
    noticeShown = false;
}

// Attributes off, mouse and paste off, the screen cleared (for terminals without an
// alternate screen), the cursor on the last line and the terminal's modes as they were.
void CursesTerminal::Impl::handBack() {
    std::string out = writer->leave() + modesOff + capability("clear");
    if (const std::string cup = capability("cup"); !cup.empty()) {
        if (const char* s = tiparm(cup.c_str(), rows - 1, 0)) out += withoutPadding(s);
    }
    out += handBackCodes;
    out += cursorReportRequest;
    send(out);
    if (cursorReportRequest.empty()) {
        io.drainInput(drainQuiet, drainLimit);
    } else {
        CursorReportScanner scanner;
        io.drainInputUntil([&](std::string_view chunk) { return scanner.feed(chunk); },
                           answerLimit);
    }
    io.restoreModes();
    active = false;
}

void CursesTerminal::Impl::send(std::string_view bytes) {
    if (!bytes.empty() && !io.write(bytes)) quit = true;  // the terminal went away
}

// A window larger than any screen needs counts as the largest that is sane: a
// terminal reporting 32,768 rows is drawn the same as one of some hundreds.
void CursesTerminal::Impl::readLayout() {
    const auto size = io.windowSize();
    rows = std::min(size ? size->rows : entryRows, TerminalLayout::largestWindow);
    cols = std::min(size ? size->cols : entryCols, TerminalLayout::largestWindow);
    layout = TerminalLayout::forWindow(rows, cols);
}

void CursesTerminal::Impl::draw() {
    if (layout.tooSmall) {
        if (!noticeShown) send(writer->notice(windowTooSmallNotice, rows, cols));
        noticeShown = true;
        repaintNeeded = true;
        return;
    }
    if (!haveWanted) return;
    if (repaintNeeded) {
        send(writer->repaint(wanted, layout, rows, cols, greyPalette));
        repaintNeeded = false;
        noticeShown = false;
    } else {
        send(writer->update(wanted, layout, rows, cols, greyPalette));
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
    takeOver();                  // continued: the terminal may hold anything now
    noteQuit(io.takeSignals());  // a resize meanwhile is in this repaint
    draw();
}

void CursesTerminal::Impl::handleSignals() {
    const TerminalIo::Signals s = io.takeSignals();
    noteQuit(s);
    if (s.suspend && !quit) {
        suspend();
    } else if (s.resumed) {
        takeOver();  // stopped from outside: the shell may have set its own modes meanwhile
        draw();
    } else if (s.resize) {
        fullRedraw();
    }
}

void CursesTerminal::Impl::noteQuit(const TerminalIo::Signals& s) {
    if (!s.quit) return;
    quit = true;
    quitSignal = s.quitSignal;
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

// Only what was seen counts as the terminal's silence: bytes that arrive stay
// readable until they are read, so "nothing to read" at some moment proves that
// nothing came since the last read. The time between two reads does not: a
// stall of q4edit itself (stopped and continued, or a busy machine) would pass
// for a pause of the terminal and cut a paste or an escape sequence in two.
void CursesTerminal::Impl::lookForQuiet() {
    const Clock::time_point now = Clock::now();
    if (!io.inputReadable()) quietUntil = std::max(quietUntil, now);
}

KeyDecoder::Duration CursesTerminal::Impl::knownSilence() const {
    if (quietUntil <= lastByte) return KeyDecoder::Duration{0};
    return std::chrono::duration_cast<KeyDecoder::Duration>(quietUntil - lastByte);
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
    // Within a sequence the silence before these bytes decides where it ends;
    // between sequences the time is only the clock of double clicks.
    const KeyDecoder::Duration since = decoder.sequencePending() ? knownSilence() : sinceLastByte();
    lastByte = Clock::now();
    deliver(decoder.feed(bytes, since));
}

CursesTerminal::CursesTerminal() : impl_(std::make_unique<Impl>()) {}

CursesTerminal::~CursesTerminal() {
    restore();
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
            // Tell the decoder how long the terminal has been quiet (also after a
            // signal woke us).
            t.lookForQuiet();
            t.deliver(t.decoder.silence(t.knownSilence()));
            if (!t.events.empty() || t.quit) continue;
        }
        const std::optional<KeyDecoder::Duration> limit = t.decoder.sleepLimit();
        const Clock::time_point waitFrom = Clock::now();
        switch (t.io.wait(limit)) {
            case TerminalIo::Wake::input:
                t.readInput();
                break;
            case TerminalIo::Wake::failed:
                t.quit = true;  // rather end than spin
                break;
            case TerminalIo::Wake::timeout:
                // Nothing came for the whole time-out, even if a byte comes now.
                if (limit) t.quietUntil = std::max(t.quietUntil, waitFrom + *limit);
                break;
            case TerminalIo::Wake::signal:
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

int CursesTerminal::quitSignal() {
    Impl& t = *impl_;
    if (t.quitSignal == 0) t.noteQuit(t.io.takeSignals());  // a hang-up after the read failed
    return t.quitSignal;
}

void CursesTerminal::restore() {
    Impl& t = *impl_;
    if (t.active) t.handBack();
}

std::optional<std::vector<KeyDecoder::KeyString>> terminfoKeys(const std::string& term) {
    TERMINAL* const running = set_curterm(nullptr);  // so setupterm reads afresh
    int status = 0;
    std::optional<std::vector<KeyDecoder::KeyString>> keys;
    if (setupterm(term.c_str(), 1, &status) == 0 && status == 1) {
        keys = entryKeys();
        del_curterm(cur_term);
    }
    set_curterm(running);
    return keys;
}

}  // namespace q4
