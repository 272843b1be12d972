#pragma once
// The one table of the saved game's known fields: where each lies, how it is
// encoded, which model member holds it, and whether it is loaded and written.
// Loading, saving and the demo generator all go through it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "savegame/party_model.h"

namespace q4 {

enum class FieldEncoding {
    byte,     // one unsigned byte
    int16le,  // two bytes, low byte first, signed two's complement
    raw,      // a run of bytes kept exactly as they are
};

enum class FieldScope {
    record,  // offset within each of the twenty character records
    party,   // absolute file offset in the party block
};

// A run of `count` equal fields, `stride` bytes apart: the model members
// index firstIndex, firstIndex + 1, ... A raw field is one element of
// `width` bytes whose bytes are model indices 0 .. width - 1.
struct FieldGroup {
    const char* member;  // model member, for messages: "attrFirst", "weapons.special"
    FieldScope scope;
    std::size_t offset;  // of the first element
    int count;
    std::size_t stride;
    std::size_t width;
    FieldEncoding encoding;
    bool loaded;
    bool written;
    int firstIndex;
    // slot is the roster slot 1..20 for record fields and ignored for party fields.
    int (*get)(const PartyModel& model, int slot, int index);
    void (*set)(PartyModel& model, int slot, int index, int value);
};

std::span<const FieldGroup> fieldTable();

// One field of one character (or of the party block) with its absolute offset.
struct FieldPosition {
    const FieldGroup* group;
    int slot;     // 1..20, or 0 for the party block
    int element;  // 0 .. group->count - 1
    std::size_t offset;
    std::size_t width;
};

// Every field of every character and of the party block, in table order.
std::vector<FieldPosition> allFieldPositions();

// The model value of a field; for raw fields byte `byteIndex` of the run.
int fieldValue(const PartyModel& model, const FieldPosition& field, int byteIndex = 0);
void setFieldValue(PartyModel& model, const FieldPosition& field, int value, int byteIndex = 0);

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
// from offset `bytesStart`; every selected field must lie inside them. Byte
// fields take the low eight bits of their value, 16-bit fields the low 16.
void encodeFields(const PartyModel& model, FieldSelection selection, std::span<std::uint8_t> bytes,
                  std::size_t bytesStart);

}  // namespace q4
