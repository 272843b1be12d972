// The item editors driven through a scripted terminal: keys in, model and screen out.
#include "items/item_editors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "item_slots.h"
#include "savegame/party_model.h"
#include "screen/cp437.h"
#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"

namespace q4 {
namespace {

constexpr int hero = 3;  // the selected roster slot

// Gives each test a new model and an empty key script. Keys are queued first; the editor call then
// consumes them and, on Ok, writes into `party`. When the script runs dry, the editor's wait for a
// key throws ScriptExhausted, which the tests use to look at a dialog that is still open.
class ItemEditorTest : public ::testing::Test {
  protected:
    CharacterModel& character() { return party.character(hero); }
    EditorContext context() { return EditorContext{toolkit, party, hero}; }

    // Tab `count` times: from control 1 that focuses control count + 1.
    ScriptedTerminal& tabs(int count) {
        for (int i = 0; i < count; ++i) terminal.key(key::tab);
        return terminal;
    }
    ScriptedTerminal& backTabs(int count) {
        for (int i = 0; i < count; ++i) terminal.key(key::shiftTab);
        return terminal;
    }
    ScriptedTerminal& downs(int count) {
        for (int i = 0; i < count; ++i) terminal.key(key::down);
        return terminal;
    }

    // The screen an editor shows while it waits for the key after `script`, run on
    // a terminal of its own (the fixture's model is not changed: nothing reaches Ok).
    Screen screenWhileWaiting(void (*edit)(const EditorContext&),
                              const std::function<void(ScriptedTerminal&)>& script = {}) {
        ScriptedTerminal waiting;
        Toolkit waitingToolkit{waiting};
        PartyModel copy = party;
        // Without a script the std::function is empty, and calling it would throw
        // std::bad_function_call.
        if (script) script(waiting);
        // The exception is the expected end: it shows that the editor was still open after the
        // last scripted key. A script that closes the dialog would fail this check.
        EXPECT_THROW(edit(EditorContext{waitingToolkit, copy, hero}), ScriptExhausted);
        EXPECT_EQ(copy, party);
        return waiting.lastScreen();
    }

