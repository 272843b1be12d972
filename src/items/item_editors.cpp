#include "items/item_editors.h"

#include <stdexcept>

#include "screen/cp437.h"

namespace q4 {

namespace {

// The Nummer list and the first list beside it sit in the same place in every editor.
ItemListBox listAt(std::string_view labelUtf8, int col, int width) {
    return ItemListBox{{toCp437(labelUtf8), 3, col, 4, col}, width};
}

ItemEditorDescription weaponEditor() {
    ItemEditorDescription d;
    d.category = ItemCategory::weapon;
    d.slots = &CharacterModel::weapons;
    d.row = 3, d.col = 3, d.height = 17, d.width = 63;
    d.title = "Liste";
    d.nameLength = 43;
    d.slotList = listAt("Nummer", 2, 4);
    d.partLists = {listAt("Attribut", 9, 16), listAt("Waffenart", 28, 13),
                   listAt("Special", 44, 14)};
    ItemFlagsCheckList& flags = d.flags.emplace();
    flags.place = {" ", 13, 44, 13, 44};
    flags.items = "Defekt:Verflucht";
    flags.field = &ItemSlot::special;
    flags.flagBits = {weaponBrokenBit, weaponCursedBit};
    d.okControl = 5;
    d.cancelControl = 6;
    return d;
}

// Armour and accessories share one window; only the kind list differs.
ItemEditorDescription wornItemEditor(ItemCategory category, ItemSlots CharacterModel::*slots,
                                     int nameLength, std::string_view kindLabelUtf8) {
    ItemEditorDescription d;
    d.category = category;
    d.slots = slots;
    d.row = 3, d.col = 13, d.height = 17, d.width = 48;
    d.title = "Liste";
    d.nameLength = nameLength;
    d.slotList = listAt("Nummer", 2, 4);
    d.partLists = {listAt("Attribut", 9, 16), listAt(kindLabelUtf8, 28, 16)};
    d.okControl = 4;
    d.cancelControl = 5;
    return d;
}

ItemEditorDescription miscItemEditor() {
    ItemEditorDescription d;
    d.category = ItemCategory::misc;
    d.slots = &CharacterModel::miscItems;
    d.row = 3, d.col = 3, d.height = 17, d.width = 64;
    d.title = "Liste";
    d.nameLength = 30;
    d.slotList = listAt("Nummer", 2, 4);
    d.partLists = {listAt("Gegenstand", 9, 16), listAt("Zauber", 28, 17)};
    d.charges =
        ItemChargesField{{"Anwendungen:", 3, 50, 4, 50}, 3, NumberRange{0, 63, " 63", "  0"}};
    d.okControl = 5;
    d.cancelControl = 6;
    return d;
}

}  // namespace

const ItemEditorDescription& itemEditorDescription(ItemCategory category) {
    static const ItemEditorDescription weapons = weaponEditor();
    static const ItemEditorDescription armour =
        wornItemEditor(ItemCategory::armour, &CharacterModel::armour, 32, "Rüstungsart");
    static const ItemEditorDescription accessories =
        wornItemEditor(ItemCategory::accessory, &CharacterModel::accessories, 25, "Access-art");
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
