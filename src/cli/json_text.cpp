#include "cli/json_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "cli/document.h"

namespace q4::cli {

namespace {

constexpr std::size_t indentWidth = 2;

// Appends raw with DEL as \u007f and C1 (UTF-8 C2 80 .. C2 9F) as \u0080 .. \u009f: inside a
// JSON string, which is the only place these bytes can stand, that is the
// same character.
void appendWithoutRawControls(std::string& out, std::string_view raw) {
    if (std::none_of(raw.begin(), raw.end(), [](char c) { return c == '\x7F' || c == '\xC2'; })) {
        out += raw;
        return;
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        const auto next = i + 1 < raw.size() ? static_cast<unsigned char>(raw[i + 1]) : 0;
        if (c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x",
                          c == 0x7F ? 0x7Fu : static_cast<unsigned>(next));
            out += buffer;
            if (c == 0xC2) ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
}

// Writes values compactly into one string through one serializer of the
// library: Json::dump would set up a new one (and its buffers) for every
// value, which costs more than the writing for the small values here.
class CompactWriter {
  public:
    explicit CompactWriter(std::string& out)
        : out_(out),
          serializer_(nlohmann::detail::output_adapter<char>(out), ' ',
                      Json::error_handler_t::replace) {}
    void value(const Json& value) { serializer_.dump(value, false, false, 0); }
    // Our keys are plain identifiers, which need no escaping; any other goes
    // through the library.
    void key(const std::string& key) {
        if (std::all_of(key.begin(), key.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            })) {
            out_ += '"';
            out_ += key;
            out_ += '"';
        } else {
            value(Json(key));
        }
    }
    void text(std::string_view text) { out_ += text; }
    void indent(std::size_t level) { out_.append(level * indentWidth, ' '); }

  private:
    std::string& out_;
    nlohmann::detail::serializer<Json> serializer_;
};

// A container of plain values only (a pair, a list of flags, an item slot)
// stands on one line; any other is spread over lines, one entry each.
bool onOneLine(const Json& value) {
    return std::none_of(value.begin(), value.end(),
                        [](const Json& entry) { return entry.is_structured() && !entry.empty(); });
}

void write(CompactWriter& out, const Json& value, std::size_t level) {
    if (!value.is_structured() || value.empty() || onOneLine(value)) {
        out.value(value);
        return;
    }
    const bool object = value.is_object();
    out.text(object ? "{" : "[");
    for (auto entry = value.begin(); entry != value.end(); ++entry) {
        out.text(entry == value.begin() ? "\n" : ",\n");
        out.indent(level + 1);
        if (object) {
            out.key(entry.key());
            out.text(": ");
        }
        write(out, *entry, level + 1);
    }
    out.text("\n");
    out.indent(level);
    out.text(object ? "}" : "]");
}

}  // namespace

std::string jsonText(const Json& value, int level) {
    std::string raw;
    {
        CompactWriter writer(raw);
        write(writer, value, static_cast<std::size_t>(level));
    }
    std::string text;
    appendWithoutRawControls(text, raw);
    return text;
}

JsonStringWriter::JsonStringWriter()
    : serializer_(nlohmann::detail::output_adapter<char>(scratch_), ' ',
                  Json::error_handler_t::replace) {}

void JsonStringWriter::append(std::string& out, std::string_view utf8) {
    scratch_.clear();
    value_.get_ref<std::string&>().assign(utf8);
    serializer_.dump(value_, false, false, 0);
    appendWithoutRawControls(out, scratch_);
}

}  // namespace q4::cli
