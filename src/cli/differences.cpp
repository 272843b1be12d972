/*
 * Compares two saved games in two passes that complement each other: known fields through the
 * loaded models, and the remaining bytes through the raw files. The byte pass uses a map built
 * from the field catalogue to leave out what the field pass can name, so loaded fields are not
 * reported a second time as raw bytes. Files are read in step through sources that can only move
 * forward, and differing bytes are gathered in ascending order into runs. Both results then go
 * together into the text or the JSON form.
 */
#include "cli/differences.h"

#include <algorithm>
#include <cstdio>

#include "cli/addresses.h"
#include "cli/document_parts.h"
#include "cli/field_names.h"
#include "savegame/field_catalogue.h"
#include "screen/cp437.h"

namespace q4::cli {

namespace {

// A value with the name the screens show for it: "3 (Breit Schwert)".
std::string shownValue(const Field& field, const PartyModel& model, int slot, int element,
                       std::int64_t value) {
    std::string text = std::to_string(value);
    // A flag shows its number and the flag's own name, with "nicht" before the name when
    // field.held says the value does not count as held. An element beyond the list of names shows
    // the bare number.
    if (field.shape == FieldShape::flags) {
        const std::vector<std::string>& names = flagNames(field, model, slot);
        if (static_cast<std::size_t>(element) < names.size()) {
            text += isHeld(value, field.held) ? " (" : " (nicht ";
            text += names[static_cast<std::size_t>(element)] + ")";
        }
        return text;
    }
    const std::string name = codeName(field.names, value);
    return name.empty() ? text : text + " (" + name + ")";
}

// Pads to at least four digits and grows for larger offsets: 300 gives 0x012C, 70000 gives
// 0x11170. The longest result, 18 characters and the terminator, fits the buffer.
std::string hex(std::uint64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%04llX", static_cast<unsigned long long>(value));
    return buffer;
}

// Which of the first bytes of a saved game a loaded field holds; every field
// lies within minimumFileSize, so a byte beyond is never known. The fields of a
// record lie alike in all twenty, so they are marked once per record.
const std::vector<bool>& knownBytes() {
    // Built on the first call and kept, since the catalogue is walked for the map but the map is
    // asked once per differing byte.
    static const std::vector<bool> known = [] {
        std::vector<bool> bits(layout::minimumFileSize, false);
        std::vector<bool> inRecord(layout::recordSize, false);
        for (const Field& field : fieldCatalogue()) {
            // A field that is not loaded stays unmarked, so a change in its bytes still shows up
            // among the other bytes.
            if (!field.loaded) continue;
            const bool record = field.scope == FieldScope::record;
            std::vector<bool>& marks = record ? inRecord : bits;
            for (int e = 0; e < field.count; ++e) {
                // Record fields are marked relative to the start of a record, party fields at
                // their place in the file; each offset must go with its own bit vector.
                const std::size_t offset = record ? field.elementOffset(e) : field.fileOffset(0, e);
                for (std::size_t b = 0; b < field.width() && offset + b < marks.size(); ++b) {
                    marks[offset + b] = true;
                }
            }
        }
        // Copies the marks of the one record to the place of each character, numbered from 1. Only
        // set bits are copied, so marks of party fields are not cleared.
        for (int slot = 1; slot <= layout::characterCount; ++slot) {
            const std::size_t base = layout::recordBase(slot);
            for (std::size_t b = 0; b < layout::recordSize && base + b < bits.size(); ++b) {
                if (inRecord[b]) bits[base + b] = true;
            }
        }
        return bits;
    }();
    return known;
}

bool isKnown(std::uint64_t offset) {
    const std::vector<bool>& known = knownBytes();
    return offset < known.size() && known[static_cast<std::size_t>(offset)];
}

// Collects differing other bytes into runs, the adjacent ones into one.
class RunCollector {
  public:
    // Joins only with the last run, so offsets must arrive in ascending order. Bytes 10 and 11
    // become one run of length 2; byte 13 after them starts a new one.
    void add(std::uint64_t offset, std::uint64_t length) {
        if (length == 0) return;
        if (!runs_.empty() && runs_.back().offset + runs_.back().length == offset) {
            runs_.back().length += length;
        } else {
            runs_.push_back({offset, length});
        }
    }

    // Bytes that differ, at offset and on; the known ones among them are left out.
    void addDiffering(std::uint64_t offset, std::uint64_t length) {
        // Only the part inside the map needs a check byte by byte. Whatever is left beyond it goes
        // in as a single run, so a long tail costs no loop over its length. A known byte in
        // between splits a run.
        const std::uint64_t knownEnd = knownBytes().size();
        for (; length > 0 && offset < knownEnd; ++offset, --length) {
            if (!isKnown(offset)) add(offset, 1);
        }
        add(offset, length);
    }

