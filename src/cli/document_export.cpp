// The document from the model: every field under its catalogue identifier,
// with the names the screens show beside codes and flags.
#include <set>
#include <utility>

#include "cli/document.h"
#include "cli/document_parts.h"
#include "cli/field_names.h"
#include "names/natural_age.h"

namespace q4::cli {

const ItemCategoryKey itemCategoryKeys[4] = {
    {"waffen", "Waffen"},
    {"ruestungen", "Rüstungen"},
    {"accessoires", "Accessoires"},
    {"verschiedenes", "Verschiedenes"},
};

namespace {

Json nameOrNull(const std::string& name) {
    return name.empty() ? Json(nullptr) : Json(name);
}

// An object with room for `keys` entries, so that filling it does not grow it
// step by step (an export builds some eight hundred of them).
Json objectFor(std::size_t keys) {
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(keys);
    return object;
}

// Adds a key the object does not have yet, without looking for it first.
void put(Json& object, std::string key, Json value) {
    object.get_ref<Json::object_t&>().emplace_back(std::move(key), std::move(value));
}

// One item slot (0..8) of a category ("waffen") as the document has it.
Json itemSlotOf(std::string_view category, const PartyModel& model, int slot, int item) {
    Json object = objectFor(10);
    put(object, "nummer", item + 1);
    for (const Field* field : fieldsOfCategory(category)) {
        const std::string key(keyInCategory(*field));
        const std::int64_t value = fieldValue(model, *field, slot, item);
        if (isWeaponSpecial(*field)) {
            put(object, key, value & slayerCodeMask);
            put(object, nameKey(key), nameOrNull(codeName(field->names, value)));
            put(object, "defekt", (value & weaponBrokenBit) != 0);
            put(object, "verflucht", (value & weaponCursedBit) != 0);
        } else {
            put(object, key, value);
            if (field->names != NameTableId::none) {
                put(object, nameKey(key), nameOrNull(codeName(field->names, value)));
            }
        }
    }
    return object;
}

Json characterOf(const PartyModel& model, int slot) {
    Json person = objectFor(40);
    put(person, "platz", slot);
    put(person, "leer", slotIsEmpty(model, slot));
    std::set<std::string_view> categoriesDone;
    for (const Field& field : fieldCatalogue()) {
        if (field.scope != FieldScope::record) continue;
        if (field.shape == FieldShape::itemSlots) {
            const std::string_view category = categoryOf(field);
            if (!categoriesDone.insert(category).second) continue;
            Json items = Json::array();
            for (int item = 0; item < layout::slotsPerCategory; ++item) {
                items.push_back(itemSlotOf(category, model, slot, item));
            }
            put(person, std::string(category), std::move(items));
            continue;
        }
        put(person, std::string(field.id), fieldEntry(field, model, slot));
        if (field.id == "geburtsjahr")
            put(person, std::string(naturalAgeKey), naturalAge(model, slot));
    }
    return person;
}

Json partyOf(const PartyModel& model) {
    Json party = Json::object();
    for (const Field& field : fieldCatalogue()) {
        if (field.scope == FieldScope::party)
            put(party, std::string(field.id), fieldEntry(field, model, 0));
    }
    return party;
}

}  // namespace

std::int64_t naturalAge(const PartyModel& model, int slot) {
    return q4::naturalAge(model.currentYear, model.character(slot).birthYear);
}

Json exportDocument(const PartyModel& model) {
    Json document = Json::object();
    document["format"] = documentFormat;
    document["partei"] = partyOf(model);
    Json people = Json::array();
    for (int slot = 1; slot <= layout::characterCount; ++slot) {
        people.push_back(characterOf(model, slot));
    }
    document["personen"] = std::move(people);
    return document;
}

}  // namespace q4::cli