    // `terminal` must stay declared before `toolkit`: members are initialized in declaration
    // order, and the toolkit is built on the terminal.
    ScriptedTerminal terminal;
    Toolkit toolkit{terminal};
    PartyModel party;
};

// Text of a screen at a position relative to a category's editor window, as UTF-8.
std::string windowText(const Screen& screen, ItemCategory category, int row, int col, int length) {
    const ItemEditorDescription& d = itemEditorDescription(category);
    // The length counts screen cells, not bytes: "Drachentöter" takes 12 cells in code page 437
    // but 13 bytes in UTF-8. After the conversion the expected texts can be plain UTF-8 literals.
    return cp437ToUtf8(screen.text(d.row + row, d.col + col, length));
}

// The columns of the name line have fixed widths, for weapons 16 + 13 + 14 = 43 cells. Shorter
// names are padded with blanks, so the expected texts carry these too.
std::string nameLine(const Screen& screen, ItemCategory category) {
    return windowText(screen, category, 2, 5, itemEditorDescription(category).nameLength);
}

// Serves the scripts run by screenWhileWaiting, which drive another terminal than the fixture's;
// tabs() would queue the keys in the wrong one.
ScriptedTerminal& tabsOn(ScriptedTerminal& t, int count) {
    for (int i = 0; i < count; ++i) t.key(key::tab);
    return t;
}

using test::miscItem;
using test::weapon;

// ----- weapons ---------------------------------------------------------------

TEST_F(ItemEditorTest, WeaponWindowShowsLabelsAndTheFirstSlotsNameLine) {
    // Attribute 43, kind 25 and slayer 3 give the three names expected below. Special 3 has
    // neither flag bit set, so both boxes are unmarked.
    character().weapons[0] = weapon(43, 25, 3);
    const Screen shown = screenWhileWaiting(editWeapons);
    const ItemCategory w = ItemCategory::weapon;
    EXPECT_NE(windowText(shown, w, 0, 0, 63).find("Liste"), std::string::npos);
    EXPECT_EQ(nameLine(shown, w), "Stahl           Hammer       Golemquetscher");
    EXPECT_EQ(windowText(shown, w, 3, 2, 6), "Nummer");
    EXPECT_EQ(windowText(shown, w, 3, 9, 8), "Attribut");
    EXPECT_EQ(windowText(shown, w, 3, 28, 9), "Waffenart");
    EXPECT_EQ(windowText(shown, w, 3, 44, 7), "Special");
    EXPECT_EQ(windowText(shown, w, 13, 44, 10), "[ ] Defekt");
    EXPECT_EQ(windowText(shown, w, 14, 44, 13), "[ ] Verflucht");
    EXPECT_EQ(windowText(shown, w, 4, 2, 4), " 1  ");
    // Each list shows the slot's entry among its eight rows.
    EXPECT_EQ(windowText(shown, w, 11, 9, 16), "Stahl           ");
    // The lists fill window rows 4 to 11. Kind 25 appears in the last of them, so this list shows
    // entries 18 to 25.
    EXPECT_EQ(windowText(shown, w, 11, 28, 13), "Hammer       ");
}

TEST_F(ItemEditorTest, WeaponKindAtTheNoneEntryShowsBlankAndIsStoredAsZero) {
    // Kind 35 is the list entry for no weapon, so the middle column stays blank while the
    // attribute's name is still shown.
    character().weapons[0] = weapon(5, 35, 0);
    EXPECT_EQ(nameLine(screenWhileWaiting(editWeapons), ItemCategory::weapon),
              "Flammend.                                  ");
    // The tab order of the weapon dialog is Nummer, Attribut, Waffenart, Special, Ok, Abbruch and
    // the flag check list, so four tabs from control 1 reach Ok.
    tabs(4).key(key::enter);  // Ok
    editWeapons(context());
    // Kind 0 leaves the slot empty; behind no filled slot it keeps its attribute.
    EXPECT_EQ(character().weapons[0], weapon(5, 0, 0));
}

TEST_F(ItemEditorTest, EscAfterChangesInSeveralSlotsLeavesTheWeaponsAsTheyWere) {
    character().weapons[0] = weapon(1, 1, 1);
    character().weapons[1] = weapon(2, 2, 2);
    const CharacterModel before = character();
    // Choosing an entry or a slot leaves the focus in that list, so the next tab count starts
    // there: one back from Attribut reaches Nummer, then two forward reach Waffenart.
    tabs(1).key(key::down).key(key::enter);      // slot 1: another attribute
    backTabs(1).key(key::down).key(key::enter);  // Nummer: slot 2
    tabs(2);
    downs(3).key(key::enter);                    // slot 2: another kind
    backTabs(2).key(key::down).key(key::enter);  // Nummer: slot 3
    tabs(3).key(key::up).key(key::enter);        // slot 3: a slayer
    terminal.key(key::escape);
    editWeapons(context());
    EXPECT_EQ(character(), before);
    // An empty script shows that it was Esc that closed the editor; had an earlier key done so,
    // keys would be left over.
    EXPECT_EQ(terminal.remaining(), 0u);
}

TEST_F(ItemEditorTest, ChoosingAnotherSlotRebuildsTheDialogWithItsNameLine) {
    character().weapons[0] = weapon(43, 25, 3);
    character().weapons[1] = weapon(42, 12, 1);
    const Screen shown = screenWhileWaiting(editWeapons, [](ScriptedTerminal& t) {
        t.key(key::down).key(key::enter);  // Nummer: slot 2
    });
    EXPECT_EQ(nameLine(shown, ItemCategory::weapon), "Silber          Dolch        Drachentöter  ");
}

TEST_F(ItemEditorTest, ChoosingAnEntryUpdatesTheNameLineAndOkStoresIt) {
    character().weapons[0] = weapon(43, 25, 3);
    // These keys run on a copy, so the fixture's weapon still has kind 25 when the same keys are
    // queued again below and finished with Ok.
    const Screen shown = screenWhileWaiting(editWeapons, [](ScriptedTerminal& t) {
        tabsOn(t, 2).key(key::down).key(key::enter);  // Waffenart: 25 Hammer -> 26 Naginata
    });
    EXPECT_EQ(nameLine(shown, ItemCategory::weapon), "Stahl           Naginata     Golemquetscher");

    tabs(2).key(key::down).key(key::enter);
    tabs(2).key(key::enter);  // the focus stayed in Waffenart (control 3): on to Ok (5)
    editWeapons(context());
    EXPECT_EQ(character().weapons[0], weapon(43, 26, 3));
}

TEST_F(ItemEditorTest, MovingInAListUpdatesTheNameLineAtOnceAndKeepsTheListScrolled) {
    character().weapons[0] = weapon(42, 1, 0);  // Silber: the last row of a list showing 35..42
    const Screen shown = screenWhileWaiting(editWeapons, [](ScriptedTerminal& t) {
        // No Enter is pressed: moving alone goes from 42 over 41 and 40 to 39, and the name line
        // already shows 39, Messing. The cursor stays within entries 35 to 42, so the top row
        // remains 35, Magisch.
        tabsOn(t, 1).key(key::up).pause().key(key::up).pause().key(key::up);
    });
    EXPECT_EQ(nameLine(shown, ItemCategory::weapon).substr(0, 16), "Messing         ");
    EXPECT_EQ(windowText(shown, ItemCategory::weapon, 4, 9, 16), "Magisch.        ")
        << "the Attribut list still starts where it did";
}

TEST_F(ItemEditorTest, EveryOpeningStartsOnSlotOne) {
    character().weapons[0] = weapon(43, 25, 3);
    character().weapons[1] = weapon(42, 12, 1);
    terminal.key(key::down).key(key::enter).key(key::escape);
    editWeapons(context());
    // The script is used up, so the second opening draws its first screen and throws at its first
    // wait for a key; the terminal keeps that screen.
    EXPECT_THROW(editWeapons(context()), ScriptExhausted);
    EXPECT_EQ(nameLine(terminal.lastScreen(), ItemCategory::weapon),
              "Stahl           Hammer       Golemquetscher");
}

TEST_F(ItemEditorTest, OkCompactsWeaponsWithTheirAttributesSlayerCodesAndFlags) {
    // Index 0, 2 and 8 are filled. Their slayer codes, k % 6 + 1, are 1, 3 and 3. The empty slots
    // get attributes as well.
    const int kinds[9] = {3, 0, 5, 0, 0, 0, 0, 0, 7};
    for (int k = 0; k < 9; ++k) {
        character().weapons[k] = weapon(10 + k, kinds[k], kinds[k] ? (k % 6) + 1 : 0);
    }
    character().weapons[2].special |= weaponBrokenBit;
    character().weapons[8].special |= weaponBrokenBit | weaponCursedBit;
    tabs(4).key(key::enter);
    editWeapons(context());
    const ItemSlots& w = character().weapons;
    EXPECT_EQ(w[0], weapon(10, 3, 1));
    EXPECT_EQ(w[1], weapon(12, 5, 3 | weaponBrokenBit));
    EXPECT_EQ(w[2], weapon(18, 7, 3 | weaponBrokenBit | weaponCursedBit));
    // Index 3 to 7 held attributes 13 to 17 and still come out blank, because a filled slot stood
    // behind them.
    for (int k = 3; k < 9; ++k) EXPECT_EQ(w[k], ItemSlot{}) << k;
}

TEST_F(ItemEditorTest, DefektAndVerfluchtMarksAreStoredInBitsSevenAndSixAndMoveWithTheSlot) {
    // Slayer 2 must survive the marking: with both flags the special byte becomes 128 + 64 + 2 =
    // 194.
    character().weapons[1] = weapon(20, 3, 2);
    terminal.key(key::down).key(key::enter);                  // Nummer: slot 2
    // Six tabs reach control 7, the check list, whose first row is Defekt. Space toggles the mark
    // there, and the focus is still in the list for the next key down.
    tabs(6).key(key::space).key(key::enter);                  // check list: Defekt
    terminal.key(key::down).key(key::space).key(key::enter);  // Verflucht
    backTabs(2).key(key::enter);                              // Ok
    editWeapons(context());
    // Slot 1 was empty, so the marked weapon moved into it.
    EXPECT_EQ(character().weapons[0], weapon(20, 3, 2 | weaponBrokenBit | weaponCursedBit));
    EXPECT_EQ(character().weapons[1], ItemSlot{});
}

TEST_F(ItemEditorTest, WeaponFlagsOfTheShownSlotCanBeUnmarkedAndOthersAreKept) {
    // 195 is 128 + 64 + 3. Unmarking Defekt must clear only the 128 and leave 67.
    character().weapons[0] = weapon(20, 3, 195);  // both flags, slayer 3
    character().weapons[1] = weapon(21, 4, weaponCursedBit | 5);
    const Screen slotTwo = screenWhileWaiting(editWeapons, [](ScriptedTerminal& t) {
        t.key(key::down).key(key::enter);  // Nummer: slot 2
    });
    EXPECT_EQ(windowText(slotTwo, ItemCategory::weapon, 13, 44, 10), "[ ] Defekt");
    EXPECT_EQ(windowText(slotTwo, ItemCategory::weapon, 14, 44, 13), "[X] Verflucht");

    tabs(6).key(key::space).key(key::enter);  // unmark Defekt of slot 1
    backTabs(2).key(key::enter);
    editWeapons(context());
    EXPECT_EQ(character().weapons[0], weapon(20, 3, weaponCursedBit | 3));
    EXPECT_EQ(character().weapons[1], weapon(21, 4, weaponCursedBit | 5));
}

TEST_F(ItemEditorTest, CodesAboveTheNoneEntryShowBlankAndAreKeptWhenTheSlotIsUntouched) {
    // Attribute 200, kind 40 and slayer 50 all lie past the entries of their lists, so the name
    // line is 43 blanks; the Defekt bit plays no part in it.
    character().weapons[0] = weapon(200, 40, weaponBrokenBit | 50);
    character().weapons[1] = weapon(140, 36, 9);
    EXPECT_EQ(nameLine(screenWhileWaiting(editWeapons), ItemCategory::weapon),
              std::string(43, ' '));
    // Looking at a slot and moving through its lists without choosing keeps its codes.
    terminal.key(key::enter);  // a run ends without a change
    tabs(1).key(key::enter);   // Enter in Attribut, nothing chosen
    terminal.key(key::tab).key(key::tab).key(key::tab).key(key::enter);  // Ok
    editWeapons(context());
    EXPECT_EQ(character().weapons[0], weapon(200, 40, weaponBrokenBit | 50));
    EXPECT_EQ(character().weapons[1], weapon(140, 36, 9));
}

TEST_F(ItemEditorTest, ACodeAboveTheNoneEntryChangesOnlyInTheListTheUserChoseFrom) {
    character().weapons[0] = weapon(200, 40, 50);
    // Home and Enter choose entry 1, so the attribute goes from 200 to 1. Kind 40 and slayer 50
    // have no entry either, but nothing was chosen in their lists.
    tabs(1).key(key::home).key(key::enter);  // Attribut: the first entry
    tabs(3).key(key::enter);                 // Ok
    editWeapons(context());
    EXPECT_EQ(character().weapons[0], weapon(1, 40, 50));
}

// ----- armour and accessories ---------------------------------------------------

TEST_F(ItemEditorTest, ArmourAndAccessoryEditorsWriteOnlyAttributeAndKind) {
    // Index 0 is empty and index 1 filled, so Ok has something to move. The values 99, 98 and 97
    // mark the fields that must stay where they are.
    for (ItemSlots* slots : {&character().armour, &character().accessories}) {
        (*slots)[1].attribute = 7;
        (*slots)[1].kind = 2;
        (*slots)[1].special = 99;  // byte 2 is not theirs
        (*slots)[1].spell = 98;
        (*slots)[1].charges = 97;
    }
    // These two dialogs have no third list, so Ok is control 4 and three tabs reach it.
    tabs(3).key(key::enter);
    editArmour(context());
    tabs(3).key(key::enter);
    editAccessories(context());
    for (const ItemSlots* slots : {&character().armour, &character().accessories}) {
        EXPECT_EQ((*slots)[0].attribute, 7);
        EXPECT_EQ((*slots)[0].kind, 2);
        EXPECT_EQ((*slots)[0].special, 0);  // untouched: it was 0 in slot 1
        EXPECT_EQ((*slots)[1].attribute, 0);
        EXPECT_EQ((*slots)[1].kind, 0);
        EXPECT_EQ((*slots)[1].special, 99);
        EXPECT_EQ((*slots)[1].spell, 98);
        EXPECT_EQ((*slots)[1].charges, 97);
    }
}

TEST_F(ItemEditorTest, ArmourAndAccessoryWindowsShowTheirKindListsAndNameLines) {
    character().armour[0].attribute = 42;
    character().armour[0].kind = 2;
    character().accessories[0].attribute = 44;
    character().accessories[0].kind = 7;
    const Screen armour = screenWhileWaiting(editArmour);
    EXPECT_EQ(nameLine(armour, ItemCategory::armour), "Silber          Schuppen Rüstung");
    EXPECT_EQ(windowText(armour, ItemCategory::armour, 3, 28, 11), "Rüstungsart");
    EXPECT_EQ(windowText(armour, ItemCategory::armour, 4, 28, 16), "Robe            ");
    const Screen accessories = screenWhileWaiting(editAccessories);
    EXPECT_EQ(nameLine(accessories, ItemCategory::accessory), "Gold            Skarabäus");
    EXPECT_EQ(windowText(accessories, ItemCategory::accessory, 3, 28, 10), "Access-art");
    EXPECT_EQ(windowText(accessories, ItemCategory::accessory, 4, 28, 16), "Ring            ");
}

// ----- misc items ---------------------------------------------------------------

TEST_F(ItemEditorTest, MiscWindowShowsTheNameLineAndTheChargesField) {
    character().miscItems[0] = miscItem(9, 35, 12);
    const Screen shown = screenWhileWaiting(editMiscItems);
    EXPECT_EQ(nameLine(shown, ItemCategory::misc), "Flöte        Feuerball        ");
    EXPECT_EQ(windowText(shown, ItemCategory::misc, 3, 9, 10), "Gegenstand");
    EXPECT_EQ(windowText(shown, ItemCategory::misc, 3, 28, 6), "Zauber");
    EXPECT_EQ(windowText(shown, ItemCategory::misc, 3, 50, 12), "Anwendungen:");
    EXPECT_EQ(windowText(shown, ItemCategory::misc, 4, 50, 3), " 12");
}

TEST_F(ItemEditorTest, StoredChargesAboveTheRangeShowUntilTheSlotsFirstRunThenTheLimit) {
    // 100 is above the limit of 63, yet opening the editor does not change it; only the end of the
    // first run brings the shown slot into range.
    character().miscItems[0] = miscItem(1, 1, 100);
    character().miscItems[1] = miscItem(2, 2, 100);  // never shown: kept
    // The 4 characters " 100" do not fit the 3 columns: the leading blank gives way.
    EXPECT_EQ(windowText(screenWhileWaiting(editMiscItems), ItemCategory::misc, 4, 50, 3), "100");
    const Screen afterFirstRun = screenWhileWaiting(
        editMiscItems, [](ScriptedTerminal& t) { t.key(key::enter); });  // Enter in Nummer
    EXPECT_EQ(windowText(afterFirstRun, ItemCategory::misc, 4, 50, 3), " 63");

    terminal.key(key::enter);
    tabs(4).key(key::enter);  // Ok
    editMiscItems(context());
    EXPECT_EQ(character().miscItems[0], miscItem(1, 1, 63));
    EXPECT_EQ(character().miscItems[1], miscItem(2, 2, 100));
}

TEST_F(ItemEditorTest, TypedChargesAreKeptWithinZeroToSixtyThree) {
    character().miscItems[0] = miscItem(1, 1, 5);
    const Screen shown = screenWhileWaiting(editMiscItems, [](ScriptedTerminal& t) {
        tabsOn(t, 3).type("-2").key(key::enter);  // Enter in the field
    });
    EXPECT_EQ(windowText(shown, ItemCategory::misc, 4, 50, 3), "  0");

    // Tab leaves the field with 70 in it and no Enter pressed there; the limit of 63 has to apply
    // on this path too.
    tabs(3).type("70").key(key::tab).key(key::enter);  // straight on to Ok
    editMiscItems(context());
    EXPECT_EQ(character().miscItems[0].charges, 63);
}

TEST_F(ItemEditorTest, TypedFractionsOfChargesAreRoundedHalfToEven) {
    character().miscItems[0] = miscItem(1, 1, 5);
    character().miscItems[1] = miscItem(2, 2, 5);
    // It takes two values to tell the roundings apart: half up would give 3 and 4, cutting off
    // would give 2 and 3, and half to even gives 2 and 4.
    tabs(3).type("2.5").key(key::enter);
    backTabs(3).key(key::down).key(key::enter);  // Nummer: slot 2
    tabs(3).type("3.5").key(key::tab).key(key::enter);
    editMiscItems(context());
    EXPECT_EQ(character().miscItems[0].charges, 2);
    EXPECT_EQ(character().miscItems[1].charges, 4);
}

TEST_F(ItemEditorTest, TypedChargesOfASlotLeftInTheSameRunAreKeptWithinRange) {
    character().miscItems[0] = miscItem(1, 1, 5);
    character().miscItems[1] = miscItem(2, 2, 5);
    tabs(3).type("99");
    // The typed 99 belongs to slot 1, so it has to be taken and limited to 63 before the dialog
    // turns to slot 2, whose own 5 must not change.
    backTabs(3).key(key::down).key(key::enter);  // to slot 2 without Enter in the field
    tabs(4).key(key::enter);                     // Ok
    editMiscItems(context());
    EXPECT_EQ(character().miscItems[0].charges, 63);
    EXPECT_EQ(character().miscItems[1].charges, 5);
}

TEST_F(ItemEditorTest, OkCompactsMiscItemsWithSpellAndChargesAndWritesByteTwo) {
    character().miscItems[0] = miscItem(0, 12, 9);  // empty: kind 0
    character().miscItems[1] = miscItem(4, 35, 20);
    character().miscItems[1].attribute = 77;  // not a misc byte: left alone
    tabs(4).key(key::enter);
    editMiscItems(context());
    // Comparing the whole slot also shows that attribute 77 did not travel with kind, spell and
    // charges; it stays at index 1, where those three become 0.
    EXPECT_EQ(character().miscItems[0], miscItem(4, 35, 20));
    ItemSlot moved = miscItem(0, 0, 0);
    moved.attribute = 77;
    EXPECT_EQ(character().miscItems[1], moved);
}

// ----- Ok and Abbruch of every editor ---------------------------------------------

struct EditorButtons {
    const char* name;
    void (*edit)(const EditorContext&);
    ItemSlots CharacterModel::*slots;
    // Control numbers count from 1 in tab order, so n - 1 tabs from the first control reach
    // control n. Weapons and misc items have one control more in front of Ok than the other two,
    // hence 5 instead of 4.
    int okControl;
    int cancelControl;
};

TEST_F(ItemEditorTest, EveryEditorEndsWithEnterOnItsOkAndAbbruchControls) {
    const EditorButtons editors[] = {
        {"weapons", editWeapons, &CharacterModel::weapons, 5, 6},
        {"armour", editArmour, &CharacterModel::armour, 4, 5},
        {"accessories", editAccessories, &CharacterModel::accessories, 4, 5},
        {"misc", editMiscItems, &CharacterModel::miscItems, 5, 6},
    };
    for (const EditorButtons& e : editors) {
        SCOPED_TRACE(e.name);
        ItemSlots& slots = character().*e.slots;
        slots = ItemSlots{};
        slots[1].kind = 2;  // Ok moves it into slot 1

        // Enter on the control before Ok ends nothing; Esc then cancels.
        tabs(e.okControl - 2).key(key::enter).key(key::escape);
        // Had Enter closed this dialog, the Esc would still be in the script and would close the
        // next dialog too early.
        e.edit(context());
        EXPECT_EQ(slots[1].kind, 2);

        tabs(e.cancelControl - 1).key(key::enter);
        e.edit(context());
        EXPECT_EQ(slots[1].kind, 2);

        tabs(e.okControl - 1).key(key::enter);
        e.edit(context());
        EXPECT_EQ(slots[0].kind, 2);
        EXPECT_EQ(slots[1].kind, 0);
        // The runs of all editors share one script, so a key left over would spill into the next
        // editor's first run.
        EXPECT_EQ(terminal.remaining(), 0u);
    }
}

TEST_F(ItemEditorTest, HotKeysAndClicksPressOkAndAbbruch) {
    const ItemEditorDescription& d = itemEditorDescription(ItemCategory::armour);
    ItemSlots& armour = character().armour;
    armour[1].kind = 2;
    terminal.alt('a');  // Abbruch
    editArmour(context());
    EXPECT_EQ(armour[1].kind, 2);
    terminal.click(d.row + 13, d.col + 11 + 3);  // on " Abbruch "
    editArmour(context());
    EXPECT_EQ(armour[1].kind, 2);
    terminal.click(d.row + 13, d.col + 30 + 4);  // on "   Ok   "
    editArmour(context());
    EXPECT_EQ(armour[0].kind, 2);
    // Puts the gap back so that the second Ok has something to move again; kind 3 instead of 2
    // tells its result from the first one.
    armour[0].kind = 0;
    armour[1].kind = 3;
    terminal.alt('o');  // Ok
    editArmour(context());
    EXPECT_EQ(armour[0].kind, 3);
    EXPECT_EQ(terminal.remaining(), 0u);
}

}  // namespace
}  // namespace q4
