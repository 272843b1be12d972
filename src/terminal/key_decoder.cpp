#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <span>

#include "screen/cp437.h"
#include "screen/key_codes.h"
#include "screen/utf8.h"

namespace q4 {
namespace {

constexpr char esc = 0x1B;
// A sequence longer than this is garbage (or a report we never asked for).
constexpr std::size_t longestSequence = 48;

struct LetterKey {
    char final;
    KeyCode key;
};

// CSI <params> letter: xterm, VT220, tmux and screen; lower-case a..d are
// rxvt's shifted arrows.
constexpr LetterKey csiLetterKeys[] = {
    {'A', key::up},  {'B', key::down},     {'C', key::right}, {'D', key::left},  {'H', key::home},
    {'F', key::end}, {'Z', key::shiftTab}, {'P', key::f1},    {'Q', key::f2},    {'R', key::f3},
    {'S', key::f4},  {'a', key::up},       {'b', key::down},  {'c', key::right}, {'d', key::left},
};

// SS3 letter: application cursor keys, PF1..PF4, the keypad in application mode,
// rxvt's Ctrl+arrows (a..d).
constexpr LetterKey ss3Keys[] = {
    {'A', key::up},    {'B', key::down}, {'C', key::right}, {'D', key::left},  {'H', key::home},
    {'F', key::end},   {'P', key::f1},   {'Q', key::f2},    {'R', key::f3},    {'S', key::f4},
    {'M', key::enter}, {'a', key::up},   {'b', key::down},  {'c', key::right}, {'d', key::left},
    {'j', 0x372A},     {'k', 0x4E2B},    {'l', 0x332C},     {'m', 0x4A2D},     {'n', 0x532E},
    {'o', 0xE02F},     {'p', 0x5230},    {'q', 0x4F31},     {'r', 0x5032},     {'s', 0x5133},
    {'t', 0x4B34},     {'u', 0x4C35},    {'v', 0x4D36},     {'w', 0x4737},     {'x', 0x4838},
    {'y', 0x4939},     {'X', 0x0D3D},
};

struct NumberKey {
    int number;
    KeyCode key;
};

// CSI n ~ (VT220, xterm, Linux console, tmux, screen), CSI n $ / ^ / @ (rxvt
// with Shift / Ctrl / both); 7 and 8 are rxvt's Home and End, 11..15 rxvt's F1..F5.
constexpr NumberKey numberedKeys[] = {
    {1, key::home},     {2, key::insert}, {3, key::del},  {4, key::end},  {5, key::pageUp},
    {6, key::pageDown}, {7, key::home},   {8, key::end},  {11, key::f1},  {12, key::f2},
    {13, key::f3},      {14, key::f4},    {15, key::f5},  {17, key::f6},  {18, key::f7},
    {19, key::f8},      {20, key::f9},    {21, key::f10}, {23, key::f11}, {24, key::f12},
};

KeyCode lookUp(char final, std::span<const LetterKey> table) {
    const auto it = std::find_if(table.begin(), table.end(),
                                 [final](const LetterKey& k) { return k.final == final; });
    return it == table.end() ? 0 : it->key;
}

KeyCode lookUp(int number) {
    for (const NumberKey& k : numberedKeys) {
        if (k.number == number) return k.key;
    }
    return 0;
}

// Ctrl+A .. Ctrl+Z report the letter's scan code with character codes 1 .. 26.
KeyCode controlKey(std::uint8_t byte) {
    if (byte >= 1 && byte <= 26) {
        return static_cast<KeyCode>((scanCodeOf(static_cast<std::uint8_t>('a' + byte - 1)) << 8) |
                                    byte);
    }
    return byte;
}

// The key of one text character typed with or without Alt.
KeyCode charKey(int cp437, bool alt) {
    const auto c = static_cast<std::uint8_t>(cp437);
    if (alt && altKey(c) != 0) return altKey(c);
    return typedKey(c);
}

void emitKey(std::vector<InputEvent>& out, KeyCode k) {
    if (k != 0) out.push_back(InputEvent::ofKey(k));
}

// Parameters of a control sequence: numbers separated by ';' (sub-parameters
// after ':' are ignored); an empty parameter is 0.
std::vector<int> parameters(std::string_view text) {
    std::vector<int> values(1, 0);
    bool inSub = false;
    for (char c : text) {
        if (c == ';') {
            values.push_back(0);
            inSub = false;
        } else if (c == ':') {
            inSub = true;
        } else if (c >= '0' && c <= '9' && !inSub) {
            values.back() = std::min(values.back() * 10 + (c - '0'), 100000);
        }
    }
    return values;
}

// A key reported as a character code plus modifiers (xterm modifyOtherKeys,
// CSI 27;m;c~, and the fixterms/kitty form CSI c;m u).
KeyCode keyOfCharacter(int code, int modifiers) {
    const int mods = std::max(modifiers - 1, 0);
    const bool shift = mods & 1;
    const bool alt = mods & 2;
    const bool ctrl = mods & 4;
    switch (code) {
        case 9:
            return shift ? key::shiftTab : key::tab;
        case 13:
            return key::enter;
        case 27:
            return key::escape;
        case 8:
        case 127:
            return key::backspace;
        default:
            break;
    }
    const int c = unicodeToCp437(static_cast<char32_t>(code));
    if (c < 0x20) return 0;
    if (ctrl && c >= 'a' && c <= 'z') return controlKey(static_cast<std::uint8_t>(c - 'a' + 1));
    if (ctrl && c >= 'A' && c <= 'Z') return controlKey(static_cast<std::uint8_t>(c - 'A' + 1));
    return charKey(c, alt);
}

bool isFinalByte(char c) {
    return (c >= 0x40 && c <= 0x7E) || c == '$';
}

constexpr std::string_view pasteStart = "\x1b[200~";
constexpr std::string_view pasteEnd = "\x1b[201~";

// Bytes whose meaning no terminal entry may change: typed text, and alone the
// keys every dialog relies on.
bool takesTerminalKey(std::string_view bytes) {
    if (bytes.empty()) return false;
    const auto first = static_cast<std::uint8_t>(bytes[0]);
    if (first >= 0x20 && first <= 0x7E) return false;
    if (bytes.size() > 1) return true;
    return first != 0x0D && first != 0x0A && first != 0x09 && first != esc && first != 0x03;
}

}  // namespace

KeyDecoder::KeyDecoder(Text text, std::vector<KeyString> terminalKeys) : text_(text) {
    for (KeyString& k : terminalKeys) {
        if (k.key != 0 && takesTerminalKey(k.bytes)) terminalKeys_.push_back(std::move(k));
    }
}

std::vector<InputEvent> KeyDecoder::feed(std::string_view bytes, Duration sinceLastByte) {
    std::vector<InputEvent> out;
    endPasteAfter(sinceLastByte, out);
    if (!pending_.empty() && !inPaste_ && sinceLastByte >= escapeDelay) decode(true, out);
    now_ += sinceLastByte;
    silentFor_ = Duration{0};
    pending_.append(bytes);
    decode(false, out);
    return out;
}

std::vector<InputEvent> KeyDecoder::silence(Duration sinceLastByte) {
    std::vector<InputEvent> out;
    silentFor_ = sinceLastByte;
    endPasteAfter(sinceLastByte, out);
    if (!pending_.empty() && !inPaste_ && sinceLastByte >= escapeDelay) decode(true, out);
    return out;
}

std::optional<KeyDecoder::Duration> KeyDecoder::sleepLimit() const {
    if (inPaste_) return std::max(pasteSilence - silentFor_, Duration{0});
    if (pending_.empty()) return std::nullopt;
    return std::max(escapeDelay - silentFor_, Duration{0});
}

void KeyDecoder::decode(bool final, std::vector<InputEvent>& out) {
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        if (inPaste_) {
            pos = takePaste(pos, out);
            if (inPaste_) break;  // the end marker is still to come
            continue;
        }
        const std::string_view rest = std::string_view(pending_).substr(pos);
        if (rest.starts_with(pasteStart)) {
            inPaste_ = true;
            pos += pasteStart.size();
            continue;
        }
        std::size_t used = 0;
        Parse p = parseTerminalKey(rest, final, used, out);
        if (p == Parse::done && used == 0) p = parseOne(rest, final, used, out);
        if (p == Parse::needMore) break;
        pos += used;
    }
    pending_.erase(0, pos);
}

