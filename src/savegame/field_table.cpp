/*
 * Moves a saved game between its file bytes and the party model through one constant table. A
 * table row ties a run of bytes, given by offset, count, stride, width and encoding, to a pair of
 * accessor functions for one model member. forEachField expands the rows into concrete positions,
 * repeating the record rows for every character, and the loader, the saver, the position list and
 * the written range are all built on that walk. Encoding and decoding reach the model only through
 * fieldValue and setFieldValue, which turn a position into an array index and call the row's
 * accessors.
 */
#include "savegame/field_table.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <type_traits>

namespace q4 {

namespace {

// Narrows the int that every setter receives to the type of the member, which the template
// deduces. Nothing is range-checked here: an unsigned 8-bit member given 300 ends up holding 44.
template <class Field>
void assign(Field& field, int value) {
    field = static_cast<std::remove_reference_t<Field>>(value);
}

// Accessors from a table row to the model member it names.
template <auto Member>
struct CharacterValue {
    // The unnamed third parameter is the element index, which a single value does not need. It
    // stays in the signature so that the accessors of all these templates fit the same function
    // pointers in a row.
    static int get(const PartyModel& m, int slot, int) { return m.character(slot).*Member; }
    static void set(PartyModel& m, int slot, int, int v) { assign(m.character(slot).*Member, v); }
};

// The index i is the one modelIndex computes, so it already includes the row's firstIndex, or is
// the byte position for a raw field. It is not checked against the size of the array.
template <auto Member>
struct CharacterArray {
    static int get(const PartyModel& m, int slot, int i) {
        return (m.character(slot).*Member)[static_cast<std::size_t>(i)];
    }
    static void set(PartyModel& m, int slot, int i, int v) {
        assign((m.character(slot).*Member)[static_cast<std::size_t>(i)], v);
    }
};

// Takes two member pointers: the first picks the array of item slots, the second one code inside
// slot i. The codes of a slot lie side by side in the file, so each code has its own row, starting
// at that code's byte and stepping by the size of a slot.
template <auto Category, auto Code>
struct CharacterItem {
    static int get(const PartyModel& m, int slot, int i) {
        return (m.character(slot).*Category)[static_cast<std::size_t>(i)].*Code;
    }
    static void set(PartyModel& m, int slot, int i, int v) {
        assign((m.character(slot).*Category)[static_cast<std::size_t>(i)].*Code, v);
    }
};

// Party members exist once, so the slot is ignored; the walk passes 0 for it.
template <auto Member>
struct PartyValue {
    static int get(const PartyModel& m, int, int) { return m.*Member; }
    static void set(PartyModel& m, int, int, int v) { assign(m.*Member, v); }
};

template <auto Member>
struct PartyArray {
    static int get(const PartyModel& m, int, int i) {
        return (m.*Member)[static_cast<std::size_t>(i)];
    }
    static void set(PartyModel& m, int, int i, int v) {
        assign((m.*Member)[static_cast<std::size_t>(i)], v);
    }
};

using CM = CharacterModel;
using PM = PartyModel;
using IS = ItemSlot;
namespace rec = layout::record;
namespace par = layout::party;
constexpr FieldScope record = FieldScope::record;
constexpr FieldScope party = FieldScope::party;
constexpr FieldEncoding byte = FieldEncoding::byte;
constexpr FieldEncoding int16le = FieldEncoding::int16le;
constexpr FieldEncoding raw = FieldEncoding::raw;
constexpr bool yes = true;
constexpr bool no = false;
constexpr std::size_t slotStep = layout::slotSize;
constexpr int slots = layout::slotsPerCategory;
// The attribute pairs are not contiguous in the file, so attrFirst and attrSecond each take two
// rows: one for the leading pairs and one for the level pair. The level rows use this count as
// firstIndex. If it were 6, the leading pairs would fill indices 0 to 5 and the level pair index 6
// of the same arrays.
constexpr int pairsBeforeArmourClass = rec::attributePairsBeforeArmourClass;

// Builds a table row and takes both accessors from the Access type, so a row cannot combine the
// getter of one member with the setter of another. firstIndex matters where several rows share one
// array: questItems gets index 0 from a row of its own and the rest from a row that starts at 1.
template <class Access>
constexpr FieldGroup row(const char* member, FieldScope scope, std::size_t offset, int count,
                         std::size_t stride, std::size_t width, FieldEncoding encoding, bool loaded,
                         bool written, int firstIndex = 0) {
    // The values are matched to the members of FieldGroup by position, so their order has to
    // follow its declaration.
    return FieldGroup{member,   scope,  offset,  count,      stride,       width,
                      encoding, loaded, written, firstIndex, &Access::get, &Access::set};
}

// clang-format off
constexpr FieldGroup table[] = {
    //  accessor                                           member              scope   offset                     count  stride    width  encoding loaded written first
    row<CharacterArray<&CM::name>>(                        "name",             record, rec::name,                 1,     0,        rec::nameLength, raw, yes, no),
    row<CharacterValue<&CM::classCode>>(                   "classCode",        record, rec::classCode,            1,     0,        1,     byte,    yes,   no),
    row<CharacterArray<&CM::attrFirst>>(                   "attrFirst",        record, rec::attributePairs,       pairsBeforeArmourClass, 2, 1, byte, yes, yes),
    row<CharacterArray<&CM::attrSecond>>(                  "attrSecond",       record, rec::attributePairs + 1,   pairsBeforeArmourClass, 2, 1, byte, yes, yes),
    row<CharacterValue<&CM::extraArmourClass>>(            "extraArmourClass", record, rec::extraArmourClass,     1,     0,        1,     byte,    yes,   yes),
    row<CharacterArray<&CM::attrFirst>>(                   "attrFirst",        record, rec::levelPair,            1,     2,        1,     byte,    yes,   yes,    pairsBeforeArmourClass),
    row<CharacterArray<&CM::attrSecond>>(                  "attrSecond",       record, rec::levelPair + 1,        1,     2,        1,     byte,    yes,   yes,    pairsBeforeArmourClass),
    row<CharacterValue<&CM::unnaturalAge>>(                "unnaturalAge",     record, rec::unnaturalAge,         1,     0,        1,     byte,    yes,   yes),
    row<CharacterArray<&CM::skills>>(                      "skills",           record, rec::skills,               rec::skillCount, 1, 1, byte,    yes,   yes),
    row<CharacterArray<&CM::spells>>(                      "spells",           record, rec::spells,               rec::spellCount, 1, 1, byte,    yes,   yes),
    row<CharacterItem<&CM::weapons, &IS::attribute>>(      "weapons.attribute",     record, rec::weapons,         slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterItem<&CM::weapons, &IS::kind>>(           "weapons.kind",          record, rec::weapons + 1,     slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterItem<&CM::weapons, &IS::special>>(        "weapons.special",       record, rec::weapons + 2,     slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterItem<&CM::armour, &IS::attribute>>(       "armour.attribute",      record, rec::armour,          slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterItem<&CM::armour, &IS::kind>>(            "armour.kind",           record, rec::armour + 1,      slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterItem<&CM::accessories, &IS::attribute>>(  "accessories.attribute", record, rec::accessories,     slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterItem<&CM::accessories, &IS::kind>>(       "accessories.kind",      record, rec::accessories + 1, slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterItem<&CM::miscItems, &IS::kind>>(         "miscItems.kind",        record, rec::miscItems,       slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterItem<&CM::miscItems, &IS::spell>>(        "miscItems.spell",       record, rec::miscItems + 1,   slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterItem<&CM::miscItems, &IS::charges>>(      "miscItems.charges",     record, rec::miscItems + 2,   slots, slotStep, 1,     byte,    yes,   yes),
    row<CharacterArray<&CM::resistFirst>>(                 "resistFirst",      record, rec::resistancePairs,      rec::resistanceCount, 2, 1, byte, yes, yes),
    row<CharacterArray<&CM::resistSecond>>(                "resistSecond",     record, rec::resistancePairs + 1,  rec::resistanceCount, 2, 1, byte, yes, yes),
    row<CharacterValue<&CM::hitPoints>>(                   "hitPoints",        record, rec::hitPoints,            1,     0,        2,     int16le, yes,   yes),
    row<CharacterValue<&CM::spellPoints>>(                 "spellPoints",      record, rec::spellPoints,          1,     0,        2,     int16le, yes,   yes),
    row<CharacterValue<&CM::birthYear>>(                   "birthYear",        record, rec::birthYear,            1,     0,        2,     int16le, yes,   yes),
    row<PartyValue<&PM::currentYear>>(                     "currentYear",      party,  par::currentYear,          1,     0,        2,     int16le, yes,   no),
    row<PartyArray<&PM::food>>(                            "food",             party,  par::food,                 1,     0,        par::foodLength,  raw, yes, yes),
    row<PartyArray<&PM::gold>>(                            "gold",             party,  par::gold,                 1,     0,        par::moneyLength, raw, yes, yes),
    row<PartyArray<&PM::gems>>(                            "gems",             party,  par::gems,                 1,     0,        par::moneyLength, raw, yes, yes),
    row<PartyArray<&PM::questItems>>(                      "questItems",       party,  par::questItemZero,        1,     0,        1,     byte,    yes,   yes),
    row<PartyArray<&PM::keys>>(                            "keys",             party,  par::keys,                 par::keyCount, 1, 1,     byte,    yes,   yes),
    row<PartyArray<&PM::questItems>>(                      "questItems",       party,  par::questItemsFromOne,    par::questItemCount - 1, 1, 1, byte, yes, yes, 1),
};
// clang-format on

std::size_t baseOf(const FieldGroup& group, int slot) {
    // Offsets of party rows are already absolute, hence the base of 0.
    return group.scope == FieldScope::record ? layout::recordBase(slot) : 0;
}

// Every row is marked loaded, while name, classCode and currentYear are not marked written.
// Encoding with the written selection therefore leaves the bytes of those three as they are in the
// buffer.
bool selected(const FieldGroup& group, FieldSelection selection) {
    return selection == FieldSelection::loaded ? group.loaded : group.written;
}

// A raw row is one element of many bytes, so the byte index selects the array entry and firstIndex
// plays no part. For the other encodings the byte index is ignored: element 0 of the second
// questItems row, with firstIndex 1, gives entry 1.
int modelIndex(const FieldGroup& group, int element, int byteIndex) {
    return group.encoding == FieldEncoding::raw ? byteIndex : group.firstIndex + element;
}

// Calls visit(position) for every field, characters 1..20 first, then the party block.
template <class Visit>
void forEachField(Visit visit) {
    for (int slot = 1; slot <= layout::characterCount; ++slot) {
        for (const FieldGroup& group : table) {
            if (group.scope != FieldScope::record) continue;
            for (int e = 0; e < group.count; ++e) {
                // First and second values of a pair alternate in the file, which is why those rows
                // have a stride of 2. Element 2 of attrFirst lies 4 bytes after the start of the
                // pairs, and element 2 of attrSecond, whose row starts one byte later, lies 5
                // bytes after it.
                std::size_t offset = baseOf(group, slot) + group.offset + group.stride * e;
                // The position points at the row inside the static table, so it stays usable after
                // the walk has ended.
                visit(FieldPosition{&group, slot, e, offset, group.width});
            }
        }
    }
    for (const FieldGroup& group : table) {
        if (group.scope != FieldScope::party) continue;
        for (int e = 0; e < group.count; ++e) {
            visit(FieldPosition{&group, 0, e, group.offset + group.stride * e, group.width});
        }
    }
}

}  // namespace

std::span<const FieldGroup> fieldTable() {
    return table;
}

std::vector<FieldPosition> allFieldPositions() {
    std::vector<FieldPosition> positions;
    forEachField([&](const FieldPosition& field) { positions.push_back(field); });
    return positions;
}

// For a raw field this returns a single byte, so a caller reads the whole field by running
// byteIndex from 0 to width - 1.
int fieldValue(const PartyModel& model, const FieldPosition& field, int byteIndex) {
    return field.group->get(model, field.slot, modelIndex(*field.group, field.element, byteIndex));
}

// The value comes before the byte index here. It is narrowed to the member's type on the way in,
// so a caller that needs a range kept must check it first.
void setFieldValue(PartyModel& model, const FieldPosition& field, int value, int byteIndex) {
    field.group->set(model, field.slot, modelIndex(*field.group, field.element, byteIndex), value);
}

ByteRange writtenRange() {
    // Computed on the first call and then kept, which works because the table is constant.
    static const ByteRange range = [] {
        // Starting from the largest begin and the smallest end lets the first written field set
        // both bounds.
        ByteRange r{SIZE_MAX, 0};
        forEachField([&](const FieldPosition& field) {
            // Fields that are not written do not widen the range, but they may still lie inside
            // it. A buffer for this range should therefore hold the file's own bytes before
            // encodeFields patches it.
            if (!field.group->written) return;
            r.begin = std::min(r.begin, field.offset);
            r.end = std::max(r.end, field.offset + field.width);
        });
        return r;
    }();
    return range;
}

void decodeFields(std::span<const std::uint8_t> fileImage, PartyModel& model) {
    // This check disappears when NDEBUG is defined, and the reads below do not test the size
    // again, so the caller has to ensure it beforehand.
    assert(fileImage.size() >= layout::minimumFileSize);
    forEachField([&](const FieldPosition& field) {
        if (!field.group->loaded) return;
        const std::uint8_t* at = fileImage.data() + field.offset;
        switch (field.group->encoding) {
            case FieldEncoding::byte:
                setFieldValue(model, field, at[0]);
                break;
            case FieldEncoding::int16le:
                // The step through int16_t restores the sign: the bytes FE FF combine to 65534,
                // which becomes -2. Without it a negative value would reach the setter as a large
                // positive one.
                setFieldValue(
                    model, field,
                    static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8)));
                break;
            case FieldEncoding::raw:
                for (std::size_t b = 0; b < field.width; ++b) {
                    setFieldValue(model, field, at[b], static_cast<int>(b));
                }
                break;
        }
    });
}

void encodeFields(const PartyModel& model, FieldSelection selection, std::span<std::uint8_t> bytes,
                  std::size_t bytesStart) {
    forEachField([&](const FieldPosition& field) {
        if (!selected(*field.group, selection)) return;
        // The end is exclusive, so a field may finish exactly at the end of the buffer. With
        // bytesStart 100 and 50 bytes, a two-byte field at 148 fits, while one at 149 does not.
        bool inside =
            field.offset >= bytesStart && field.offset + field.width <= bytesStart + bytes.size();
        assert(inside);
        // Where NDEBUG removes the assert, a field outside the buffer is left out and the walk
        // goes on with the next one.
        if (!inside) return;
        // Positions carry file offsets, so the start of the buffer is subtracted. The test above
        // guarantees that this cannot wrap below zero.
        std::uint8_t* at = bytes.data() + (field.offset - bytesStart);
        switch (field.group->encoding) {
            case FieldEncoding::byte:
                at[0] = static_cast<std::uint8_t>(fieldValue(model, field) & 0xFF);
                break;
            case FieldEncoding::int16le: {
                // Masking gives the two's complement bit pattern of a negative value: -2 becomes
                // FFFE and is stored as FE FF, which decodeFields reads back as -2.
                auto value = static_cast<std::uint16_t>(fieldValue(model, field) & 0xFFFF);
                at[0] = static_cast<std::uint8_t>(value & 0xFF);
                at[1] = static_cast<std::uint8_t>(value >> 8);
                break;
            }
            case FieldEncoding::raw:
                // Copies the full width of the field, including whatever follows the end of a
                // shorter text.
                for (std::size_t b = 0; b < field.width; ++b) {
                    at[b] =
                        static_cast<std::uint8_t>(fieldValue(model, field, static_cast<int>(b)));
                }
                break;
        }
    });
}

}  // namespace q4
