#pragma once
// Item slots as the tests fill them: the codes a weapon or a miscellaneous item
// holds, every other code 0.
#include "savegame/party_model.h"

namespace q4::test {

inline ItemSlot weapon(int attribute, int kind, int special) {
    ItemSlot slot;
    slot.attribute = attribute;
    slot.kind = kind;
    slot.special = special;
    return slot;
}

inline ItemSlot miscItem(int kind, int spell, int charges) {
    ItemSlot slot;
    slot.kind = kind;
    slot.spell = spell;
    slot.charges = charges;
    return slot;
}

}  // namespace q4::test
