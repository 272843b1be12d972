/*
 * Splits item field ids at their dot, groups the catalogue's item fields by category, and reads
 * the name bytes of a character. The category lists are built once, on first use, and point into
 * the catalogue, so its fields must stay where they are.
 */
#include "cli/document_parts.h"

#include "cli/document.h"
#include "cli/field_names.h"
#include "screen/cp437.h"

namespace q4::cli {

std::string_view categoryOf(const Field& field) {
    return field.id.substr(0, field.id.find('.'));
}

// Without a dot, find gives npos and adding 1 wraps to 0, so the whole id comes back, as it does
// from categoryOf().
std::string_view keyInCategory(const Field& field) {
    return field.id.substr(field.id.find('.') + 1);
}

std::string nameKey(std::string_view key) {
    return std::string(key) + "_name";
}

bool isWeaponSpecial(const Field& field) {
    return field.names == NameTableId::weaponSpecials;
}

bool slotIsEmpty(const PartyModel& model, int slot) {
    return model.character(slot).name[0] == 0;
}

std::string nameText(const PartyModel& model, int slot) {
    const auto& bytes = model.character(slot).name;
    std::size_t length = bytes.size();
    while (length > 0 && bytes[length - 1] == 0) --length;
    std::string cp437;
    for (std::size_t i = 0; i < length; ++i)
        cp437 += bytes[i] == 0 ? ' ' : static_cast<char>(bytes[i]);
    return cp437ToUtf8(cp437);
}

const std::vector<const Field*>& fieldsOfCategory(std::string_view category) {
    static const std::vector<const Field*> none;
    static const auto of = [](std::string_view key) {
        std::vector<const Field*> fields;
        for (const Field& field : fieldCatalogue()) {
            if (field.shape == FieldShape::itemSlots && categoryOf(field) == key) {
                fields.push_back(&field);
            }
        }
        return fields;
    };
    // Must keep the order of `itemCategoryKeys`, since the loop below uses one index for both.
    static const std::vector<const Field*> categories[] = {
        of(itemCategoryKeys[0].key), of(itemCategoryKeys[1].key), of(itemCategoryKeys[2].key),
        of(itemCategoryKeys[3].key)};
    for (std::size_t i = 0; i < std::size(itemCategoryKeys); ++i) {
        if (itemCategoryKeys[i].key == category) return categories[i];
    }
    return none;
}

}  // namespace q4::cli
