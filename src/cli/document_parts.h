#pragma once
// What the export and the import of the document share: how the catalogue's
// fields become keys, and the value each field has in the document.
#include <string>
#include <string_view>
#include <vector>

#include "cli/json_reader.h"
#include "savegame/field_catalogue.h"

namespace q4::cli {

inline constexpr std::string_view naturalAgeKey = "natuerliches_alter";

// "waffen.art" -> "waffen" and "art".
std::string_view categoryOf(const Field& field);
std::string_view keyInCategory(const Field& field);
// The key of a code's name: "art" -> "art_name".
std::string nameKey(std::string_view key);
bool isWeaponSpecial(const Field& field);
bool slotIsEmpty(const PartyModel& model, int slot);
// The name as the roster shows it, as UTF-8: every byte its code page 437
// glyph, a 0 byte a blank; the 0 bytes that pad the name to 16 are dropped.
std::string nameText(const PartyModel& model, int slot);
// The item fields of a category ("waffen"), in catalogue order; none for
// any other key.
const std::vector<const Field*>& fieldsOfCategory(std::string_view category);
// The document's value of a field that is no item code: a number, a pair,
// the name text, or a flags object.
Json fieldEntry(const Field& field, const PartyModel& model, int slot);

}  // namespace q4::cli