    // Callable only on an rvalue, because it empties the collector.
    std::vector<ByteRun> take() && { return std::move(runs_); }

  private:
    std::vector<ByteRun> runs_;
};

// Fills the buffer from the source as far as the file goes: a short count
// means the file ended.
Result<std::size_t> fill(const ByteSource& source, std::span<std::uint8_t> buffer) {
    // A source may return fewer bytes than asked for before its end, so reading goes on until the
    // buffer is full or 0 comes back. Without this, compareOtherBytes would take a short read for
    // the end of the file.
    std::size_t done = 0;
    while (done < buffer.size()) {
        Result<std::size_t> got = source(buffer.subspan(done));
        if (!got.ok()) return got.error();
        if (got.value() == 0) break;
        done += got.value();
    }
    return done;
}

// A file held in memory, as a source.
ByteSource spanSource(std::span<const std::uint8_t> bytes) {
    // The lambda carries its own position, hence mutable, and refers to the bytes without owning
    // them, so they must outlive it. The position never passes the size, so the subtraction cannot
    // wrap; at the end the count is 0.
    return [bytes, offset = std::size_t{0}](std::span<std::uint8_t> buffer) mutable {
        const std::size_t count = std::min(buffer.size(), bytes.size() - offset);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
        offset += count;
        return Result<std::size_t>(count);
    };
}

// Large enough that the system calls cost little, small enough to stay in the cache.
constexpr std::size_t comparedPiece = 64 * 1024;

}  // namespace

std::vector<FieldChange> fieldChanges(const PartyModel& before, const PartyModel& after) {
    std::vector<FieldChange> changes;
    const auto add = [&](std::string pointer, std::string a, std::string b, Json aValue,
                         Json bValue) {
        changes.push_back(
            {std::move(pointer), std::move(a), std::move(b), std::move(aValue), std::move(bValue)});
    };
    // Slots from 1 on stand for characters; the party scope makes one pass with slot 0. Taking the
    // scopes in turn puts all characters before the party, whatever their order in the catalogue.
    for (FieldScope scope : {FieldScope::record, FieldScope::party}) {
        const int first = scope == FieldScope::record ? 1 : 0;
        const int last = scope == FieldScope::record ? layout::characterCount : 0;
        for (int slot = first; slot <= last; ++slot) {
            for (const Field& field : fieldCatalogue()) {
                if (field.scope != scope) continue;
                if (field.shape == FieldShape::text) {
                    // A name is compared as a whole and reported at element 0, so it skips the
                    // numeric loop below.
                    if (before.character(slot).name != after.character(slot).name) {
                        const std::string a = nameText(before, slot);
                        const std::string b = nameText(after, slot);
                        add(fieldPointer(field, slot, 0), "\"" + a + "\"", "\"" + b + "\"", Json(a),
                            Json(b));
                    }
                    continue;
                }
                for (int e = 0; e < field.count; ++e) {
                    const std::int64_t a = fieldValue(before, field, slot, e);
                    const std::int64_t b = fieldValue(after, field, slot, e);
                    if (a == b) continue;
                    if (!isWeaponSpecial(field)) {
                        // Each side is named with its own model, as the names of flags are looked
                        // up by model and slot.
                        add(fieldPointer(field, slot, e), shownValue(field, before, slot, e, a),
                            shownValue(field, after, slot, e, b), Json(a), Json(b));
                        continue;
                    }
                    // One byte, three addresses: the slayer code and the two flags.
                    if ((a & slayerCodeMask) != (b & slayerCodeMask)) {
                        add(fieldPointer(field, slot, e),
                            shownValue(field, before, slot, e, a & slayerCodeMask),
                            shownValue(field, after, slot, e, b & slayerCodeMask),
                            Json(a & slayerCodeMask), Json(b & slayerCodeMask));
                    }
                    for (const auto& [bit, key] : {std::pair{weaponBrokenBit, "defekt"},
                                                   std::pair{weaponCursedBit, "verflucht"}}) {
                        const bool was = (a & bit) != 0;
                        const bool is = (b & bit) != 0;
                        if (was != is) {
                            add(weaponFlagPointer(slot, e, key), was ? "true" : "false",
                                is ? "true" : "false", Json(was), Json(is));
                        }
                    }
                }
            }
        }
    }
    return changes;
}

// Reads both sources to their ends, so each must stand at its start and cannot be used again
// afterwards. The first read error ends the comparison and is returned without partial runs.
Result<OtherBytes> compareOtherBytes(const ByteSource& before, const ByteSource& after) {
    std::vector<std::uint8_t> a(comparedPiece);
    std::vector<std::uint8_t> b(comparedPiece);
    RunCollector runs;
    std::uint64_t offset = 0;
    for (;;) {
        Result<std::size_t> gotA = fill(before, a);
        if (!gotA.ok()) return gotA.error();
        Result<std::size_t> gotB = fill(after, b);
        if (!gotB.ok()) return gotB.error();
        const std::size_t common = std::min(gotA.value(), gotB.value());
        // Equal pieces are passed over with one comparison; only a piece with a difference is
        // searched byte by byte.
        if (!std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin())) {
            for (std::size_t i = 0; i < common; ++i) {
                if (a[i] != b[i]) runs.addDiffering(offset + i, 1);
            }
        }
        offset += common;
        // Two full pieces may be followed by more. If both files end exactly there, the next round
        // reads 0 and 0 and falls through with nothing left over.
        if (gotA.value() == comparedPiece && gotB.value() == comparedPiece) continue;
        // One file ended (or both): the rest of the other is only in that one.
        const bool beforeGoesOn = gotA.value() > common;
        const ByteSource& longer = beforeGoesOn ? before : after;
        // offset already includes the common part, so it is taken off again. With files of 70000
        // and 66000 bytes, the second round reads 4464 and 464: offset is 66000 and end is 66000 +
        // 4464 - 464 = 70000.
        std::uint64_t end = offset + (beforeGoesOn ? gotA.value() : gotB.value()) - common;
        // A full piece here belongs to the longer file, which may go on. Only its length still
        // matters, so buffer a can be overwritten.
        if (gotA.value() == comparedPiece || gotB.value() == comparedPiece) {
            for (;;) {
                Result<std::size_t> got = fill(longer, a);
                if (!got.ok()) return got.error();
                end += got.value();
                if (got.value() < comparedPiece) break;
            }
        }
        // The tail goes through the same filter, so known fields present in only one file are left
        // out here too. With equal lengths it is empty and adds nothing.
        runs.addDiffering(offset, end - offset);
        OtherBytes other{std::move(runs).take(), beforeGoesOn ? end : offset,
                         beforeGoesOn ? offset : end};
        return other;
    }
}