// The longest of the terminal's key strings at the start of `bytes`; `used` 0 when
// none is there (the built-in table decides), needMore while one may still come.
KeyDecoder::Parse KeyDecoder::parseTerminalKey(std::string_view bytes, bool final,
                                               std::size_t& used,
                                               std::vector<InputEvent>& out) const {
    used = 0;
    const KeyString* match = nullptr;
    bool longerMayCome = false;
    for (const KeyString& k : terminalKeys_) {
        if (bytes.starts_with(k.bytes)) {
            if (match == nullptr || k.bytes.size() > match->bytes.size()) match = &k;
        } else if (!final && k.bytes.starts_with(bytes)) {
            longerMayCome = true;
        }
    }
    if (longerMayCome) return Parse::needMore;
    if (match != nullptr) {
        used = match->bytes.size();
        emitKey(out, match->key);
    }
    return Parse::done;
}

// Pasted bytes from `pos` up to the end marker; returns where decoding goes on.
std::size_t KeyDecoder::takePaste(std::size_t pos, std::vector<InputEvent>& out) {
    const std::string_view rest = std::string_view(pending_).substr(pos);
    const std::size_t end = rest.find(pasteEnd);
    if (end != std::string_view::npos) {
        pasted_.append(rest.substr(0, end));
        flushPaste(true, out);
        inPaste_ = false;
        return pos + end + pasteEnd.size();
    }
    // Keep back what may be the start of an end marker split across reads.
    std::size_t keep = 0;
    for (std::size_t n = std::min(rest.size(), pasteEnd.size() - 1); n > 0; --n) {
        if (pasteEnd.starts_with(rest.substr(rest.size() - n))) {
            keep = n;
            break;
        }
    }
    pasted_.append(rest.substr(0, rest.size() - keep));
    if (pasted_.size() >= pasteChunk) flushPaste(false, out);
    return pending_.size() - keep;
}

