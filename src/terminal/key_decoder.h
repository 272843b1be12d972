#pragma once
// Turns the bytes a terminal sends into PC key codes and mouse events.
//
// It owns no clock and no file descriptor: it is given the bytes and the time
// since the previous byte and keeps only what an unfinished sequence needs, so
// every terminal's sequences can be table-tested. It knows the xterm family
// (CSI and SS3 forms, modifier parameters), VT220, rxvt, the Linux console, tmux
// and screen, Esc-prefix Alt, SGR mouse reports (mode 1006, and the old X10 form
// for terminals without it), and UTF-8 text, which becomes code page 437 (what
// that cannot hold is dropped).
// Besides that built-in table it takes the key strings the terminal's own entry
// names (which win where the two disagree), so the keys of consoles with
// sequences of their own work too; and bracketed paste (ESC[200~ text ESC[201~)
// becomes paste events, never keys.
//
// An Esc may begin a sequence, so a lone Esc is reported only after `escapeDelay`
// of silence. The caller sleeps at most `sleepLimit()` and then calls silence().
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal.h"

namespace q4 {

class KeyDecoder {
  public:
    using Duration = std::chrono::milliseconds;
    static constexpr Duration escapeDelay{25};
    static constexpr Duration doubleClickTime{400};
    // A paste whose end marker does not come within this silence is over.
    static constexpr Duration pasteSilence{1000};
    // Pasted text is handed on in pieces of at most this many bytes.
    static constexpr std::size_t pasteChunk = 4096;

    // A key string of the terminal's entry and the PC key it stands for.
    struct KeyString {
        std::string bytes;
        KeyCode key = 0;
    };

    // What bytes from 0x80 on mean. latin1 is for a locale without UTF-8: single
    // bytes are Latin-1, but a complete UTF-8 sequence (a terminal that sends UTF-8
    // all the same) is still read as one character.
    enum class Text { utf8, latin1 };
    explicit KeyDecoder(Text text = Text::utf8) : text_(text) {}
    // With the terminal's key strings. A string that would take away typed text,
    // Enter, Tab, Esc or Ctrl+C (one printable byte or one of those) is left out.
    KeyDecoder(Text text, std::vector<KeyString> terminalKeys);

    // Bytes that arrived `sinceLastByte` after the previous byte. Returns the
    // events they complete; an unfinished sequence is kept for the next call.
    std::vector<InputEvent> feed(std::string_view bytes, Duration sinceLastByte);

    // No byte came for `sinceLastByte`: once that reaches the delay, an unfinished
    // sequence ends (a lone Esc is Esc, Esc + one byte is Alt + that key, anything
    // else unfinished is dropped).
    std::vector<InputEvent> silence(Duration sinceLastByte);

    // How long the caller may wait for more bytes before calling silence():
    // only while a sequence is unfinished; otherwise it may sleep for ever.
    std::optional<Duration> sleepLimit() const;

    bool sequencePending() const { return !pending_.empty() || inPaste_; }

  private:
    enum class Parse { done, needMore };
    Parse parseOne(std::string_view bytes, bool final, std::size_t& used,
                   std::vector<InputEvent>& out);
    Parse parseAfterEscape(std::string_view bytes, bool final, std::size_t& used,
                           std::vector<InputEvent>& out);
    Parse parseCsi(std::string_view bytes, std::size_t& used, std::vector<InputEvent>& out);
    Parse parseSs3(std::string_view bytes, std::size_t& used, std::vector<InputEvent>& out);
    Parse parseSgrMouse(std::string_view bytes, std::size_t& used, std::vector<InputEvent>& out);
    Parse parseX10Mouse(std::string_view bytes, std::size_t& used, std::vector<InputEvent>& out);
    // A text character at the start of `bytes`: its code page 437 code, or -1
    // when it has none (then `used` still covers it).
    Parse parseChar(std::string_view bytes, bool final, std::size_t& used, int& cp437);
    void mouse(int code, int col, int row, bool release, std::vector<InputEvent>& out);
    Parse parseTerminalKey(std::string_view bytes, bool final, std::size_t& used,
                           std::vector<InputEvent>& out) const;
    std::size_t takePaste(std::size_t pos, std::vector<InputEvent>& out);
    void flushPaste(bool all, std::vector<InputEvent>& out);
    void endPasteAfter(Duration silence, std::vector<InputEvent>& out);
    void decode(bool final, std::vector<InputEvent>& out);

    Text text_;
    std::vector<KeyString> terminalKeys_;
    std::string pending_;
    bool inPaste_ = false;
    std::string pasted_;     // raw bytes of the paste not yet handed on
    Duration now_{0};        // time of the last byte, counted from the first call
    Duration silentFor_{0};  // silence already reported since the last byte

    struct Press {
        MouseEvent::Button button = MouseEvent::Button::left;
        int row = 0;
        int col = 0;
        Duration at{0};
        bool valid = false;
    };
    Press lastPress_;
    bool doubleClickArmed_ = false;
};

}  // namespace q4
