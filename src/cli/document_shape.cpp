/*
 * Walks the field catalogue and reports a party model to a DocumentSink as one nested run of
 * events. writeDocument opens the document, writes the party's fields and then calls writePerson
 * for each character slot; both hand plain fields to writeFieldValue, while item slots go through
 * writeItemSlot. The order of keys follows the catalogue, so moving a field there moves it in the
 * document. Lists that depend on the catalogue alone are built on first use and kept in function
 * statics. Each begin call needs its matching end, as the sink closes just the innermost
 * container.
 */
#include "cli/document_shape.h"

#include "cli/document.h"
#include "cli/document_parts.h"
#include "cli/field_names.h"

namespace q4::cli {

namespace {

// A null under "namen" means there are no names for this slot, as with a class without spells; an
// empty array means there are names but no named element is held.
void writeFlags(const Field& field, const PartyModel& model, int slot, DocumentSink& out) {
    const std::vector<std::string>& names = flagNames(field, model, slot);
    out.beginObject(Layout::spread);
    out.key("namen");
    if (names.empty()) {
        out.null();
    } else {
        out.beginArray(Layout::oneLine);
        // Both limits count: the list of names may be shorter than field.count, and elements
        // beyond it show up under "werte" alone.
        for (int e = 0; e < field.count && static_cast<std::size_t>(e) < names.size(); ++e) {
            if (isHeld(fieldValue(model, field, slot, e), field.held))
                out.tableText(names[static_cast<std::size_t>(e)]);
        }
        out.end();
    }
    out.key("werte");
    out.beginArray(Layout::oneLine);
    // Every value is written, held or not, so that the place in this array is the element number.
    // With three named elements of which one is held, "namen" has one entry and "werte" still has
    // three.
    for (int e = 0; e < field.count; ++e) out.number(fieldValue(model, field, slot, e));
    out.end();
    out.end();
}

// The entries of a category's item slots after "nummer", with their keys
// made once: an export writes some seven hundred slots.
struct SlotEntry {
    // Kept in a static list, so the field pointed to must live as long as the program.
    const Field* field;
    std::string key;      // "art"
    std::string nameKey;  // "art_name", or "" when the codes have no names
};

std::vector<SlotEntry> slotEntriesOf(std::string_view category) {
    std::vector<SlotEntry> entries;
    for (const Field* field : fieldsOfCategory(category)) {
        const std::string key(keyInCategory(*field));
        entries.push_back({field, key, field->names == NameTableId::none ? "" : nameKey(key)});
    }
    return entries;
}

const std::vector<SlotEntry>& slotEntries(std::string_view category) {
    static const std::vector<SlotEntry> entries[] = {
        slotEntriesOf(itemCategoryKeys[0].key), slotEntriesOf(itemCategoryKeys[1].key),
        slotEntriesOf(itemCategoryKeys[2].key), slotEntriesOf(itemCategoryKeys[3].key)};
    // Another category fails to compile here until it gets its own row above.
    static_assert(std::size(entries) == std::size(itemCategoryKeys));
    // The search leaves out the last category, which is the fallback: a key equal to none of the
    // others gets its entries. Callers must therefore pass a key of itemCategoryKeys.
    for (std::size_t i = 0; i + 1 < std::size(itemCategoryKeys); ++i) {
        if (itemCategoryKeys[i].key == category) return entries[i];
    }
    return entries[std::size(itemCategoryKeys) - 1];
}

// item counts from 0 but "nummer" from 1, so item 0 is written as 1.
void writeItemSlot(std::string_view category, const PartyModel& model, int slot, int item,
                   DocumentSink& out) {
    out.beginObject(Layout::oneLine);
    out.key("nummer");
    out.number(item + 1);
    for (const SlotEntry& entry : slotEntries(category)) {
        const Field& field = *entry.field;
        const std::int64_t value = fieldValue(model, field, slot, item);
        const bool special = isWeaponSpecial(field);
        out.key(entry.key);
        // A weapon special holds the slayer code and two flags in one number. Only the code goes
        // out here; the flags follow as "defekt" and "verflucht".
        out.number(special ? value & slayerCodeMask : value);
        if (!entry.nameKey.empty()) {
            out.key(entry.nameKey);
            // codeName masks weapon specials itself, so the raw value will do. It returns a
            // reference into static storage, which tableText needs because a sink may remember the
            // address.
            out.tableText(codeName(field.names, value));
        }
        if (special) {
            out.key("defekt");
            out.boolean((value & weaponBrokenBit) != 0);
            out.key("verflucht");
            out.boolean((value & weaponCursedBit) != 0);
        }
    }
    out.end();
}

// A person's keys after "platz" and "leer", in order: a field, the natural
// age after the birth year, or a category's slots where its first field is.
struct PersonEntry {
    enum class Kind { field, naturalAge, itemSlots };
    Kind kind;
    const Field* field;
    std::string_view key;
};

std::vector<PersonEntry> personEntriesOfCatalogue() {
    std::vector<PersonEntry> entries;
    for (const Field& field : fieldCatalogue()) {
        if (field.scope != FieldScope::record) continue;
        if (field.shape != FieldShape::itemSlots) {
            entries.push_back({PersonEntry::Kind::field, &field, field.id});
            if (field.id == "geburtsjahr")
                entries.push_back({PersonEntry::Kind::naturalAge, &field, naturalAgeKey});
            continue;
        }
        const std::string_view category = categoryOf(field);
        bool done = false;
        // A category may have several fields but gets one array, so only the first one met adds an
        // entry. With its fields at catalogue places 5, 6 and 9, the array stands at place 5 and
        // the other two add nothing.
        for (const PersonEntry& entry : entries) done = done || entry.key == category;
        if (!done) entries.push_back({PersonEntry::Kind::itemSlots, &field, category});
    }
    return entries;
}

void writePerson(const PartyModel& model, int slot, DocumentSink& out) {
    static const std::vector<PersonEntry> entries = personEntriesOfCatalogue();
    out.beginObject(Layout::spread);
    out.key("platz");
    out.number(slot);
    out.key("leer");
    // An empty slot is only marked: its other keys follow as for a filled one, so every person
    // object has the same keys.
    out.boolean(slotIsEmpty(model, slot));
    for (const PersonEntry& entry : entries) {
        out.key(entry.key);
        switch (entry.kind) {
            case PersonEntry::Kind::field:
                writeFieldValue(*entry.field, model, slot, out);
                break;
            case PersonEntry::Kind::naturalAge:
                out.number(naturalAge(model, slot));
                break;
            case PersonEntry::Kind::itemSlots:
                out.beginArray(Layout::spread);
                for (int item = 0; item < layout::slotsPerCategory; ++item)
                    writeItemSlot(entry.key, model, slot, item, out);
                out.end();
                break;
        }
    }
    out.end();
}

}  // namespace

void writeFieldValue(const Field& field, const PartyModel& model, int slot, DocumentSink& out) {
    switch (field.shape) {
        case FieldShape::pair:
            out.beginObject(Layout::oneLine);
            for (int e = 0; e < field.count; ++e) {
                out.key(elementKey(field, e));
                out.number(fieldValue(model, field, slot, e));
            }
            out.end();
            return;
        case FieldShape::text:
            out.text(nameText(model, slot));
            return;
        case FieldShape::flags:
            writeFlags(field, model, slot, out);
            return;
        case FieldShape::single:
        case FieldShape::counter:
        case FieldShape::itemSlots:
            break;
    }
    // Single values and counters are element 0. An itemSlots field would give just its first slot
    // here, which is why writePerson sends those to writeItemSlot.
    out.number(fieldValue(model, field, slot, 0));
}

void writeDocument(const PartyModel& model, DocumentSink& out) {
    out.beginObject(Layout::spread);
    out.key("format");
    out.text(documentFormat);
    out.key("partei");
    out.beginObject(Layout::spread);
    for (const Field& field : fieldCatalogue()) {
        if (field.scope != FieldScope::party) continue;
        out.key(field.id);
        // Party fields belong to no character, so they are read with slot 0; the persons below
        // count from 1.
        writeFieldValue(field, model, 0, out);
    }
    out.end();
    out.key("personen");
    out.beginArray(Layout::spread);
    for (int slot = 1; slot <= layout::characterCount; ++slot) writePerson(model, slot, out);
    out.end();
    out.end();
}

}  // namespace q4::cli