// Hands on the pasted text as code page 437 without line ends or other control
// bytes; unless `all`, a character cut off at the end waits for its other bytes.
void KeyDecoder::flushPaste(bool all, std::vector<InputEvent>& out) {
    std::string text;
    std::size_t pos = 0;
    while (pos < pasted_.size()) {
        const std::string_view rest = std::string_view(pasted_).substr(pos);
        const auto byte = static_cast<std::uint8_t>(rest[0]);
        if (byte < 0x20 || byte == 0x7F) {
            ++pos;
            continue;
        }
        std::size_t used = 0;
        int c = -1;
        if (parseChar(rest, all, used, c) == Parse::needMore) break;
        if (c >= 0) text += static_cast<char>(c);
        pos += used;
    }
    pasted_.erase(0, pos);
    if (!text.empty()) out.push_back(InputEvent::ofPaste(std::move(text)));
}

// A paste that stays silent this long lost its end marker: what came is the paste,
// and what comes next is typed again.
void KeyDecoder::endPasteAfter(Duration silence, std::vector<InputEvent>& out) {
    if (!inPaste_ || silence < pasteSilence) return;
    pasted_ += pending_;
    pending_.clear();
    flushPaste(true, out);
    pasted_.clear();
    inPaste_ = false;
}

KeyDecoder::Parse KeyDecoder::parseOne(std::string_view bytes, bool final, std::size_t& used,
                                       std::vector<InputEvent>& out) {
    const auto byte = static_cast<std::uint8_t>(bytes[0]);
    used = 1;
    switch (byte) {
        case esc:
            return parseAfterEscape(bytes, final, used, out);
        case 0x0D:  // CR, and CR LF as one Enter
            if (bytes.size() > 1 && bytes[1] == 0x0A) used = 2;
            emitKey(out, key::enter);
            return Parse::done;
        case 0x0A:
            emitKey(out, key::enter);
            return Parse::done;
        case 0x08:
        case 0x7F:
            emitKey(out, key::backspace);
            return Parse::done;
        case 0x09:
            emitKey(out, key::tab);
            return Parse::done;
        case 0x03:  // Ctrl+C, where the terminal does not make it a signal
            out.push_back(InputEvent::ofQuit());
            return Parse::done;
        case 0x00:
            return Parse::done;
        default:
            break;
    }
    if (byte < 0x20) {
        emitKey(out, controlKey(byte));
        return Parse::done;
    }
    int c = -1;
    if (parseChar(bytes, final, used, c) == Parse::needMore) return Parse::needMore;
    if (c >= 0) emitKey(out, typedKey(static_cast<std::uint8_t>(c)));
    return Parse::done;
}

