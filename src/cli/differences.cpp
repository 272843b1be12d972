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
    if (field.shape == FieldShape::flags) {
        const std::vector<std::string>& names = flagNames(field, model, slot);
        if (static_cast<std::size_t>(element) < names.size()) {
            text += flagHeld(field, value) ? " (" : " (nicht ";
            text += names[static_cast<std::size_t>(element)] + ")";
        }
        return text;
    }
    const std::string name = codeName(field.names, value);
    return name.empty() ? text : text + " (" + name + ")";
}

std::string hex(std::uint64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%04llX", static_cast<unsigned long long>(value));
    return buffer;
}

// The bytes of a file of `size` bytes that a loaded field holds. The fields
// of a record lie alike in all twenty, so they are marked once per record.
std::vector<bool> knownBytes(std::size_t size) {
    std::vector<bool> known(size, false);
    std::vector<bool> inRecord(layout::recordSize, false);
    for (const Field& field : fieldCatalogue()) {
        if (!field.loaded) continue;
        const bool record = field.scope == FieldScope::record;
        std::vector<bool>& bits = record ? inRecord : known;
        for (int e = 0; e < field.count; ++e) {
            const std::size_t offset = record ? field.elementOffset(e) : field.fileOffset(0, e);
            for (std::size_t b = 0; b < field.width() && offset + b < bits.size(); ++b) {
                bits[offset + b] = true;
            }
        }
    }
    for (int slot = 1; slot <= layout::characterCount; ++slot) {
        const std::size_t base = layout::recordBase(slot);
        for (std::size_t b = 0; b < layout::recordSize && base + b < size; ++b) {
            if (inRecord[b]) known[base + b] = true;
        }
    }
    return known;
}

}  // namespace

std::vector<FieldChange> fieldChanges(const PartyModel& before, const PartyModel& after) {
    std::vector<FieldChange> changes;
    const auto add = [&](std::string pointer, std::string a, std::string b, Json aValue,
                         Json bValue) {
        changes.push_back(
            {std::move(pointer), std::move(a), std::move(b), std::move(aValue), std::move(bValue)});
    };
    for (FieldScope scope : {FieldScope::record, FieldScope::party}) {
        const int first = scope == FieldScope::record ? 1 : 0;
        const int last = scope == FieldScope::record ? layout::characterCount : 0;
        for (int slot = first; slot <= last; ++slot) {
            for (const Field& field : fieldCatalogue()) {
                if (field.scope != scope) continue;
                if (field.shape == FieldShape::text) {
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
                        add(fieldPointer(field, slot, e), shownValue(field, before, slot, e, a),
                            shownValue(field, after, slot, e, b), Json(a), Json(b));
                        continue;
                    }
                    // One byte, three addresses: the slayer code and the two flags.
                    if ((a & slayerBits) != (b & slayerBits)) {
                        add(fieldPointer(field, slot, e),
                            shownValue(field, before, slot, e, a & slayerBits),
                            shownValue(field, after, slot, e, b & slayerBits), Json(a & slayerBits),
                            Json(b & slayerBits));
                    }
                    for (const auto& [bit, key] :
                         {std::pair{brokenBit, "defekt"}, std::pair{cursedBit, "verflucht"}}) {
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

std::vector<ByteRun> otherByteRuns(std::span<const std::uint8_t> before,
                                   std::span<const std::uint8_t> after) {
    const std::size_t longest = std::max(before.size(), after.size());
    const auto differs = [&](std::size_t i) {
        return i >= before.size() || i >= after.size() || before[i] != after[i];
    };
    std::vector<ByteRun> runs;
    std::size_t i = 0;
    while (i < longest && !differs(i)) ++i;
    if (i == longest) return runs;  // the same bytes: no field needs looking at
    const std::vector<bool> known = knownBytes(longest);
    for (; i < longest; ++i) {
        if (!differs(i) || known[i]) continue;
        if (!runs.empty() && runs.back().offset + runs.back().length == i) {
            ++runs.back().length;
        } else {
            runs.push_back({i, 1});
        }
    }
    return runs;
}

std::string differencesText(const std::vector<FieldChange>& fields,
                            const std::vector<ByteRun>& bytes) {
    std::string text;
    for (const FieldChange& change : fields) {
        text += change.pointer + ": " + change.before + " -> " + change.after + "\n";
    }
    for (const ByteRun& run : bytes) {
        text += "andere Bytes ab " + hex(run.offset) + " (" + std::to_string(run.offset) + "), " +
                std::to_string(run.length) + (run.length == 1 ? " Byte\n" : " Bytes\n");
    }
    return text;
}

Json differencesJson(const std::vector<FieldChange>& fields, const std::vector<ByteRun>& bytes) {
    Json document = Json::object();
    document["format"] = "q4edit-diff/2";
    document["gleich"] = fields.empty() && bytes.empty();
    Json changes = Json::array();
    for (const FieldChange& change : fields) {
        Json entry = Json::object();
        entry["zeiger"] = change.pointer;
        entry["alt"] = change.beforeValue;
        entry["neu"] = change.afterValue;
        entry["alt_text"] = change.before;
        entry["neu_text"] = change.after;
        changes.push_back(std::move(entry));
    }
    document["felder"] = std::move(changes);
    Json runs = Json::array();
    for (const ByteRun& run : bytes)
        runs.push_back({{"offset", run.offset}, {"laenge", run.length}});
    document["andere_bytes"] = std::move(runs);
    return document;
}

}  // namespace q4::cli
