#include "cli/json_text.h"

#include <algorithm>
#include <cstdio>

#include "cli/document.h"

namespace q4::cli {

namespace {

constexpr int indentWidth = 2;

// DEL as \u007f and C1 (UTF-8 C2 80 .. C2 9F) as \u0080 .. \u009f: inside a
// JSON string, which is the only place these bytes can stand, that is the
// same character.
std::string withoutRawControls(std::string raw) {
    if (std::none_of(raw.begin(), raw.end(), [](char c) { return c == '\x7F' || c == '\xC2'; })) {
        return raw;
    }
    std::string text;
    text.reserve(raw.size() + 16);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        const auto next = i + 1 < raw.size() ? static_cast<unsigned char>(raw[i + 1]) : 0;
        if (c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x",
                          c == 0x7F ? 0x7Fu : static_cast<unsigned>(next));
            text += buffer;
            if (c == 0xC2) ++i;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

}  // namespace

std::string jsonText(const Json& value, int level) {
    std::string raw =
        withoutRawControls(value.dump(indentWidth, ' ', false, Json::error_handler_t::replace));
    if (level == 0) return raw;
    std::string indent(static_cast<std::size_t>(level * indentWidth) + 1, ' ');
    indent[0] = '\n';
    std::string text;
    text.reserve(raw.size() + raw.size() / 4);
    std::size_t from = 0;
    for (std::size_t at; (at = raw.find('\n', from)) != std::string::npos; from = at + 1) {
        text.append(raw, from, at - from);
        text += indent;
    }
    text.append(raw, from, std::string::npos);
    return text;
}

std::string exportText(const PartyModel& model) {
    // The head of the document with an empty list of people, then the people.
    Json head = exportDocument(model, false);
    const Json format = head["format"];
    std::string text;
    text.reserve(12 * 1024 * layout::characterCount);  // about what the people take
    text += "{\n  \"format\": " + jsonText(format, 1) +
            ",\n  \"partei\": " + jsonText(head["partei"], 1) + ",\n  \"personen\": [";
    for (int slot = 1; slot <= layout::characterCount; ++slot) {
        text += slot == 1 ? "\n    " : ",\n    ";
        text += jsonText(exportCharacter(model, slot), 2);
    }
    text += "\n  ]\n}\n";
    return text;
}

}  // namespace q4::cli
