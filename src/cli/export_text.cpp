#include "cli/export_text.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "cli/document.h"
#include "cli/document_parts.h"
#include "cli/field_names.h"
#include "cli/json_text.h"

namespace q4::cli {

namespace {

constexpr std::size_t indentWidth = 2;

// Our keys are plain identifiers, which need no escaping; any other goes
// through the library.
void appendKey(std::string& out, std::string_view key, JsonStringWriter& strings) {
    const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (plain) {
        out += '"';
        out += key;
        out += '"';
    } else {
        strings.append(out, key);
    }
}

// A key as text between `before` and `after`.
std::string keyText(std::string_view before, std::string_view key, std::string_view after) {
    JsonStringWriter strings;
    std::string text(before);
    appendKey(text, key, strings);
    text += after;
    return text;
}

// The layout of jsonText: a container of plain values on one line, any
// other one entry per line. Strings go through the library; numbers, keys
// (plain identifiers) and literals need no escaping.
class DocumentWriter {
  public:
    explicit DocumentWriter(std::string& out) : out_(out) {}

    void text(std::string_view text) { out_ += text; }
    // The start of an entry of a container spread over lines.
    void line(bool first, std::size_t level) {
        if (!first) out_ += ',';
        out_ += '\n';
        out_.append(level * indentWidth, ' ');
    }
    // The end of a container spread over lines.
    void close(char bracket, std::size_t level) {
        out_ += '\n';
        out_.append(level * indentWidth, ' ');
        out_ += bracket;
    }
    // An object's entry up to its value, on a line of its own.
    void member(bool first, std::size_t level, std::string_view name) {
        line(first, level);
        key(name);
        out_ += ": ";
    }
    void number(std::int64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, static_cast<std::size_t>(end - digits));
    }
    void boolean(bool value) { out_ += value ? "true" : "false"; }
    void string(std::string_view utf8) { strings_.append(out_, utf8); }
    // A name of the fixed tables (null for none), each made a JSON string once.
    void name(const std::string& name) {
        if (name.empty()) {
            out_ += "null";
            return;
        }
        std::string& literal = literals_[&name];
        if (literal.empty()) strings_.append(literal, name);
        out_ += literal;
    }

    // The name of an item code (null for none), each made a JSON string once.
    void codeName(NameTableId table, std::int64_t code) {
        if (table == NameTableId::weaponSpecials)
            code &= slayerCodeMask;  // the slayer code names it
        std::vector<std::string>& literals = codeLiteralsOf(table);
        if (literals.empty()) literals.resize(static_cast<std::size_t>(lastNamedCode(table)) + 1);
        if (code < 0 || code >= static_cast<std::int64_t>(literals.size())) {
            out_ += "null";  // beyond the table: no name
            return;
        }
        std::string& literal = literals[static_cast<std::size_t>(code)];
        if (literal.empty()) {
            const std::string& text = cli::codeName(table, code);
            if (text.empty()) {
                literal.append("null");
            } else {
                strings_.append(literal, text);
            }
        }
        out_ += literal;
    }

  private:
    void key(std::string_view key) { appendKey(out_, key, strings_); }

    // A few tables, asked for by turns: a list is quicker than a hash map.
    std::vector<std::string>& codeLiteralsOf(NameTableId table) {
        for (auto& [id, literals] : codeLiterals_) {
            if (id == table) return literals;
        }
        return codeLiterals_.emplace_back(table, std::vector<std::string>()).second;
    }

