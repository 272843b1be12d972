#include "web/browser_keys.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "screen/cp437.h"
#include "screen/utf8.h"

namespace q4::web {

namespace {

struct NamedKey {
    std::string_view name;  // KeyboardEvent.key
    KeyCode code;
};

constexpr std::array namedKeys = {
    NamedKey{"Enter", key::enter},    NamedKey{"Escape", key::escape},
    NamedKey{"Tab", key::tab},        NamedKey{"Backspace", key::backspace},
    NamedKey{"Delete", key::del},     NamedKey{"Insert", key::insert},
    NamedKey{"Home", key::home},      NamedKey{"End", key::end},
    NamedKey{"PageUp", key::pageUp},  NamedKey{"PageDown", key::pageDown},
    NamedKey{"ArrowUp", key::up},     NamedKey{"ArrowDown", key::down},
    NamedKey{"ArrowLeft", key::left}, NamedKey{"ArrowRight", key::right},
    NamedKey{"F1", key::f1},          NamedKey{"F2", key::f2},
    NamedKey{"F3", key::f3},          NamedKey{"F4", key::f4},
    NamedKey{"F5", key::f5},          NamedKey{"F6", key::f6},
    NamedKey{"F7", key::f7},          NamedKey{"F8", key::f8},
    NamedKey{"F9", key::f9},          NamedKey{"F10", key::f10},
    NamedKey{"F11", key::f11},        NamedKey{"F12", key::f12},
};

// The one character of `key`, or nothing when it names a key ("Shift", "Dead").
int singleCharacter(std::string_view key) {
    if (key.empty()) return -1;
    const utf8::Step step = utf8::decodeFirst(key);
    if (step.status != utf8::Step::Status::ok || step.length != key.size()) return -1;
    return static_cast<int>(step.value);
}

// The letter or digit that the key at `code` ("KeyP", "Digit7") carries on a
// US keyboard; 0 for other keys.
std::uint8_t letterOfPlace(std::string_view code) {
    for (std::string_view prefix : {std::string_view("Key"), std::string_view("Digit")}) {
        if (code.size() == prefix.size() + 1 && code.starts_with(prefix)) {
            const char c = code.back();
            const bool letter = prefix == "Key" && c >= 'A' && c <= 'Z';
            const bool digit = prefix == "Digit" && c >= '0' && c <= '9';
            if (letter) return static_cast<std::uint8_t>(c - 'A' + 'a');
            if (digit) return static_cast<std::uint8_t>(c);
        }
    }
    return 0;
}

}  // namespace

KeyCode browserKey(std::string_view key, std::string_view code, int modifiers) {
    const bool altGraph = (modifiers & modifier::altGraph) != 0;
    // Ctrl combinations keep their meaning in the browser (copy, paste, tabs),
    // and so do Cmd's on a Mac; AltGr arrives as Ctrl+Alt on some systems and
    // types a character.
    if (modifiers & modifier::meta) return 0;
    if ((modifiers & modifier::ctrl) && !altGraph) return 0;
    for (const NamedKey& named : namedKeys) {
        if (named.name != key) continue;
        if (named.code == key::tab && (modifiers & modifier::shift)) return key::shiftTab;
        return named.code;
    }
    const int u = singleCharacter(key);
    const int c = u < 0x20 || u == 0x7F ? -1 : unicodeToCp437(static_cast<char32_t>(u));
    if ((modifiers & modifier::alt) && !altGraph) {
        // macOS types a character with Option (Option+P is "π", Option+S
        // "ß"): on a letter's key, anything but a plain letter or digit
        // means the key's place tells which letter Alt was pressed with.
        const std::uint8_t place = letterOfPlace(code);
        const bool plain = c >= 0 && c < 0x80 && std::isalnum(c);
        if (place != 0 && !plain) return altKey(place);
        return c < 0 ? 0 : altKey(static_cast<std::uint8_t>(c));
    }
    return c < 0 ? 0 : typedKey(static_cast<std::uint8_t>(c));
}

std::string pastedText(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const utf8::Step step = utf8::decodeFirst(utf8);
        utf8.remove_prefix(std::min(step.length, utf8.size()));
        if (step.status != utf8::Step::Status::ok) continue;
        if (step.value < 0x20 || step.value == 0x7F) continue;
        const int c = unicodeToCp437(step.value);
        if (c > 0) out += static_cast<char>(c);
    }
    return out;
}

}  // namespace q4::web
