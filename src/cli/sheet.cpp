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

std::size_t columns(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string padded(std::string text, std::size_t width) {
    const std::size_t used = columns(text);
    if (used < width) text.append(width - used, ' ');
    return text;
}

// The value right-aligned in `width` columns.
std::string number(std::int64_t value, std::size_t width) {
    char digits[24];
    const auto length =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    std::string text(width > length ? width - length : 0, ' ');
    text.append(digits, length);
    return text;
}

std::int64_t valueOf(const PartyModel& model, std::string_view id, int slot, int element = 0) {
    return fieldValue(model, catalogueField(id), slot, element);
}

// "Talente: a, b, c" wrapped at the line width, continued under the first name.
std::string listLine(std::string_view caption, const std::vector<std::string>& names) {
    const std::string head = "  " + std::string(caption) + ": ";
    const std::size_t indent = columns(head);
    std::string text = head;
    std::size_t used = indent;
    if (names.empty()) return text + "keine\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string piece = names[i] + (i + 1 < names.size() ? "," : "");
        const std::size_t width = columns(piece);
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

std::vector<std::string> heldNames(const PartyModel& model, std::string_view id, int slot) {
    const Field& field = catalogueField(id);
    const std::vector<std::string>& names = flagNames(field, model, slot);
    std::vector<std::string> held;
    for (int e = 0; e < field.count && static_cast<std::size_t>(e) < names.size(); ++e) {
        if (flagHeld(field, fieldValue(model, field, slot, e))) {
            held.push_back(names[static_cast<std::size_t>(e)]);
        }
    }
    return held;
}

std::string nameOfSlot(const PartyModel& model, int slot) {
    std::string cp437;
    for (std::uint8_t b : model.character(slot).name) {
        if (b == 0) break;
        cp437 += static_cast<char>(b);
    }
    while (!cp437.empty() && cp437.back() == ' ') cp437.pop_back();
    return cp437ToUtf8(cp437);
}

// A code with its name in the table's column, or "Code N" when it has none.
std::string codeCell(NameTableId table, std::int64_t code, std::size_t width) {
    if (code == 0) return std::string(width, ' ');
    std::string name = codeName(table, code);
    if (name.empty()) name = "Code " + std::to_string(code);
    return padded(name, width);
}

struct PairRow {
    std::string_view left;
    std::string_view right;  // "" when the row has no resistance
};

constexpr PairRow pairRows[] = {
    {"kraft", "feuer"},   {"intellekt", "kaelte"}, {"persoenlichkeit", "elektrizitaet"},
    {"ausdauer", "gift"}, {"tempo", "energie"},    {"genauigkeit", "magie"},
    {"glueck", ""},       {"stufe", ""},
};

std::string pairCell(const PartyModel& model, std::string_view id, int slot) {
    const Field& field = catalogueField(id);
    return padded(shownLabel(field), 16) + number(fieldValue(model, field, slot, 0), 3) + " /" +
           number(fieldValue(model, field, slot, 1), 4);
}

std::string itemLines(const PartyModel& model, int slot, std::string_view category) {
    const std::vector<const Field*>& fields = fieldsOfCategory(category);
    std::string text;
    // The kind decides whether a slot holds something; for misc items it comes first.
    const Field* kind = nullptr;
    for (const Field* field : fields) {
        if (field->id.ends_with(".art") || field->id.ends_with(".gegenstand")) kind = field;
    }
    for (int item = 0; item < layout::slotsPerCategory; ++item) {
        if (kind == nullptr || fieldValue(model, *kind, slot, item) == 0) continue;
        std::string line = "    " + number(item + 1, 1) + "  ";
        for (const Field* field : fields) {
            const std::int64_t value = fieldValue(model, *field, slot, item);
            if (field->names == NameTableId::none) {
                line += shownLabel(*field) + " " + std::to_string(value);
            } else if (field->names == NameTableId::weaponSpecials) {
                line += codeCell(field->names, value & slayerBits, 16);
                if (value & brokenBit) line += " Defekt";
                if (value & cursedBit) line += " Verflucht";
            } else {
                // The longest names: 16 letters, spell effects 17.
                const std::size_t width = field->names == NameTableId::spellEffects ? 18 : 17;
                line += codeCell(field->names, value, width);
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text.empty() ? "    keine\n" : text;
}

}  // namespace

std::string partySheet(const PartyModel& model) {
    std::string text = "Partei\n";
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
    const std::string title = "Person " + std::to_string(slot) + ": ";
    if (model.character(slot).name[0] == 0) return title + "(leer)\n";
    const std::string klasse = "Klasse " + std::to_string(valueOf(model, "klasse", slot));
    std::string text =
        padded(title + nameOfSlot(model, slot), lineWidth - columns(klasse)) + klasse + "\n";
    for (const PairRow& row : pairRows) {
        std::string line = "  " + padded(pairCell(model, row.left, slot), 36);
        if (!row.right.empty()) line += pairCell(model, row.right, slot);
        while (line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    text += "  zusätzliche Rüstungsklasse " +
            std::to_string(valueOf(model, "ruestungsklasse", slot)) + "   Trefferpunkte " +
            std::to_string(valueOf(model, "trefferpunkte", slot)) + "   Spruchpunkte " +
            std::to_string(valueOf(model, "spruchpunkte", slot)) + "\n";
    text += "  natürliches Alter " + std::to_string(naturalAge(model, slot)) +
            "   unnatürliches Alter " +
            std::to_string(valueOf(model, "unnatuerliches_alter", slot)) + "   Geburtsjahr " +
            std::to_string(valueOf(model, "geburtsjahr", slot)) + "\n";
    text += listLine("Talente", heldNames(model, "talente", slot));
    if (flagNames(catalogueField("sprueche"), model, slot).empty()) {
        text += "  Sprüche: keine (die Klasse zaubert nicht)\n";
    } else {
        text += listLine("Sprüche", heldNames(model, "sprueche", slot));
    }
    for (const ItemCategoryKey& category : itemCategoryKeys) {
        text += "  " + std::string(category.label) + "\n" + itemLines(model, slot, category.key);
    }
    return text;
}

}  // namespace q4::cli
