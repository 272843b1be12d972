#pragma once
// The catalogue of every field of a saved game the program knows: a stable
// ASCII identifier, where the field lies, how it is encoded, the range its
// values are kept in, and its label where a dialog shows one. Loading, saving,
// the editors and the demo generator all go through it.
//
// How to enumerate and read or write fields without knowing the model:
//
//     for (const Field& field : fieldCatalogue())             // file order
//         for (int slot : fieldSlots(field))                   // 1..20, or just 0 for party fields
//             for (int e = 0; e < field.count; ++e) {          // the elements of a group
//                 std::int64_t v = fieldValue(model, field, slot, e);
//                 setFieldValue(model, field, slot, e, v);
//             }
//
// findField("kraft") looks a field up by identifier. Within a slot,
// fieldPath(field, e) is unique: the identifier alone for a single value,
// "kraft.aktuell" / "kraft.maximum" for a pair, "talente.3" (0-based) for
// the other groups. Values are plain integers in the field's encoding: gold
// and gems 0..4294967295, food 0..65535, 16-bit fields signed, bytes 0..255;
// `range` is what the dialogs keep a value in (for fields no dialog edits,
// the range of the encoding). setFieldValue takes a value outside the
// encoding modulo its width, as the file would hold it; check `range` first.
//
// allFieldPositions() lists every element of every slot with its absolute
// file offset; encodeField/decodeValue move one element between the model
// and a buffer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/party_model.h"

namespace q4 {

enum class FieldScope {
    record,  // offset within each of the twenty character records
    party,   // absolute file offset in the party block
};

enum class FieldEncoding {
    uint8,     // one unsigned byte
    int16le,   // two bytes, low byte first, signed two's complement
    uint16le,  // two bytes, low byte first, unsigned
    uint32le,  // four bytes, least significant first, unsigned
};

struct FieldRange {
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    bool contains(std::int64_t value) const { return value >= lowest && value <= highest; }
};

std::size_t encodingWidth(FieldEncoding encoding);
FieldRange encodingRange(FieldEncoding encoding);

// What the elements of a field are, so that a reader can present them.
enum class FieldShape {
    single,     // count 1
    pair,       // element 0 shown left of "/", element 1 right of it
    text,       // the bytes of a code page 437 text; a 0 byte ends it
    flags,      // one byte per named flag (names: `names` or `elementLabels`)
    itemSlots,  // one code per item slot, element k is slot k + 1 (names: `names`)
    counter,    // a count kept beside flags
};

// The name table a field's codes or flags index. The tables live above this
// layer, in names/ (skill_names, spell_names, item_names); the catalogue only
// says which one.
enum class NameTableId {
    none,
    skills,          // skillNames(), by skill 0..17
    spellsOfClass,   // spellNamesForClass(klasse), by spell place 0..38
    itemAttributes,  // attributeNames()
    weaponKinds,     // weaponKindNames()
    weaponSpecials,  // slayerNames() for the slayer code, and the two weapon flags
    armourKinds,     // armourKindNames()
    accessoryKinds,  // accessoryKindNames()
    miscKinds,       // miscKindNames()
    spellEffects,    // spellEffectNames()
};

// When a flag byte counts as held: 1 or more (skills, spells), or exactly 1
// (keys, quest items). The check lists mark what is held and the command line
// names it; fields that are no flags say notAFlag.
enum class HeldWhen { notAFlag, atLeastOne, exactlyOne };

bool isHeld(std::int64_t flag, HeldWhen rule);

// How a row reaches the model member it names; values reach set() already
// wrapped to the field's encoding.
struct FieldAccess {
    std::int64_t (*get)(const PartyModel& model, int slot, int element);
    void (*set)(PartyModel& model, int slot, int element, std::int64_t value);
};

// One row of the catalogue, its columns in the order the table spells them.
struct Field {
    std::string_view id;  // stable ASCII identifier, e.g. "kraft"
    FieldScope scope;
    std::size_t offset;  // of element 0
    int count;           // elements
    std::size_t stride;  // between elements, unless elementOffsets is given
    std::span<const std::size_t> elementOffsets;  // per element, where they are not evenly spaced
    FieldEncoding encoding;
    FieldRange range;
    std::string_view label;  // UTF-8 as the dialog shows it, "^" before the hot key; "" if none
    std::span<const std::string_view> elementLabels;  // UTF-8, where the dialog names each element
    FieldShape shape;
    NameTableId names;
    HeldWhen held;
    bool loaded;
    bool written;
    FieldAccess access;

    std::size_t width() const { return encodingWidth(encoding); }
    // Offset of an element: within the record for record fields, in the file otherwise.
    std::size_t elementOffset(int element) const;
    std::size_t fileOffset(int slot, int element) const;
};

// Every field, record fields first, each scope in the order of its offsets.
std::span<const Field> fieldCatalogue();
// nullptr when no field has this identifier.
const Field* findField(std::string_view id);
// The catalogue entry with this identifier; throws std::out_of_range for an unknown one.
const Field& catalogueField(std::string_view id);

// The slots a field is read in: 1..20 for record fields, {0} for party fields.
std::span<const int> fieldSlots(const Field& field);

// "aktuell" / "maximum" for a pair, "" for a single value, the 0-based index otherwise.
std::string elementKey(const Field& field, int element);
// The identifier with the element key after a ".", unique within a slot.
std::string fieldPath(const Field& field, int element);

// A label without its hot-key mark: "^Kraft" -> "Kraft".
std::string withoutHotKeyMark(std::string_view label);

// Reading and writing one element of one slot (0 for party fields).
std::int64_t fieldValue(const PartyModel& model, const Field& field, int slot, int element = 0);
void setFieldValue(PartyModel& model, const Field& field, int slot, int element,
                   std::int64_t value);

// One element of one slot with its absolute file offset.
struct FieldPosition {
    const Field* field;
    int slot;  // 1..20, or 0 for the party block
    int element;
    std::size_t offset;
    std::size_t width;
};

// Every element of every character and of the party block: characters 1..20
// in catalogue order first, then the party block.
std::vector<FieldPosition> allFieldPositions();

std::int64_t fieldValue(const PartyModel& model, const FieldPosition& position);
void setFieldValue(PartyModel& model, const FieldPosition& position, std::int64_t value);

// An encoded value from encodingWidth(encoding) bytes, and back; encoding
// takes the low bits of the value.
std::int64_t decodeValue(FieldEncoding encoding, std::span<const std::uint8_t> at);
void encodeValue(FieldEncoding encoding, std::int64_t value, std::span<std::uint8_t> at);
// The model's value of one element encoded into `at` (position.width bytes).
void encodeField(const PartyModel& model, const FieldPosition& position,
                 std::span<std::uint8_t> at);

// The half-open byte range [begin, end) that spans every written field.
struct ByteRange {
    std::size_t begin;
    std::size_t end;
};
ByteRange writtenRange();

enum class FieldSelection { loaded, written };

// Fills every loaded field of the model from a file image (offset 0 of the
// file at bytes[0]); the image holds at least layout::minimumFileSize bytes.
void decodeFields(std::span<const std::uint8_t> fileImage, PartyModel& model);

// Patches the selected fields of the model into bytes that hold the file
// from offset `bytesStart`; every selected field must lie inside them.
void encodeFields(const PartyModel& model, FieldSelection selection, std::span<std::uint8_t> bytes,
                  std::size_t bytesStart);

}  // namespace q4
