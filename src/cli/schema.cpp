/*
 * Builds the JSON Schema that describes a saved game as a document. documentSchema joins partyOf
 * and personOf, which go through the field catalogue and turn each field into a subschema with
 * valueOf or, for item slots, itemSlotOf. Ranges, labels and names come from the catalogue and the
 * name tables, so they are not repeated here; names become regular expressions through nameOf.
 * Objects of the document are closed with additionalProperties false, so a key that the export
 * writes must also be listed here.
 */
#include "cli/schema.h"

#include <set>

#include "cli/document.h"
#include "cli/document_parts.h"
#include "cli/field_names.h"
#include "names/natural_age.h"
#include "screen/cp437.h"

namespace q4::cli {

namespace {

constexpr std::int64_t int16Lowest = -32768;
constexpr std::int64_t int16Highest = 32767;
constexpr const char* readOnlyText = "nur zum Lesen: nur der Wert der Datei wird angenommen";

// Both bounds are inclusive.
Json numberIn(std::int64_t lowest, std::int64_t highest) {
    return Json::object({{"type", "number"}, {"minimum", lowest}, {"maximum", highest}});
}

Json numberIn(const FieldRange& range) {
    return numberIn(range.lowest, range.highest);
}

// A regular expression for one name as import matches it: the exact
// spelling or the same letters in other case, trailing blanks allowed.
std::string namePattern(const std::string& utf8) {
    // One CP437 byte as UTF-8, which may take several bytes; the pattern is made of these
    // characters.
    const auto glyph = [](std::uint8_t c) {
        return cp437ToUtf8(std::string(1, static_cast<char>(c)));
    };
    std::string pattern;
    // Goes over the CP437 form because there one byte is one character, which the case table can
    // look up.
    for (char byte : toCp437Shown(utf8)) {
        const auto c = static_cast<std::uint8_t>(byte);
        std::uint8_t other = cp437ToUpper(c);
        // Reached with other == c when the character is its own capital: then the first other
        // character with that capital is its partner. So "a" gives [aA] and "A" gives [Aa], while
        // a digit finds no partner and stays single. The counter is an int, as a uint8_t would
        // never reach 256.
        for (int lower = 0; lower < 256 && other == c; ++lower) {
            if (lower != c && cp437ToUpper(static_cast<std::uint8_t>(lower)) == c)
                other = static_cast<std::uint8_t>(lower);
        }
        if (other != c) {
            pattern += '[';
            pattern += glyph(c);
            pattern += glyph(other);
            pattern += ']';
        } else {
            // Characters with a meaning in a regular expression are escaped, so "+1" becomes \+1.
            // Letters in brackets need no such check.
            if (std::string_view("\\^$.|?*+()[]{}/-").find(byte) != std::string_view::npos)
                pattern += '\\';
            pattern += glyph(c);
        }
    }
    return pattern;
}

// A schema pattern matches anywhere in a string, hence the anchors; the parentheses make them hold
// for every alternative. The names "A1" and "B" give ^([Aa]1|[Bb]) *$. The set keeps the
// alternatives sorted and free of duplicates, so the output is the same on every run.
Json nameOf(const std::set<std::string>& names) {
    std::string pattern = "^(";
    bool first = true;
    for (const std::string& name : names) {
        if (!first) pattern += "|";
        pattern += namePattern(name);
        first = false;
    }
    pattern += ") *$";
    return Json::object({{"type", "string"}, {"pattern", pattern}});
}

// Starts at code 1, so 0 contributes no name; itemSlotOf admits it as a number. A name shared by
// several codes appears once.
std::set<std::string> codeNames(NameTableId table) {
    std::set<std::string> names;
    for (int code = 1; code <= lastNamedCode(table); ++code) names.insert(codeName(table, code));
    return names;
}

// The names of a flag list; for spells those of every class, as the schema
// cannot see the class.
std::set<std::string> flagNameSet(const Field& field) {
    std::set<std::string> names;
    PartyModel model;
    // The model is only scratch data to ask flagNames with. Spells are collected for all 256 class
    // codes and merged; any other list does not depend on the class and is complete after the
    // first round.
    for (int classCode = 0; classCode < 256; ++classCode) {
        model.character(1).classCode = classCode;
        for (const std::string& name : flagNames(field, model, 1)) names.insert(name);
        if (field.names != NameTableId::spellsOfClass) break;
    }
    return names;
}

// A flag field is an object with the list of names, the list of values, or both, since neither is
// required. The values must be complete: with a count of 8, exactly 8 numbers of 0 or 1.
Json flagsOf(const Field& field) {
    Json names = Json::object({{"type", "array"}, {"items", nameOf(flagNameSet(field))}});
    if (field.names == NameTableId::spellsOfClass) {
        // The list built above is copied into the anyOf before the assignment replaces it, so null
        // becomes an alternative to it.
        names = Json::object({{"anyOf", Json::array({Json::object({{"type", "null"}}), names})},
                              {"description", "null für eine Klasse ohne Sprüche"}});
    }
    Json values = Json::object({{"type", "array"},
                                {"items", numberIn(0, 1)},
                                {"minItems", field.count},
                                {"maxItems", field.count}});
    return Json::object({{"type", "object"},
                         {"additionalProperties", false},
                         {"properties", Json::object({{"namen", names}, {"werte", values}})}});
}

// The elements share the field's range, and none is required, so a document may give just one of
// them.
Json pairOf(const Field& field) {
    Json properties = Json::object();
    for (int e = 0; e < field.count; ++e) properties[elementKey(field, e)] = numberIn(field.range);
    return Json::object(
        {{"type", "object"}, {"additionalProperties", false}, {"properties", properties}});
}

// Adds the field's label as description, unless the label is empty or the schema already has a
// description.
Json described(Json schema, const Field& field) {
    const std::string label = shownLabel(field);
    if (!label.empty() && !schema.contains("description")) schema["description"] = label;
    return schema;
}

Json valueOf(const Field& field) {
    // A field that is not written gets the read-only note in place of its label, and its range
    // still tells what an export can hold.
    if (!field.written) {
        Json schema = field.shape == FieldShape::text ? Json::object({{"type", "string"}})
                                                      : numberIn(field.range);
        schema["description"] = readOnlyText;
        return schema;
    }
    switch (field.shape) {
        case FieldShape::pair:
            return described(pairOf(field), field);
        case FieldShape::flags:
            return described(flagsOf(field), field);
        // Item slots of a person do not come here: personOf handles them before it calls valueOf.
        default:
            return described(numberIn(field.range), field);
    }
}

// One schema serves the whole category: its catalogue fields become the properties of one entry.
// An entry states its slot in "nummer", the only required key, so a document can list just some
// slots and just some of their fields.
Json itemSlotOf(std::string_view category) {
    Json properties =
        Json::object({{"nummer", Json::object({{"type", "integer"},
                                               {"minimum", 1},
                                               {"maximum", layout::slotsPerCategory}})}});
    for (const Field* field : fieldsOfCategory(category)) {
        const std::string key(keyInCategory(*field));
        if (field->names == NameTableId::none) {
            properties[key] = described(numberIn(field->range), *field);
            continue;
        }
        const Json names = nameOf(codeNames(field->names));
        const Json none = Json::object({{"type", "null"}});
        // A code can be given as number, null or name. The number ends at the lower of the field's
        // range and the last named code: a range up to 255 with 60 named codes allows 0 to 60.
        // std::min is given its type because both arguments must have the same one.
        properties[key] = described(
            Json::object({{"anyOf", Json::array({numberIn(0, std::min<std::int64_t>(
                                                                 field->range.highest,
                                                                 lastNamedCode(field->names))),
                                                 none, names})}}),
            *field);
        // The same code once more under a second key, here only as name or null.
        properties[nameKey(key)] = Json::object({{"anyOf", Json::array({none, names})}});
        // These two keys appear only in the category that contains this field.
        if (isWeaponSpecial(*field)) {
            properties["defekt"] = Json::object({{"type", "boolean"}});
            properties["verflucht"] = Json::object({{"type", "boolean"}});
        }
    }
    return Json::object({{"type", "array"},
                         {"maxItems", layout::slotsPerCategory},
                         {"items", Json::object({{"type", "object"},
                                                 {"required", Json::array({"nummer"})},
                                                 {"additionalProperties", false},
                                                 {"properties", properties}})}});
}

// Properties follow the order of the catalogue, as ordered_json keeps insertion order. Only
// "platz" is required, because it tells which roster slot the entry is for.
Json personOf() {
    Json properties = Json::object(
        {{"platz",
          Json::object({{"type", "integer"}, {"minimum", 1}, {"maximum", layout::characterCount}})},
         {"leer", Json::object({{"type", "boolean"}, {"description", readOnlyText}})}});
    for (const Field& field : fieldCatalogue()) {
        if (field.scope != FieldScope::record) continue;
        if (field.shape == FieldShape::itemSlots) {
            const std::string category(categoryOf(field));
            // Several fields can share a category. The first one met builds the schema for all of
            // them, and the others find it present and are skipped.
            if (!properties.contains(category)) properties[category] = itemSlotOf(category);
            continue;
        }
        properties[std::string(field.id)] = valueOf(field);
        if (field.id == "geburtsjahr") {
            // Derived from two years, so an empty slot's export holds ages
            // like 1180; import takes a new age only within the dialog's range.
            Json age = numberIn(int16Lowest, int16Highest);
            age["description"] = "aktuelles Jahr minus Geburtsjahr (16 Bit); ein neues Alter " +
                                 std::to_string(naturalAgeLowest) + " bis " +
                                 std::to_string(naturalAgeHighest) + " setzt das Geburtsjahr";
            // The age has no catalogue entry of its own. Without this property the closed object
            // would refuse a document that carries it.
            properties[std::string(naturalAgeKey)] = age;
        }
    }
    return Json::object({{"type", "object"},
                         {"required", Json::array({"platz"})},
                         {"additionalProperties", false},
                         {"properties", properties}});
}

// No key is required here, so a document may hold only the party values it wants to change.
Json partyOf() {
    Json properties = Json::object();
    for (const Field& field : fieldCatalogue()) {
        if (field.scope == FieldScope::party) properties[std::string(field.id)] = valueOf(field);
    }
    return Json::object(
        {{"type", "object"}, {"additionalProperties", false}, {"properties", properties}});
}

}  // namespace

// Only "format" is required, and its value is fixed, so a document of another format fails at
// once. Party and persons may both be absent.
Json documentSchema() {
    return Json::object(
        {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
         {"title", "q4edit: ein Spielstand von Quorvandel IV als JSON-Dokument"},
         {"description",
          "Von q4edit export geschrieben, von q4edit import gelesen; q4edit schema gibt dieses "
          "Schema aus. Beschreibung: saved-game-json.md. Ein Wert, den die Datei schon hat, wird "
          "immer angenommen, auch außerhalb der Bereiche hier."},
         {"type", "object"},
         {"required", Json::array({"format"})},
         {"additionalProperties", false},
         {"properties",
          Json::object({{"format", Json::object({{"const", documentFormat}})},
                        {"partei", partyOf()},
                        {"personen", Json::object({{"type", "array"},
                                                   {"maxItems", layout::characterCount},
                                                   {"items", personOf()}})}})}});
}

}  // namespace q4::cli
