/*
 * Lays out the party and single characters as fixed-column text. Values are read from the model
 * through catalogue fields, and the helpers append labels, numbers and names to one growing
 * string. Padding and wrapping count characters rather than bytes, because the German labels hold
 * umlauts that take two bytes in UTF-8. Catalogue lookups and labels are kept in static variables
 * after first use, so the catalogue has to stay in place and unchanged while the program runs.
 */
#include "cli/sheet.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "cli/document.h"
#include "cli/document_parts.h"
#include "cli/field_names.h"
#include "savegame/field_catalogue.h"
#include "screen/cp437.h"

namespace q4::cli {

namespace {

constexpr std::size_t lineWidth = 80;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one column per
// code point: "Schlüssel" has 10 bytes and 9 columns.
std::size_t columns(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The sheets are written piece by piece into one text; each piece is
// appended, so that a sheet does not cost a string per cell.
void appendPadded(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    const std::size_t used = columns(text);
    // Text that is already wider is kept whole, so the cells after it move right instead of losing
    // letters.
    if (used < width) out.append(width - used, ' ');
}

std::string padded(std::string text, std::size_t width) {
    const std::size_t used = columns(text);
    if (used < width) text.append(width - used, ' ');
    return text;
}

// The value right-aligned in `width` columns.
void appendNumber(std::string& out, std::int64_t value, std::size_t width = 0) {
    // A 64-bit value needs at most 20 characters, sign included, so to_chars always has room and
    // its result needs no error check.
    char digits[24];
    const auto length =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (width > length) out.append(width - length, ' ');
    out.append(digits, length);
}

void trimBlanks(std::string& out) {
    while (!out.empty() && out.back() == ' ') out.pop_back();
}

// Looks the id up on each call, which suits the few party values; characterSheet keeps its fields
// in static references instead. Party fields are read with slot 0.
std::int64_t valueOf(const PartyModel& model, std::string_view id, int slot, int element = 0) {
    return fieldValue(model, catalogueField(id), slot, element);
}

// A field's label as the screens show it, worked out once per field.
const std::string& labelOf(const Field& field) {
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> all;
        for (const Field& each : fieldCatalogue()) all.push_back(shownLabel(each));
        return all;
    }();
    // The index comes from the field's address, so the field must be an element of the catalogue
    // itself. A copy would give a meaningless index.
    return labels[static_cast<std::size_t>(&field - fieldCatalogue().data())];
}

// "Talente: a, b, c" wrapped at the line width, continued under the first name.
std::string listLine(std::string_view caption, const std::vector<std::string>& names) {
    const std::string head = "  " + std::string(caption) + ": ";
    const std::size_t indent = columns(head);
    std::string text = head;
    // Tracks the columns used on the current line. For "Talente" the head is 11 columns wide, and
    // continuation lines are indented by the same 11.
    std::size_t used = indent;
    if (names.empty()) return text + "keine\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The comma belongs to the piece, so it is counted in the width and cannot end up alone on
        // the next line.
        const std::string piece = names[i] + (i + 1 < names.size() ? "," : "");
        const std::size_t width = columns(piece);
        // The 1 is the blank before the piece: at column 70 a piece of 9 still fits (80), one of
        // 10 wraps (81). The first test places a piece on an empty line even if it is too wide, so
        // no blank line arises.
        if (used > indent && used + 1 + width > lineWidth) {
            text += '\n';
            text.append(indent, ' ');
            used = indent;
        } else if (used > indent) {
            text += ' ';
            ++used;
        }
        text += piece;
        used += width;
    }
    return text + "\n";
}

std::vector<std::string> heldNames(const PartyModel& model, const Field& field, int slot) {
    const std::vector<std::string>& names = flagNames(field, model, slot);
    std::vector<std::string> held;
    // Stops at the shorter of the field's elements and its names, so an element without a name is
    // left out. The names can depend on the slot, and an empty list gives an empty result.
    for (int e = 0; e < field.count && static_cast<std::size_t>(e) < names.size(); ++e) {
        if (isHeld(fieldValue(model, field, slot, e), field.held)) {
            held.push_back(names[static_cast<std::size_t>(e)]);
        }
    }
    return held;
}

std::vector<std::string> heldNames(const PartyModel& model, std::string_view id, int slot) {
    return heldNames(model, catalogueField(id), slot);
}

std::string nameOfSlot(const PartyModel& model, int slot) {
    std::string name = nameText(model, slot);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// A code with its name in the table's column, or "Code N" when it has none.
void appendCodeCell(std::string& out, NameTableId table, std::int64_t code, std::size_t width) {
    // Code 0 becomes a blank cell of full width, which keeps the columns to its right aligned.
    if (code == 0) {
        out.append(width, ' ');
        return;
    }
    const std::string& name = codeName(table, code);
    if (!name.empty()) {
        appendPadded(out, name, width);
        return;
    }
    const std::size_t start = out.size();
    out += "Code ";
    appendNumber(out, code);
    // Bytes may stand for columns here because "Code N" is pure ASCII. Code 300 in a width of 17
    // takes 8 columns and gets 9 blanks.
    if (out.size() - start < width) out.append(width - (out.size() - start), ' ');
}

struct PairRow {
    std::string_view left;
    std::string_view right;  // "" when the row has no resistance
};

// Catalogue ids in printing order, left cell and right cell of each line.
constexpr PairRow pairRows[] = {
    {"kraft", "feuer"},   {"intellekt", "kaelte"}, {"persoenlichkeit", "elektrizitaet"},
    {"ausdauer", "gift"}, {"tempo", "energie"},    {"genauigkeit", "magie"},
    {"glueck", ""},       {"stufe", ""},
};

// The cell is 16 + 3 + 2 + 4 = 25 columns wide as long as label and numbers fit. Values 15 and 20
// print after the label as " 15 /  20"; they are elements 0 and 1 of the field.
void appendPairCell(std::string& out, const PartyModel& model, const Field& field, int slot) {
    appendPadded(out, labelOf(field), 16);
    appendNumber(out, fieldValue(model, field, slot, 0), 3);
    out += " /";
    appendNumber(out, fieldValue(model, field, slot, 1), 4);
}

void appendPairRows(std::string& out, const PartyModel& model, int slot) {
    struct Fields {
        const Field* left;
        const Field* right;
    };
    static const std::vector<Fields> rows = [] {
        std::vector<Fields> all;
        for (const PairRow& row : pairRows) {
            all.push_back({&catalogueField(row.left),
                           row.right.empty() ? nullptr : &catalogueField(row.right)});
        }
        return all;
    }();
    for (const Fields& row : rows) {
        out += "  ";
        const std::size_t cell = out.size();
        appendPairCell(out, model, *row.left, slot);
        // Measured from the start of the cell, since the string already holds the earlier lines. A
        // left cell of 25 columns gets 11 blanks, so the right cell starts 36 columns after the
        // left one.
        const std::size_t used = columns(std::string_view(out).substr(cell));
        if (used < 36) out.append(36 - used, ' ');
        if (row.right != nullptr) appendPairCell(out, model, *row.right, slot);
        // Removes the filling after the left cell in rows that have no right one.
        trimBlanks(out);
        out += '\n';
    }
}

// The field that decides whether a slot holds something: the kind; for
// misc items it comes first.
const Field* kindOf(const std::vector<const Field*>& fields) {
    const Field* kind = nullptr;
    for (const Field* field : fields) {
        // The dot in the suffix makes it match a whole last part of the id. If several fields
        // match, the last one wins; without a match the result is null and appendItemLines lists
        // nothing.
        if (field->id.ends_with(".art") || field->id.ends_with(".gegenstand")) kind = field;
    }
    return kind;
}

void appendItemLines(std::string& out, const PartyModel& model, int slot,
                     std::string_view category) {
    const std::vector<const Field*>& fields = fieldsOfCategory(category);
    const Field* kind = kindOf(fields);
    const std::size_t start = out.size();
    for (int item = 0; item < layout::slotsPerCategory; ++item) {
        // Empty places are skipped but keep their number: items at 0 and 2 are listed as 1 and 3.
        if (kind == nullptr || fieldValue(model, *kind, slot, item) == 0) continue;
        out += "    ";
        appendNumber(out, item + 1);
        out += "  ";
        for (const Field* field : fields) {
            const std::int64_t value = fieldValue(model, *field, slot, item);
            if (field->names == NameTableId::none) {
                out += labelOf(*field);
                out += ' ';
                appendNumber(out, value);
            } else if (field->names == NameTableId::weaponSpecials) {
                // This value packs a code and two flags. The mask must come off before the name
                // lookup, or a broken or cursed weapon would be looked up under the wrong code.
                // With code 0 the name cell stays blank and the flag words still follow.
                appendCodeCell(out, field->names, value & slayerCodeMask, 16);
                if (value & weaponBrokenBit) out += " Defekt";
                if (value & weaponCursedBit) out += " Verflucht";
            } else {
                // The longest names: 16 letters, spell effects 17.
                const std::size_t width = field->names == NameTableId::spellEffects ? 18 : 17;
                appendCodeCell(out, field->names, value, width);
            }
        }
        trimBlanks(out);
        out += '\n';
    }
    // An unchanged length means that no item was written.
    if (out.size() == start) out += "    keine\n";
}

}  // namespace

std::string partySheet(const PartyModel& model) {
    std::string text = "Partei\n";
    // The first two cells take 18 + 18 = 36 columns, the same as the first cell of the next line,
    // so "Megakredite" stands below "Edelsteine".
    text += "  " + padded("Jahr " + std::to_string(valueOf(model, "aktuelles_jahr", 0)), 18) +
            padded("Gold " + std::to_string(valueOf(model, "gold", 0)), 18) +
            padded("Edelsteine " + std::to_string(valueOf(model, "edelsteine", 0)), 24) + "Essen " +
            std::to_string(valueOf(model, "essen", 0)) + "\n";
    text += "  " +
            padded("Phirnawurzeln " + std::to_string(valueOf(model, "phirnawurzeln", 0)), 36) +
            "Megakredite " + std::to_string(valueOf(model, "megakredite", 0)) + "\n";
    text += listLine("Schlüssel", heldNames(model, "schluessel", 0));
    text += listLine("Gegenstände", heldNames(model, "gegenstaende", 0));
    return text;
}

std::string characterSheet(const PartyModel& model, int slot) {
    std::string text = "Person " + std::to_string(slot) + ": ";
    // A zero first byte of the name marks an empty slot; its other fields are not looked at.
    if (model.character(slot).name[0] == 0) return text + "(leer)\n";
    static const Field& klasse = catalogueField("klasse");
    static const Field& armour = catalogueField("ruestungsklasse");
    static const Field& hitPoints = catalogueField("trefferpunkte");
    static const Field& spellPoints = catalogueField("spruchpunkte");
    static const Field& unnaturalAge = catalogueField("unnatuerliches_alter");
    static const Field& birthYear = catalogueField("geburtsjahr");
    static const Field& skills = catalogueField("talente");
    static const Field& spells = catalogueField("sprueche");
    text.reserve(2048);
    text += nameOfSlot(model, slot);
    const std::int64_t classCode = fieldValue(model, klasse, slot);
    // "Klasse " takes 7 columns, so class 5 needs 8 and the name is filled up to column 72, which
    // ends the line at 80.
    const std::size_t classColumns = 7 + std::to_string(classCode).size();  // "Klasse N"
    const std::size_t used = columns(text);
    if (used < lineWidth - classColumns) text.append(lineWidth - classColumns - used, ' ');
    text += "Klasse ";
    appendNumber(text, classCode);
    text += '\n';
    appendPairRows(text, model, slot);
    text += "  zusätzliche Rüstungsklasse ";
    appendNumber(text, fieldValue(model, armour, slot));
    text += "   Trefferpunkte ";
    appendNumber(text, fieldValue(model, hitPoints, slot));
    text += "   Spruchpunkte ";
    appendNumber(text, fieldValue(model, spellPoints, slot));
    text += "\n  natürliches Alter ";
    appendNumber(text, naturalAge(model, slot));
    text += "   unnatürliches Alter ";
    appendNumber(text, fieldValue(model, unnaturalAge, slot));
    text += "   Geburtsjahr ";
    appendNumber(text, fieldValue(model, birthYear, slot));
    text += '\n';
    text += listLine("Talente", heldNames(model, skills, slot));
    // An empty name list means that the class has no spells at all. A class that has them but a
    // person who holds none reaches listLine, which writes "keine".
    if (flagNames(spells, model, slot).empty()) {
        text += "  Sprüche: keine (die Klasse zaubert nicht)\n";
    } else {
        text += listLine("Sprüche", heldNames(model, spells, slot));
    }
    // Each category gets its heading even when it is empty; appendItemLines then writes "keine"
    // below it.
    for (const ItemCategoryKey& category : itemCategoryKeys) {
        text += "  ";
        text += category.label;
        text += '\n';
        appendItemLines(text, model, slot, category.key);
    }
    return text;
}

}  // namespace q4::cli
