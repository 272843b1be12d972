#include "cli/export_text.h"

#include <charconv>
#include <unordered_map>

#include "cli/document.h"
#include "cli/document_parts.h"
#include "cli/field_names.h"
#include "cli/json_text.h"

namespace q4::cli {

namespace {

constexpr std::size_t indentWidth = 2;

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
    // An object's entry up to its value, on the line of the one before.
    void compactMember(bool first, std::string_view name) {
        if (!first) out_ += ',';
        key(name);
        out_ += ':';
    }
    void number(std::int64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, end);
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

  private:
    void key(std::string_view key) {
        if (isPlainKey(key)) {
            out_ += '"';
            out_ += key;
            out_ += '"';
        } else {
            strings_.append(out_, key);
        }
    }
    static bool isPlainKey(std::string_view key) {
        for (char c : key) {
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
        }
        return true;
    }

    std::string& out_;
    JsonStringWriter strings_;
    // By the address of the table's text, which lives as long as the program.
    std::unordered_map<const std::string*, std::string> literals_;
};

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
        case FieldShape::pair:
            out.text("{");
            for (int e = 0; e < 2; ++e) {
                out.compactMember(e == 0, elementKey(field, e));
                out.number(fieldValue(model, field, slot, e));
            }
            out.text("}");
            return;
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
void writeItemSlot(DocumentWriter& out, std::string_view category, const PartyModel& model,
                   int slot, int item) {
    out.text("{");
    out.compactMember(true, "nummer");
    out.number(item + 1);
    for (const Field* field : fieldsOfCategory(category)) {
        const std::string_view key = keyInCategory(*field);
        const std::int64_t value = fieldValue(model, *field, slot, item);
        out.compactMember(false, key);
        out.number(isWeaponSpecial(*field) ? value & slayerBits : value);
        if (field->names != NameTableId::none) {
            out.compactMember(false, nameKey(key));
            out.name(codeName(field->names, value));
        }
        if (isWeaponSpecial(*field)) {
            out.compactMember(false, "defekt");
            out.boolean((value & brokenBit) != 0);
            out.compactMember(false, "verflucht");
            out.boolean((value & cursedBit) != 0);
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

void writePerson(DocumentWriter& out, const PartyModel& model, int slot, std::size_t level) {
    out.text("{");
    out.member(true, level + 1, "platz");
    out.number(slot);
    out.member(false, level + 1, "leer");
    out.boolean(slotIsEmpty(model, slot));
    bool categoryDone[std::size(itemCategoryKeys)] = {};
    for (const Field& field : fieldCatalogue()) {
        if (field.scope != FieldScope::record) continue;
        if (field.shape != FieldShape::itemSlots) {
            out.member(false, level + 1, field.id);
            writeField(out, field, model, slot, level + 1);
            if (field.id == "geburtsjahr") {
                out.member(false, level + 1, naturalAgeKey);
                out.number(naturalAge(model, slot));
            }
            continue;
        }
        // A category's slots stand where its first field is.
        const std::string_view category = categoryOf(field);
        const std::size_t index = categoryIndex(category);
        if (categoryDone[index]) continue;
        categoryDone[index] = true;
        out.member(false, level + 1, category);
        out.text("[");
        for (int item = 0; item < layout::slotsPerCategory; ++item) {
            out.line(item == 0, level + 2);
            writeItemSlot(out, category, model, slot, item);
        }
        out.close(']', level + 1);
    }
    out.close('}', level);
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
        out.line(slot == 1, 2);
        writePerson(out, model, slot, 2);
    }
    out.close(']', 1);
    out.close('}', 0);
    out.text("\n");
    return text;
}

}  // namespace q4::cli
