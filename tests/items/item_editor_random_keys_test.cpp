// Random key sequences through every item editor: whatever the user presses,
// the editor ends, and what it stores is compacted and fits the slots' bytes.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "items/item_editors.h"
#include "savegame/party_model.h"
#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"

namespace q4 {
namespace {

// Ties an editor to the slots it stores into, so that one loop can serve all four.
struct Editor {
    const char* name;
    void (*edit)(const EditorContext&);
    // A pointer to member names the slot array without a character; the test applies it to the new
    // party of each round.
    ItemSlots CharacterModel::*slots;
};

const Editor editors[] = {
    {"weapons", editWeapons, &CharacterModel::weapons},
    {"armour", editArmour, &CharacterModel::armour},
    {"accessories", editAccessories, &CharacterModel::accessories},
    {"misc", editMiscItems, &CharacterModel::miscItems},
};

// Up, down and enter are listed twice, so each makes up 2 of 20 picks on average. Escape is
// absent, so a dialog closes early only through other keys.
const std::array<KeyCode, 20> someKeys = {
    key::tab,      key::shiftTab, key::up,       key::down,      key::down,
    key::up,       key::home,     key::end,      key::pageUp,    key::pageDown,
    key::space,    key::enter,    key::enter,    key::backspace, key::del,
    typedKey('7'), typedKey('-'), typedKey('.'), typedKey('9'),  typedKey('0'),
};

// Nine slots with the filled ones first, codes anywhere in a byte, charges 0..63.
ItemSlots randomSlots(std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> uses(0, 63);
    const int filled = std::uniform_int_distribution<int>(0, 9)(random);
    ItemSlots slots{};
    for (int k = 0; k < 9; ++k) {
        ItemSlot& slot = slots[static_cast<std::size_t>(k)];
        slot.attribute = byte(random) % 140;
        // Slots from index `filled` on get kind 0 but random other values; with `filled` at 0 all
        // are empty, with 9 none is.
        slot.kind = k < filled ? 1 + byte(random) % 40 : 0;
        slot.special = byte(random);
        slot.spell = byte(random) % 80;
        // Not every editor writes the charges, so they must start within the range the test
        // expects at the end.
        slot.charges = uses(random);
    }
    return slots;
}

TEST(ItemEditorRandomKeys, EndAndStoreCompactedSlotsWithinTheirBytes) {
    // One fixed seed drives all editors and rounds, so a failure can be repeated, but only by
    // running the rounds before it too.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::size_t> pick(0, someKeys.size() - 1);
    for (const Editor& editor : editors) {
        SCOPED_TRACE(editor.name);
        for (int round = 0; round < 150; ++round) {
            SCOPED_TRACE(round);
            ScriptedTerminal terminal;
            Toolkit toolkit{terminal};
            PartyModel party;
            ItemSlots& slots = party.character(1).*editor.slots;
            slots = randomSlots(random);
            for (int i = 0; i < 80; ++i) terminal.key(someKeys[pick(random)]);
            terminal.key(key::escape);  // ends the dialog if nothing else did
            // A ScriptExhausted here would mean that the editor still wanted a key after Esc. Keys
            // it did not use go away with the round's own terminal.
            ASSERT_NO_THROW(editor.edit(EditorContext{toolkit, party, 1}));

            // Stays true from the first empty slot on: kinds 3, 0, 5 fail at the third slot, while
            // 3, 5, 0 pass.
            bool seenEmpty = false;
            for (const ItemSlot& slot : slots) {
                if (slot.kind == 0) seenEmpty = true;
                EXPECT_FALSE(seenEmpty && slot.kind != 0) << "a filled slot behind an empty one";
                for (int value : {slot.attribute, slot.kind, slot.special, slot.spell}) {
                    EXPECT_GE(value, 0);
                    EXPECT_LE(value, 255);
                }
                EXPECT_GE(slot.charges, 0);
                EXPECT_LE(slot.charges, 63);
            }
        }
    }
}

}  // namespace
}  // namespace q4
