// Every number field of every editor at its limits, through the dialog: a
// typed value one beyond a limit stores the limit, the limit and the value
// one inside it are stored as typed (lower and upper limit alike).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor_harness.h"
#include "editors/editors.h"
#include "items/item_editors.h"

namespace q4 {
namespace {

using Read = std::function<std::int64_t(const PartyModel&)>;

// One row describes how to reach a field, how to confirm its dialog and where to read the result.
// The control numbers follow the Tab order starting at 1, so a control added to a dialog shifts
// them here as well.
struct NumberField {
    std::string name;
    Editor edit;
    int control;       // the field's control number
    int controlCount;  // of the dialog, for reaching OK by Tab
    int okControl;
    std::int64_t lowest;
    std::int64_t highest;
    // Reads the value back from the model as a plain number, which lets bytes, 16-bit values and
    // byte arrays share one comparison.
    Read stored;
};

std::int64_t littleEndian(std::span<const std::uint8_t> bytes) {
    std::int64_t value = 0;
    // Goes from the highest byte down. {16, 39} gives 39, then 39 * 256 + 16 = 10000. The
    // condition tests `i` before lowering it, so index 0 is included and an empty span gives 0.
    for (std::size_t i = bytes.size(); i-- > 0;) value = value * 256 + bytes[i];
    return value;
}

// The readers look at this slot, so storedAfterTyping has to run the editor on the same one.
constexpr int slot = 1;
constexpr std::int16_t currentYear = 1000;

const CharacterModel& hero(const PartyModel& p) {
    return p.character(slot);
}

std::vector<NumberField> numberFields() {
    std::vector<NumberField> fields;
    const char* attributes[] = {"Kraft", "Intellekt",   "Persönlichkeit", "Ausdauer",
                                "Tempo", "Genauigkeit", "Glück",          "Stufe"};
    // The left column takes controls 1 to 8, OK is 9 and cancel 10, so the right column starts at
    // 11 and ends at 18.
    for (int k = 0; k < 8; ++k) {
        const auto at = static_cast<std::size_t>(k);
        fields.push_back({std::string(attributes[k]) + " links", editAttributes, k + 1, 18, 9, 0,
                          255, [at](const PartyModel& p) { return hero(p).attrFirst[at]; }});
        fields.push_back({std::string(attributes[k]) + " rechts", editAttributes, k + 11, 18, 9, 0,
                          255, [at](const PartyModel& p) { return hero(p).attrSecond[at]; }});
    }
    const char* resistances[] = {"Feuer", "Kälte", "Elektrizität", "Gift", "Energie", "Magie"};
    // The same arrangement with six rows: OK is 7, cancel 8, and the right column runs from 9 to
    // 14.
    for (int k = 0; k < 6; ++k) {
        const auto at = static_cast<std::size_t>(k);
        fields.push_back({std::string(resistances[k]) + " links", editResistances, k + 1, 14, 7, 0,
                          255, [at](const PartyModel& p) { return hero(p).resistFirst[at]; }});
        fields.push_back({std::string(resistances[k]) + " rechts", editResistances, k + 9, 14, 7, 0,
                          255, [at](const PartyModel& p) { return hero(p).resistSecond[at]; }});
    }
    // The limits apply to the age, while the model holds a birth year, so the reader turns it back
    // into an age in 16 bits. A typed 17 is stored as birth year 982 and read as 18.
    fields.push_back({"natürliches Alter", editAge, 1, 4, 4, 18, 254, [](const PartyModel& p) {
                          return static_cast<std::int16_t>(currentYear - hero(p).birthYear);
                      }});
    fields.push_back({"unnatürliches Alter", editAge, 2, 4, 4, 0, 255,
                      [](const PartyModel& p) { return hero(p).unnaturalAge; }});
    fields.push_back({"zusätzliche Rüstungsklasse", editPointsAndArmour, 1, 5, 5, 0, 255,
                      [](const PartyModel& p) { return hero(p).extraArmourClass; }});
    // Hit points may be negative down to the end of the 16-bit range, whereas spell points below
    // stop at 0.
    fields.push_back({"Trefferpunkte", editPointsAndArmour, 2, 5, 5, -32768, 32767,
                      [](const PartyModel& p) { return hero(p).hitPoints; }});
    fields.push_back({"Spruchpunkte", editPointsAndArmour, 3, 5, 5, 0, 32767,
                      [](const PartyModel& p) { return hero(p).spellPoints; }});
    fields.push_back({"Gold", editGold, 1, 3, 2, 0, 4294967295LL,
                      [](const PartyModel& p) { return littleEndian(p.gold); }});
    fields.push_back({"Edelsteine", editGems, 1, 3, 2, 0, 4294967295LL,
                      [](const PartyModel& p) { return littleEndian(p.gems); }});
    fields.push_back({"Essen", editFood, 1, 3, 2, 0, 65535,
                      [](const PartyModel& p) { return littleEndian(p.food); }});
    // The two counters come after OK in Tab order, at controls 5 and 6, so the way to OK wraps
    // around the end of the dialog.
    fields.push_back({"Phirnawurzeln", editQuestItems, 5, 6, 4, 0, 255,
                      [](const PartyModel& p) { return p.questItems[10]; }});
    fields.push_back({"Megakredite", editQuestItems, 6, 6, 4, 0, 255,
                      [](const PartyModel& p) { return p.questItems[19]; }});
    fields.push_back({"Anwendungen", editMiscItems, 4, 6, 5, 0, 63,
                      [](const PartyModel& p) { return hero(p).miscItems[0].charges; }});
    return fields;
}

// Types `typed` into the field and confirms the dialog with OK; returns what was stored.
std::int64_t storedAfterTyping(const NumberField& field, std::int64_t typed) {
    // A new harness for each typed value keeps one result from becoming the next one's start.
    EditorHarness h;
    h.slot = slot;
    h.party.currentYear = currentYear;
    h.character().birthYear = currentYear - 30;
    h.character().miscItems[0].kind = 1;  // a filled slot, so its uses stay in place
    for (int k = 1; k < field.control; ++k) h.terminal.key(key::tab);
    h.terminal.type(std::to_string(typed));
    // Adding the count keeps the difference from going negative when OK lies before the field.
    // Control 11 of 18 with OK at 9 needs (9 - 11 + 18) % 18 = 16 Tabs; control 1 needs 8.
    const int toOk = (field.okControl - field.control + field.controlCount) % field.controlCount;
    for (int k = 0; k < toOk; ++k) h.terminal.key(key::tab);
    h.terminal.key(key::enter);
    h.run(field.edit);
    return field.stored(h.party);
}

TEST(EveryNumberField, KeepsTypedValuesWithinItsLimitsAndStoresTheLimitsThemselves) {
    for (const NumberField& field : numberFields()) {
        const std::int64_t low = field.lowest;
        const std::int64_t high = field.highest;
        // For a range of 0 to 255 this types 256, 255, 254, -1, 0 and 1. The 64-bit type leaves
        // room for one above 4294967295 and one below -32768.
        const std::pair<std::int64_t, std::int64_t> typedAndStored[] = {
            {high + 1, high}, {high, high}, {high - 1, high - 1},
            {low - 1, low},   {low, low},   {low + 1, low + 1},
        };
        for (const auto& [typed, stored] : typedAndStored) {
            EXPECT_EQ(storedAfterTyping(field, typed), stored) << field.name << ": typed " << typed;
        }
    }
}

}  // namespace
}  // namespace q4
