/*
 * Declares the item dialogs as data and starts the shared editor on them. Small builders make the
 * single controls, larger ones combine these into one window per category, and
 * itemEditorDescription keeps the results, which the edit functions pass to runItemEditor. List
 * labels and the charges range come from the field catalogue; positions and widths are fixed here.
 * Descriptions hold member pointers instead of slots, so one copy serves whichever character is
 * selected.
 */
#include "items/item_editors.h"

#include <stdexcept>

#include "savegame/field_catalogue.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

// The Nummer list and the first list beside it sit in the same place in every editor.
ItemControlPlace placeAt(std::string_view labelUtf8, int col) {
    return {toCp437(labelUtf8), 3, col, 4, col};
}

ItemSlotList slotList() {
    return {placeAt("Nummer", 2), 4};
}

// The list of name part `part`, labelled as the catalogue labels the codes it sets.
ItemPartList partList(std::string_view fieldId, std::size_t part, int col, int width) {
    // Each name part of the category needs exactly one such list: the editor's constructor throws
    // std::logic_error when a part has none or two.
    return {placeAt(catalogueField(fieldId).label, col), width, part};
}

// The editor recognises a button by its role, not its position, so Ok may be control 5 for weapons
// and control 4 for armour.
ItemButton okButton() {
    return {13, 30, "   ^Ok   ", ButtonRole::ok};
}

ItemButton cancelButton() {
    return {13, 11, " ^Abbruch ", ButtonRole::cancel};
}

// The flags a weapon's special byte holds beside its slayer code.
ItemFlagsCheckList weaponFlags() {
    ItemFlagsCheckList flags;
    flags.place = {" ", 13, 44, 13, 44};
    flags.items = "Defekt:Verflucht";
    flags.field = &ItemSlot::special;
    // Same order as the texts in items: mark bit 0 (Defekt) sets weaponBrokenBit, bit 1
    // (Verflucht) sets weaponCursedBit, so marks 3 sets both.
    flags.flagBits = {weaponBrokenBit, weaponCursedBit};
    return flags;
}

ItemEditorDescription weaponEditor() {
    ItemEditorDescription d;
    d.category = ItemCategory::weapon;
    d.slots = &CharacterModel::weapons;
    d.row = 3, d.col = 3, d.height = 17, d.width = 63;
    d.title = "Liste";
    // The name is padded or cut to this length, so a shorter name overwrites all of a longer one.
    d.nameLength = 43;
    d.controls = {
        slotList(),
        partList("waffen.attribut", 0, 9, 16),
        partList("waffen.art", 1, 28, 13),
        partList("waffen.special", 2, 44, 14),
        okButton(),
        cancelButton(),
        weaponFlags(),
    };
    return d;
}

// Armour and accessories share one window; only the kind list differs.
ItemEditorDescription wornItemEditor(ItemCategory category, ItemSlots CharacterModel::*slots,
                                     int nameLength, std::string_view attributeId,
                                     std::string_view kindId) {
    // Category and slots must belong together: the category picks the name parts, which are then
    // read from and written to these slots.
    ItemEditorDescription d;
    d.category = category;
    d.slots = slots;
    d.row = 3, d.col = 13, d.height = 17, d.width = 48;
    d.title = "Liste";
    d.nameLength = nameLength;
    d.controls = {
        slotList(),     partList(attributeId, 0, 9, 16), partList(kindId, 1, 28, 16), okButton(),
        cancelButton(),
    };
    return d;
}

ItemChargesField chargesField() {
    const Field& charges = catalogueField("verschiedenes.anwendungen");
    // Shared by the field and its range, so the two stay in step.
    constexpr int width = 3;
    return {{toCp437(charges.label), 3, 50, 4, 50},
            width,
            rightAlignedRange(charges.range.lowest, charges.range.highest, width)};
}

ItemEditorDescription miscItemEditor() {
    ItemEditorDescription d;
    d.category = ItemCategory::misc;
    d.slots = &CharacterModel::miscItems;
    d.row = 3, d.col = 3, d.height = 17, d.width = 64;
    d.title = "Liste";
    d.nameLength = 30;
    d.controls = {
        slotList(),
        partList("verschiedenes.gegenstand", 0, 9, 16),
        partList("verschiedenes.zauber", 1, 28, 17),
        chargesField(),
        okButton(),
        cancelButton(),
    };
    return d;
}

}  // namespace

// The first call builds every description, whichever category is asked for; they last until the
// program ends, so the editor can hold a reference.
const ItemEditorDescription& itemEditorDescription(ItemCategory category) {
    static const ItemEditorDescription weapons = weaponEditor();
    static const ItemEditorDescription armour = wornItemEditor(
        ItemCategory::armour, &CharacterModel::armour, 32, "ruestungen.attribut", "ruestungen.art");
    static const ItemEditorDescription accessories =
        wornItemEditor(ItemCategory::accessory, &CharacterModel::accessories, 25,
                       "accessoires.attribut", "accessoires.art");
    static const ItemEditorDescription misc = miscItemEditor();
    switch (category) {
        case ItemCategory::weapon:
            return weapons;
        case ItemCategory::armour:
            return armour;
        case ItemCategory::accessory:
            return accessories;
        case ItemCategory::misc:
            return misc;
    }
    throw std::invalid_argument("unknown item category");
}

// Returns once the dialog is closed; only Ok writes to the character.
void editWeapons(const EditorContext& context) {
    runItemEditor(context, itemEditorDescription(ItemCategory::weapon));
}

void editArmour(const EditorContext& context) {
    runItemEditor(context, itemEditorDescription(ItemCategory::armour));
}

void editAccessories(const EditorContext& context) {
    runItemEditor(context, itemEditorDescription(ItemCategory::accessory));
}

void editMiscItems(const EditorContext& context) {
    runItemEditor(context, itemEditorDescription(ItemCategory::misc));
}

}  // namespace q4