KeyDecoder::Parse KeyDecoder::parseAfterEscape(std::string_view bytes, bool final,
                                               std::size_t& used, std::vector<InputEvent>& out) {
    if (bytes.size() == 1) {
        if (!final) return Parse::needMore;
        emitKey(out, key::escape);
        used = 1;
        return Parse::done;
    }
    const char next = bytes[1];
    if ((next == '[' || next == 'O') && bytes.size() > 2) {
        const Parse p = next == '[' ? parseCsi(bytes, used, out) : parseSs3(bytes, used, out);
        if (p == Parse::needMore && final) {  // cut off: nothing sensible to report
            used = bytes.size();
            return Parse::done;
        }
        return p;
    }
    if (next == esc) {
        // Esc Esc [ ... is Alt + a function key (rxvt): the key without Alt.
        if (bytes.size() == 2 && !final) return Parse::needMore;
        if (bytes.size() > 2 && (bytes[2] == '[' || bytes[2] == 'O')) {
            const Parse p = parseAfterEscape(bytes.substr(1), final, used, out);
            used += 1;
            return p;
        }
        emitKey(out, key::escape);
        used = 1;
        return Parse::done;
    }
    const auto second = static_cast<std::uint8_t>(next);
    if (next == '\t') {  // the Linux console's back-tab (kcbt=\E^I)
        used = 2;
        emitKey(out, key::shiftTab);
        return Parse::done;
    }
    if (second < 0x20 || second == 0x7F) {  // Alt + Enter, Backspace: the plain key
        const Parse p = parseOne(bytes.substr(1), final, used, out);
        used += 1;
        return p;
    }
    if ((next == '[' || next == 'O') && !final) return Parse::needMore;
    int c = -1;
    if (parseChar(bytes.substr(1), final, used, c) == Parse::needMore) return Parse::needMore;
    used += 1;
    if (c >= 0) emitKey(out, charKey(c, true));
    return Parse::done;
}

KeyDecoder::Parse KeyDecoder::parseChar(std::string_view bytes, bool final, std::size_t& used,
                                        int& cp437) {
    const auto byte = static_cast<std::uint8_t>(bytes[0]);
    used = 1;
    if (byte < 0x80) {
        cp437 = byte;
        return Parse::done;
    }
    const utf8::Step step = utf8::decodeFirst(bytes);
    switch (step.status) {
        case utf8::Step::Status::ok:
            cp437 = unicodeToCp437(step.value);
            used = step.length;
            return Parse::done;
        case utf8::Step::Status::incomplete:
            if (!final) return Parse::needMore;
            break;
        case utf8::Step::Status::invalid:
            break;
    }
    if (text_ == Text::latin1) {
        cp437 = unicodeToCp437(byte);
        return Parse::done;
    }
    cp437 = -1;  // dropped: what follows is read afresh
    used = step.status == utf8::Step::Status::incomplete ? bytes.size() : step.length;
    return Parse::done;
}

KeyDecoder::Parse KeyDecoder::parseCsi(std::string_view bytes, std::size_t& used,
                                       std::vector<InputEvent>& out) {
    // bytes: ESC [ ...
    if (bytes[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
        if (bytes.size() < 4) return Parse::needMore;
        used = 4;
        if (bytes[3] >= 'A' && bytes[3] <= 'E') {
            emitKey(out, static_cast<KeyCode>(key::f1 + ((bytes[3] - 'A') << 8)));
        }
        return Parse::done;
    }
    if (bytes[2] == '<') return parseSgrMouse(bytes, used, out);
    if (bytes[2] == 'M') return parseX10Mouse(bytes, used, out);

    std::size_t i = 2;
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
    const std::string_view params = bytes.substr(2, i - 2);
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F && bytes[i] != '$') ++i;
    if (i >= bytes.size()) {
        if (i < longestSequence) return Parse::needMore;
        used = i;
        return Parse::done;
    }
    const char final = bytes[i];
    if (!isFinalByte(final)) {  // broken off by another byte: drop what came so far
        used = i;
        return Parse::done;
    }
    used = i + 1;
    if (!params.empty() && params[0] >= 0x3C) return Parse::done;  // a report, not a key
    const std::vector<int> p = parameters(params);
    const int modifiers = p.size() > 1 ? p[1] : 1;
    switch (final) {
        case '~':
        case '$':
        case '^':
        case '@':
            if (p[0] == 27 && p.size() >= 3) {
                emitKey(out, keyOfCharacter(p[2], p[1]));
            } else {
                emitKey(out, lookUp(p[0]));
            }
            return Parse::done;
        case 'u':
            emitKey(out, keyOfCharacter(p[0], modifiers));
            return Parse::done;
        default:
            emitKey(out, lookUp(final, csiLetterKeys));
            return Parse::done;
    }
}

