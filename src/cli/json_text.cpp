/*
 * Turns JSON values into the text the commands print. jsonText walks a finished value with emit,
 * which replays it as calls on a JsonTextWriter; other code can make the same calls without
 * building a value first. The writer keeps a stack of open containers, and each value passes
 * beforeValue, which settles the comma, line break and indentation before anything is appended.
 * Within an object a key call must precede each value, and each begin needs its end.
 */
#include "cli/json_text.h"

#include <algorithm>
#include <charconv>

#include "screen/utf8.h"

namespace q4::cli {

namespace {

constexpr std::size_t indentWidth = 2;
constexpr char hexDigits[] = "0123456789abcdef";

void appendEscape(std::string& out, unsigned code) {
    out += "\\u00";
    out += hexDigits[(code >> 4) & 0xF];
    out += hexDigits[code & 0xF];
}

// A key of these characters holds nothing to escape, so key() can copy it as it stands. The empty
// key passes too and is written as "".
bool plainKey(std::string_view key) {
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A container of plain values only (a pair, a list of flags, an item slot)
// stands on one line; any other is spread over lines, one entry each.
Layout layoutOf(const Json& value) {
    // An empty container inside counts as a plain value: [1,[]] stays on one line, [1,[2]] is
    // spread. An empty container has no entries to object and gets oneLine.
    return std::none_of(value.begin(), value.end(),
                        [](const Json& entry) { return entry.is_structured() && !entry.empty(); })
               ? Layout::oneLine
               : Layout::spread;
}

void emit(const Json& value, JsonTextWriter& out) {
    switch (value.type()) {
        case Json::value_t::object:
            out.beginObject(layoutOf(value));
            for (const auto& [key, entry] : value.items()) {
                out.key(key);
                emit(entry, out);
            }
            out.end();
            return;
        case Json::value_t::array:
            out.beginArray(layoutOf(value));
            for (const Json& entry : value) emit(entry, out);
            out.end();
            return;
        case Json::value_t::string:
            out.text(value.get_ref<const std::string&>());
            return;
        case Json::value_t::boolean:
            out.boolean(value.get<bool>());
            return;
        case Json::value_t::number_integer:
            out.number(value.get<std::int64_t>());
            return;
        // Kept apart from the signed case, since a value above 9223372036854775807 would turn
        // negative there.
        case Json::value_t::number_unsigned:
            out.unsignedNumber(value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            out.floatNumber(value.get<double>());
            return;
        default:  // null, and binary values, which no document of ours holds
            out.null();
            return;
    }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Where char is signed, a byte from 0x80 on would be negative and be taken for a control
        // character below.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '"' || c == '\\') out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            switch (c) {
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    appendEscape(out, c);  // the other C0 controls and DEL
            }
            ++i;
            continue;
        }
        const utf8::Step step = utf8::decodeFirst(utf8.substr(i));
        if (step.status != utf8::Step::Status::ok) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            // At least one byte is skipped, or a step of length 0 would keep the loop here
            // forever.
            i += std::max<std::size_t>(step.length, 1);
        } else if (step.value <= 0x9F) {
            appendEscape(out, static_cast<unsigned>(step.value));  // C1
            i += step.length;
        } else {
            out.append(utf8.substr(i, step.length));
            i += step.length;
        }
    }
    out += '"';
}

// Holds a reference to the output, which must outlive the writer. A negative level would wrap to a
// huge indentation in the cast.
JsonTextWriter::JsonTextWriter(std::string& out, int level)
    : out_(out), level_(static_cast<std::size_t>(level)) {}

// Does nothing at the top level, so the first line gets no indentation. With level 1 and one
// spread container open, an entry starts after (1 + 1) * 2 = 4 blanks.
void JsonTextWriter::separate() {
    if (frames_.empty()) return;
    Frame& frame = frames_.back();
    if (!frame.first) out_ += ',';
    frame.first = false;
    if (frame.layout == Layout::spread) {
        out_ += '\n';
        out_.append((level_ + frames_.size()) * indentWidth, ' ');
    }
}

void JsonTextWriter::beforeValue() {
    // After a key the comma and indentation are already out, so the value follows directly and
    // only the flag is cleared.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    separate();
}

void JsonTextWriter::begin(char open, Layout layout) {
    // Must run before the push: the separator belongs to the enclosing container, not to the one
    // being opened.
    beforeValue();
    out_ += open;
    frames_.push_back({open == '{' ? '}' : ']', layout, true});
}

void JsonTextWriter::end() {
    // Needs an open container. The frame is copied because pop_back would leave a reference
    // dangling; after the pop the stack size gives the indentation of the closing bracket's line.
    // A spread container without entries closes on the same line, as {} or [].
    const Frame frame = frames_.back();
    frames_.pop_back();
    if (frame.layout == Layout::spread && !frame.first) {
        out_ += '\n';
        out_.append((level_ + frames_.size()) * indentWidth, ' ');
    }
    out_ += frame.close;
}

// Needs an open container, whose layout also decides on the blank after the colon: "a": 1 when
// spread, "a":1 on one line.
void JsonTextWriter::key(std::string_view key) {
    separate();
    if (plainKey(key)) {
        out_ += '"';
        out_ += key;
        out_ += '"';
    } else {
        appendJsonString(out_, key);
    }
    out_ += frames_.back().layout == Layout::spread ? ": " : ":";
    afterKey_ = true;
}

void JsonTextWriter::number(std::int64_t value) {
    beforeValue();
    // The longest value, -9223372036854775808, has 20 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, static_cast<std::size_t>(end - digits));
}

void JsonTextWriter::unsignedNumber(std::uint64_t value) {
    beforeValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, static_cast<std::size_t>(end - digits));
}

void JsonTextWriter::floatNumber(double value) {
    beforeValue();
    // NaN and the infinities, which JSON cannot express, come out as null.
    out_ += Json(value).dump();  // the library's shortest form that reads back the same
}

void JsonTextWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

void JsonTextWriter::null() {
    beforeValue();
    out_ += "null";
}

void JsonTextWriter::text(std::string_view utf8) {
    beforeValue();
    appendJsonString(out_, utf8);
}

void JsonTextWriter::tableText(const std::string& utf8) {
    // Returns before beforeValue, because null() calls it itself; calling it twice would write a
    // second comma.
    if (utf8.empty()) return null();
    beforeValue();
    std::string& literal = literals_[&utf8];
    // A finished literal has at least its two quotes, so an empty one is an entry just created.
    // Each text is escaped once and then copied, which holds only while the string at that address
    // stays unchanged.
    if (literal.empty()) appendJsonString(literal, utf8);
    out_ += literal;
}

std::string jsonText(const Json& value, int level) {
    std::string text;
    JsonTextWriter writer(text, level);
    emit(value, writer);
    return text;
}

}  // namespace q4::cli