std::vector<ByteRun> otherByteRuns(std::span<const std::uint8_t> before,
                                   std::span<const std::uint8_t> after) {
    // Memory cannot fail to be read.
    return std::move(compareOtherBytes(spanSource(before), spanSource(after)).value().runs);
}

std::string differencesText(const std::vector<FieldChange>& fields, const OtherBytes& bytes) {
    std::string text;
    for (const FieldChange& change : fields) {
        text += change.pointer + ": " + change.before + " -> " + change.after + "\n";
    }
    for (const ByteRun& run : bytes.runs) {
        text += "andere Bytes ab " + hex(run.offset) + " (" + std::to_string(run.offset) + "), " +
                std::to_string(run.length) + (run.length == 1 ? " Byte\n" : " Bytes\n");
    }
    // Stated separately because a tail made up of known bytes alone leaves no run to show for it.
    if (bytes.beforeSize != bytes.afterSize) {
        text += "Dateigröße: " + std::to_string(bytes.beforeSize) + " -> " +
                std::to_string(bytes.afterSize) + " Bytes\n";
    }
    return text;
}

Json differencesJson(const std::vector<FieldChange>& fields, const OtherBytes& bytes) {
    Json document = Json::object();
    document["format"] = "q4edit-diff/2";
    // A difference in size alone already makes this false, through none().
    document["gleich"] = fields.empty() && bytes.none();
    Json changes = Json::array();
    for (const FieldChange& change : fields) {
        Json entry = Json::object();
        entry["zeiger"] = change.pointer;
        // The typed values go beside the display texts, so a script can compare numbers and flags
        // without parsing "3 (Breit Schwert)".
        entry["alt"] = change.beforeValue;
        entry["neu"] = change.afterValue;
        entry["alt_text"] = change.before;
        entry["neu_text"] = change.after;
        changes.push_back(std::move(entry));
    }
    document["felder"] = std::move(changes);
    Json runs = Json::array();
    for (const ByteRun& run : bytes.runs)
        runs.push_back({{"offset", run.offset}, {"laenge", run.length}});
    document["andere_bytes"] = std::move(runs);
    document["groesse"] = {{"alt", bytes.beforeSize}, {"neu", bytes.afterSize}};
    return document;
}

}  // namespace q4::cli