KeyDecoder::Parse KeyDecoder::parseSs3(std::string_view bytes, std::size_t& used,
                                       std::vector<InputEvent>& out) {
    // bytes: ESC O [modifier digits] letter
    std::size_t i = 2;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    if (i >= bytes.size()) {
        if (i < longestSequence) return Parse::needMore;
        used = i;
        return Parse::done;
    }
    if (!isFinalByte(bytes[i])) {
        used = i;
        return Parse::done;
    }
    used = i + 1;
    emitKey(out, lookUp(bytes[i], ss3Keys));
    return Parse::done;
}

KeyDecoder::Parse KeyDecoder::parseSgrMouse(std::string_view bytes, std::size_t& used,
                                            std::vector<InputEvent>& out) {
    // bytes: ESC [ < button ; column ; row (M press | m release)
    std::size_t i = 3;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    if (i >= bytes.size()) {
        if (i < longestSequence) return Parse::needMore;
        used = i;
        return Parse::done;
    }
    const char final = bytes[i];
    used = (final == 'M' || final == 'm') ? i + 1 : i;
    const std::vector<int> p = parameters(bytes.substr(3, i - 3));
    if ((final == 'M' || final == 'm') && p.size() == 3) mouse(p[0], p[1], p[2], final == 'm', out);
    return Parse::done;
}

KeyDecoder::Parse KeyDecoder::parseX10Mouse(std::string_view bytes, std::size_t& used,
                                            std::vector<InputEvent>& out) {
    // bytes: ESC [ M button+32 column+32 row+32 (terminals without mode 1006)
    if (bytes.size() < 6) return Parse::needMore;
    used = 6;
    const auto value = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]) - 32; };
    const int code = value(3);
    const bool release = (code & 3) == 3 && !(code & 64);
    mouse(release ? (code & ~3) | 3 : code, value(4), value(5), release, out);
    return Parse::done;
}

void KeyDecoder::mouse(int code, int col, int row, bool release, std::vector<InputEvent>& out) {
    using Button = MouseEvent::Button;
    using Action = MouseEvent::Action;
    if (code & 32) return;  // motion: nothing in the dialogs follows a dragged mouse
    if (code & 64) {
        if (release || (code & 3) > 1) return;  // wheel left/right: no use here
        out.push_back(InputEvent::ofMouse(
            {row, col, (code & 3) == 0 ? Button::wheelUp : Button::wheelDown, Action::press}));
        return;
    }
    constexpr std::array<Button, 3> buttons = {Button::left, Button::middle, Button::right};
    const Button button = (code & 3) == 3 ? lastPress_.button : buttons[code & 3];
    if (release) {
        out.push_back(InputEvent::ofMouse({row, col, button, Action::release}));
        if (doubleClickArmed_) {
            out.push_back(InputEvent::ofMouse({row, col, button, Action::doubleClick}));
            doubleClickArmed_ = false;
        }
        return;
    }
    const bool second = lastPress_.valid && lastPress_.button == button && lastPress_.row == row &&
                        lastPress_.col == col && now_ - lastPress_.at <= doubleClickTime;
    out.push_back(InputEvent::ofMouse({row, col, button, Action::press}));
    doubleClickArmed_ = second;
    // After a double click the next press starts afresh, so a third click is single.
    lastPress_ = {button, row, col, now_, !second};
}

}  // namespace q4
