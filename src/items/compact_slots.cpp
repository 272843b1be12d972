/*
 * Moves filled slots forward one place per pass, rescanning from the front until no empty slot
 * stands directly before a filled one.
 */
#include "items/compact_slots.h"

#include <cstddef>

namespace q4 {

namespace {
bool isFilled(const ItemSlot& slot) {
    return slot.kind != 0;
}
}  // namespace

void compactSlots(ItemSlots& slots) {
    for (;;) {
        std::size_t gap = 0;
        while (gap + 1 < slots.size() && (isFilled(slots[gap]) || !isFilled(slots[gap + 1]))) {
            ++gap;
        }
        if (gap + 1 == slots.size()) return;
        // Kinds 0,5,0,7 become 5,0,0,7, then 5,0,7,0, then 5,7,0,0.
        slots[gap] = slots[gap + 1];
        slots[gap + 1] = ItemSlot{};
    }
}

}  // namespace q4
