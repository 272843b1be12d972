/*
 * Checks how compactSlots closes gaps in an array of nine slots, which it changes in place. Each
 * test fills an array, compacts it and compares the kinds or whole slots afterwards. Together the
 * cases pin one rule: filled slots move forward in their order, while empty slots behind the last
 * filled one keep their values.
 */
#include "items/compact_slots.h"

#include <gtest/gtest.h>

#include <vector>

#include "item_slots.h"

namespace q4 {
namespace {

using test::weapon;

std::vector<int> kindsOf(const ItemSlots& slots) {
    std::vector<int> kinds;
    for (const ItemSlot& slot : slots) kinds.push_back(slot.kind);
    return kinds;
}

TEST(CompactSlots, MovesFilledSlotsToTheFrontWithAllTheirValues) {
    ItemSlots slots{};
    slots[0] = weapon(11, 3, 0x80 | 1);  // Defekt, slayer 1
    slots[1] = weapon(22, 0, 2);         // empty, overwritten by the next weapon
    slots[2] = weapon(33, 5, 0x40 | 4);  // Verflucht, slayer 4
    slots[8] = weapon(99, 7, 0xC0 | 6);  // both flags, slayer 6
    compactSlots(slots);
    EXPECT_EQ(kindsOf(slots), (std::vector<int>{3, 5, 7, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slots[0], weapon(11, 3, 0x80 | 1));
    // The weapon at index 2 goes to index 1 and frees index 2, which then takes the weapon from
    // index 8, so the order 3, 5, 7 is kept.
    EXPECT_EQ(slots[1], weapon(33, 5, 0x40 | 4));
    EXPECT_EQ(slots[2], weapon(99, 7, 0xC0 | 6));
    for (std::size_t k = 3; k < slots.size(); ++k) EXPECT_EQ(slots[k], ItemSlot{}) << k;
}

TEST(CompactSlots, LeavesAnEmptySlotBehindTheFilledOnesItsValues) {
    ItemSlots slots{};
    slots[0] = weapon(11, 3, 1);
    slots[2] = weapon(33, 5, 2);
    slots[3] = weapon(44, 0, 0x80 | 5);  // empty, and no filled slot behind it
    slots[8] = weapon(99, 0, 6);
    compactSlots(slots);
    EXPECT_EQ(kindsOf(slots), (std::vector<int>{3, 5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slots[2], ItemSlot{});  // the slot the weapon moved out of
    EXPECT_EQ(slots[3], weapon(44, 0, 0x80 | 5));
    EXPECT_EQ(slots[8], weapon(99, 0, 6));
}

TEST(CompactSlots, MovesSpellAndChargesOfMiscItemsAndTreatsKindZeroAsEmpty) {
    ItemSlots slots{};
    slots[0].spell = 12;  // kind 0: empty, although it has a spell and uses
    slots[0].charges = 9;
    slots[1].kind = 4;
    slots[1].spell = 35;
    slots[1].charges = 20;
    compactSlots(slots);
    EXPECT_EQ(slots[0].kind, 4);
    EXPECT_EQ(slots[0].spell, 35);
    EXPECT_EQ(slots[0].charges, 20);
    EXPECT_EQ(slots[1], ItemSlot{});
}

TEST(CompactSlots, LeavesSlotsAloneThatAreAlreadyInOrder) {
    ItemSlots slots{};
    slots[0] = weapon(1, 1, 1);
    slots[1] = weapon(2, 2, 2);
    // This empty slot has attribute 3 and special 3, so blanking empty slots at the end would fail
    // the comparison.
    slots[2] = weapon(3, 0, 3);
    const ItemSlots before = slots;
    compactSlots(slots);
    EXPECT_EQ(slots, before);

    // Kinds run from 1 to 9, so there is no gap and the last index is filled too.
    ItemSlots full{};
    for (std::size_t k = 0; k < full.size(); ++k) full[k] = weapon(0, static_cast<int>(k) + 1, 0);
    const ItemSlots fullBefore = full;
    compactSlots(full);
    EXPECT_EQ(full, fullBefore);
}

}  // namespace
}  // namespace q4
