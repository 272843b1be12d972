#include "cli/json_text.h"

#include <algorithm>
#include <cstdio>
#include <functional>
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

// Writes the entry of an object's key that the value itself does not hold
// (the item slots of a person); false when there is none.
using MissingEntry =
    std::function<bool(CompactWriter& out, const std::string& key, std::size_t level)>;

void write(CompactWriter& out, const Json& value, std::size_t level,
           const MissingEntry& missing = nullptr) {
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
            if (entry->is_null() && missing && missing(out, entry.key(), level + 1)) continue;
        }
        write(out, *entry, level + 1);
    }
    out.text("\n");
    out.indent(level);
    out.text(object ? "}" : "]");
}

// The item slots of a person, each through one object per category that is
// filled again for every slot: the same text as a list of new objects, at a
// fraction of the work.
class ItemSlots {
  public:
    explicit ItemSlots(const PartyModel& model) : model_(model) {}

    bool write(CompactWriter& out, const std::string& key, std::size_t level, int slot) {
        for (std::size_t c = 0; c < std::size(itemCategoryKeys); ++c) {
            if (itemCategoryKeys[c].key != key) continue;
            out.text("[");
            for (int item = 0; item < layout::slotsPerCategory; ++item) {
                out.text(item == 0 ? "\n" : ",\n");
                out.indent(level + 1);
                exportItemSlot(scratch_[c], key, model_, slot, item);
                out.value(scratch_[c]);
            }
            out.text("\n");
            out.indent(level);
            out.text("]");
            return true;
        }
        return false;
    }

  private:
    const PartyModel& model_;
    Json scratch_[std::size(itemCategoryKeys)] = {Json::object(), Json::object(), Json::object(),
                                                  Json::object()};
};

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

std::string exportText(const PartyModel& model) {
    // The head of the document with an empty list of people, then the people.
    const Json head = exportDocument(model, false);
    std::string text;
    text.reserve(6 * 1024 * layout::characterCount);  // about what the people take
    text += "{\n  \"format\": ";
    text += jsonText(head["format"], 1);
    text += ",\n  \"partei\": ";
    text += jsonText(head["partei"], 1);
    text += ",\n  \"personen\": [";
    ItemSlots items(model);
    std::string person;
    for (int slot = 1; slot <= layout::characterCount; ++slot) {
        text += slot == 1 ? "\n    " : ",\n    ";
        person.clear();
        {
            CompactWriter writer(person);
            write(writer, exportCharacter(model, slot, false), 2,
                  [&](CompactWriter& out, const std::string& key, std::size_t level) {
                      return items.write(out, key, level, slot);
                  });
        }
        appendWithoutRawControls(text, person);
    }
    text += "\n  ]\n}\n";
    return text;
}

}  // namespace q4::cli