    std::string& out_;
    JsonStringWriter strings_;
    // By the address of the table's text, which lives as long as the program.
    std::unordered_map<const std::string*, std::string> literals_;
    std::vector<std::pair<NameTableId, std::vector<std::string>>> codeLiterals_;
};

// The entries of a category's item slots after "nummer", with their keys
// ready as text: an export writes some seven hundred slots.
struct SlotEntry {
    const Field* field;
    std::string key;      // ,"art":
    std::string nameKey;  // ,"art_name": or "" when the codes have no names
};

std::vector<SlotEntry> slotEntriesOf(std::string_view category) {
    std::vector<SlotEntry> entries;
    for (const Field* field : fieldsOfCategory(category)) {
        const std::string_view key = keyInCategory(*field);
        const bool named = field->names != NameTableId::none;
        entries.push_back(
            {field, keyText(",", key, ":"), named ? keyText(",", nameKey(key), ":") : ""});
    }
    return entries;
}

const std::vector<SlotEntry>& slotEntries(std::size_t category) {
    static const std::vector<SlotEntry> entries[] = {
        slotEntriesOf(itemCategoryKeys[0].key), slotEntriesOf(itemCategoryKeys[1].key),
        slotEntriesOf(itemCategoryKeys[2].key), slotEntriesOf(itemCategoryKeys[3].key)};
    static_assert(std::size(entries) == std::size(itemCategoryKeys));
    return entries[category];
}

void writeFlags(DocumentWriter& out, const Field& field, const PartyModel& model, int slot,
                std::size_t level) {
    const std::vector<std::string>& names = flagNames(field, model, slot);
    // Spread over lines, as its list of values is never empty.
    out.text("{");
    out.member(true, level + 1, "namen");
    if (names.empty()) {
        out.text("null");
    } else {
        out.text("[");
        bool first = true;
        for (int e = 0; e < field.count && static_cast<std::size_t>(e) < names.size(); ++e) {
            if (!flagHeld(field, fieldValue(model, field, slot, e))) continue;
            if (!first) out.text(",");
            out.name(names[static_cast<std::size_t>(e)]);
            first = false;
        }
        out.text("]");
    }
    out.member(false, level + 1, "werte");
    out.text("[");
    for (int e = 0; e < field.count; ++e) {
        if (e > 0) out.text(",");
        out.number(fieldValue(model, field, slot, e));
    }
    out.text("]");
    out.close('}', level);
}

// The value of a field that is no item code, as fieldEntry has it.
void writeField(DocumentWriter& out, const Field& field, const PartyModel& model, int slot,
                std::size_t level) {
    switch (field.shape) {
        case FieldShape::pair: {
            // Every pair has the same two keys.
            static const std::string keys[2] = {keyText("{", elementKey(field, 0), ":"),
                                                keyText(",", elementKey(field, 1), ":")};
            for (int e = 0; e < 2; ++e) {
                out.text(keys[e]);
                out.number(fieldValue(model, field, slot, e));
            }
            out.text("}");
            return;
        }
        case FieldShape::text:
            out.string(nameText(model, slot));
            return;
        case FieldShape::flags:
            writeFlags(out, field, model, slot, level);
            return;
        case FieldShape::single:
        case FieldShape::counter:
        case FieldShape::itemSlots:
            break;
    }
    out.number(fieldValue(model, field, slot, 0));
}

// One item slot on one line, the entries exportDocument gives it.
void writeItemSlot(DocumentWriter& out, std::size_t category, const PartyModel& model, int slot,
                   int item) {
    out.text("{\"nummer\":");
    out.number(item + 1);
    for (const SlotEntry& entry : slotEntries(category)) {
        const Field& field = *entry.field;
        const std::int64_t value = fieldValue(model, field, slot, item);
        const bool special = isWeaponSpecial(field);
        out.text(entry.key);
        out.number(special ? value & slayerCodeMask : value);
        if (!entry.nameKey.empty()) {
            out.text(entry.nameKey);
            out.codeName(field.names, value);
        }
        if (special) {
            out.text(",\"defekt\":");
            out.boolean((value & weaponBrokenBit) != 0);
            out.text(",\"verflucht\":");
            out.boolean((value & weaponCursedBit) != 0);
        }
    }
    out.text("}");
}

std::size_t categoryIndex(std::string_view category) {
    std::size_t index = 0;
    while (index + 1 < std::size(itemCategoryKeys) && itemCategoryKeys[index].key != category) {
        ++index;
    }
    return index;
}

constexpr std::size_t personLevel = 2;  // in "personen" in the document

// A person's entries after "platz" and "leer", in order, each with the text
// that starts it ready: an export writes twenty persons.
struct PersonEntry {
    enum class Kind { field, naturalAge, itemSlots };
    Kind kind;
    const Field* field;    // for itemSlots, the category's first
    std::size_t category;  // for itemSlots, in itemCategoryKeys
    std::string start;     // ,\n      "kraft":
};

std::vector<PersonEntry> personEntriesOfCatalogue() {
    const std::string indent = ",\n" + std::string((personLevel + 1) * indentWidth, ' ');
    const auto start = [&](std::string_view key) { return keyText(indent, key, ": "); };
    std::vector<PersonEntry> entries;
    bool categoryDone[std::size(itemCategoryKeys)] = {};
    for (const Field& field : fieldCatalogue()) {
        if (field.scope != FieldScope::record) continue;
        if (field.shape != FieldShape::itemSlots) {
            entries.push_back({PersonEntry::Kind::field, &field, 0, start(field.id)});
            if (field.id == "geburtsjahr") {
                entries.push_back({PersonEntry::Kind::naturalAge, &field, 0, start(naturalAgeKey)});
            }
            continue;
        }
        // A category's slots stand where its first field is.
        const std::size_t category = categoryIndex(categoryOf(field));
        if (categoryDone[category]) continue;
        categoryDone[category] = true;
        entries.push_back(
            {PersonEntry::Kind::itemSlots, &field, category, start(categoryOf(field))});
    }
    return entries;
}

void writePerson(DocumentWriter& out, const PartyModel& model, int slot) {
    static const std::vector<PersonEntry> entries = personEntriesOfCatalogue();
    out.text("{");
    out.member(true, personLevel + 1, "platz");
    out.number(slot);
    out.member(false, personLevel + 1, "leer");
    out.boolean(slotIsEmpty(model, slot));
    for (const PersonEntry& entry : entries) {
        out.text(entry.start);
        switch (entry.kind) {
            case PersonEntry::Kind::field:
                writeField(out, *entry.field, model, slot, personLevel + 1);
                break;
            case PersonEntry::Kind::naturalAge:
                out.number(naturalAge(model, slot));
                break;
            case PersonEntry::Kind::itemSlots:
                out.text("[");
                for (int item = 0; item < layout::slotsPerCategory; ++item) {
                    out.line(item == 0, personLevel + 2);
                    writeItemSlot(out, entry.category, model, slot, item);
                }
                out.close(']', personLevel + 1);
                break;
        }
    }
    out.close('}', personLevel);
}

void writeParty(DocumentWriter& out, const PartyModel& model, std::size_t level) {
    out.text("{");
    bool first = true;
    for (const Field& field : fieldCatalogue()) {
        if (field.scope != FieldScope::party) continue;
        out.member(first, level + 1, field.id);
        writeField(out, field, model, 0, level + 1);
        first = false;
    }
    out.close('}', level);
}

}  // namespace

std::string exportText(const PartyModel& model) {
    std::string text;
    text.reserve(128 * 1024);  // a full party takes about 105 KiB
    DocumentWriter out(text);
    out.text("{");
    out.member(true, 1, "format");
    out.string(documentFormat);
    out.member(false, 1, "partei");
    writeParty(out, model, 1);
    out.member(false, 1, "personen");
    out.text("[");
    for (int slot = 1; slot <= layout::characterCount; ++slot) {
        out.line(slot == 1, personLevel);
        writePerson(out, model, slot);
    }
    out.close(']', 1);
    out.close('}', 0);
    out.text("\n");
    return text;
}

}  // namespace q4::cli
