// Field positions and encodings, checked against the documented layout written
// out here by hand (not taken from the field catalogue under test).
#include "savegame/field_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "savegame/saved_game.h"
#include "savegame/saved_game_fixtures.h"

namespace q4 {
namespace {

// One row describes a run of equally spaced elements in a character record: element i lies at
// recordOffset + stride * i from the start of the record. Byte-sized fields that alternate in the
// file therefore get a row each with stride 2, and the item tables get stride 4.
struct RecordCase {
    const char* what;
    std::size_t recordOffset;
    int count;
    std::size_t stride;
    int width;  // 1: byte, 2: 16-bit little-endian signed
    // A lambda without captures converts to this pointer only if it returns exactly int, which is
    // why rows reading a narrower member spell out "-> int". Rows with a count of 1 ignore i.
    int (*get)(const CharacterModel& c, int i);
};

// Keeps signed loop counters out of container indexing. The index must not be negative, since -1
// would turn into a huge offset.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// The first seven attribute pairs interleave at 20/21 to 32/33. Byte 34 holds extraArmourClass, so
// pair 7 sits at 35/36 and needs its own rows. When rows are added or removed, the total of 197 in
// the test that walks this table has to follow.
const RecordCase recordCases[] = {
    {"name", 0, 16, 1, 1, [](const CharacterModel& c, int i) -> int { return c.name[at(i)]; }},
    {"classCode", 19, 1, 1, 1, [](const CharacterModel& c, int) { return c.classCode; }},
    {"attrFirst 0..6", 20, 7, 2, 1,
     [](const CharacterModel& c, int i) { return c.attrFirst[at(i)]; }},
    {"attrSecond 0..6", 21, 7, 2, 1,
     [](const CharacterModel& c, int i) { return c.attrSecond[at(i)]; }},
    {"extraArmourClass", 34, 1, 1, 1,
     [](const CharacterModel& c, int) { return c.extraArmourClass; }},
    {"attrFirst 7 (Stufe)", 35, 1, 1, 1,
     [](const CharacterModel& c, int) { return c.attrFirst[7]; }},
    {"attrSecond 7 (Stufe)", 36, 1, 1, 1,
     [](const CharacterModel& c, int) { return c.attrSecond[7]; }},
    {"unnaturalAge", 38, 1, 1, 1, [](const CharacterModel& c, int) { return c.unnaturalAge; }},
    {"skills", 39, 18, 1, 1, [](const CharacterModel& c, int i) { return c.skills[at(i)]; }},
    {"spells", 121, 39, 1, 1, [](const CharacterModel& c, int i) { return c.spells[at(i)]; }},
    {"weapons attribute", 166, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.weapons[at(i)].attribute; }},
    {"weapons kind", 167, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.weapons[at(i)].kind; }},
    {"weapons special", 168, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.weapons[at(i)].special; }},
    {"armour attribute", 202, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.armour[at(i)].attribute; }},
    {"armour kind", 203, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.armour[at(i)].kind; }},
    {"accessories attribute", 238, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.accessories[at(i)].attribute; }},
    {"accessories kind", 239, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.accessories[at(i)].kind; }},
    {"miscItems kind", 274, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.miscItems[at(i)].kind; }},
    {"miscItems spell", 275, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.miscItems[at(i)].spell; }},
    {"miscItems charges", 276, 9, 4, 1,
     [](const CharacterModel& c, int i) { return c.miscItems[at(i)].charges; }},
    {"resistFirst", 311, 6, 2, 1,
     [](const CharacterModel& c, int i) { return c.resistFirst[at(i)]; }},
    {"resistSecond", 312, 6, 2, 1,
     [](const CharacterModel& c, int i) { return c.resistSecond[at(i)]; }},
    {"hitPoints", 342, 1, 2, 2, [](const CharacterModel& c, int) -> int { return c.hitPoints; }},
    {"spellPoints", 344, 1, 2, 2,
     [](const CharacterModel& c, int) -> int { return c.spellPoints; }},
    {"birthYear", 346, 1, 2, 2, [](const CharacterModel& c, int) -> int { return c.birthYear; }},
};

// There is no stride here: elements lie side by side, so the width is also the step. Multi-byte
// numbers such as gold are compared as single raw bytes; their numeric value is tested separately.
struct PartyCase {
    const char* what;
    std::size_t fileOffset;
    int count;
    int width;
    int (*get)(const PartyModel& p, int i);
};

// The quest items are split in the file: item 0 is at 0x35F0, the seven keys follow at 0x35F1 to
// 0x35F7, and items 1 to 27 resume at 0x35F8. The last row adds 1 to its index for that reason.
const PartyCase partyCases[] = {
    {"currentYear", 0x356B, 1, 2, [](const PartyModel& p, int) -> int { return p.currentYear; }},
    {"food", 0x356F, 2, 1, [](const PartyModel& p, int i) -> int { return p.food[at(i)]; }},
    {"gold", 0x3583, 4, 1, [](const PartyModel& p, int i) -> int { return p.gold[at(i)]; }},
    {"gems", 0x3587, 4, 1, [](const PartyModel& p, int i) -> int { return p.gems[at(i)]; }},
    {"questItems 0", 0x35F0, 1, 1, [](const PartyModel& p, int) { return p.questItems[0]; }},
    {"keys", 0x35F1, 7, 1, [](const PartyModel& p, int i) { return p.keys[at(i)]; }},
    {"questItems 1..27", 0x35F8, 27, 1,
     [](const PartyModel& p, int i) { return p.questItems[at(i + 1)]; }},
};

// Reads the expected value straight from the raw bytes, independently of the decoder under test. A
// width of 2 also needs offset + 1 to be inside the buffer.
int valueAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, int width) {
    if (width == 1) return bytes[offset];
    // The shift binds tighter than the or, and both operands are promoted to int first. The cast
    // then restores the sign: 0x18, 0xFC gives 0xFC18 = 64536, which becomes -1000.
    return static_cast<std::int16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

PartyModel loadFile(const std::string& path) {
    PartyModel model;
    Result<SavedGame> game = openSavedGame(path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a model. On failure the caller gets a default model, and its test is already marked as
    // failed.
    EXPECT_TRUE(game.ok()) << (game.ok() ? "" : game.error().reason);
    if (game.ok()) model = game.value().party();
    return model;
}

// Records are 354 bytes apart, so slot 10 starts at 2441 + 9 * 354 = 5627 = 0x15FB. Slots count
// from 1. The minimum size 13843 is 0x3613, one past the last quest item at 0x3612.
TEST(SavedGameLayout, RecordsStartAtTheDocumentedOffsets) {
    EXPECT_EQ(layout::recordBase(1), 0x989u);
    EXPECT_EQ(layout::recordBase(2), 0xAEBu);
    EXPECT_EQ(layout::recordBase(10), 0x15FBu);
    EXPECT_EQ(layout::recordBase(11), 0x175Du);
    EXPECT_EQ(layout::recordBase(20), 0x23CFu);
    EXPECT_EQ(layout::recordBase(20) + layout::recordSize - 1, 0x2530u);
    EXPECT_EQ(layout::minimumFileSize, 13843u);
}

TEST(SavedGameLayout, EveryLoadedFieldOfCharacters1And2And20ComesFromItsPosition) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    const std::vector<std::uint8_t> bytes = test::writeRandomGame(path, 7);
    const PartyModel model = loadFile(path);
    int checked = 0;
    for (int slot : {1, 2, 20}) {
        // Worked out from plain numbers instead of layout::recordBase, so an error in that
        // function cannot shift the expected and the actual side together.
        const std::size_t base = 0x989 + static_cast<std::size_t>(slot - 1) * 354;
        for (const RecordCase& c : recordCases) {
            for (int i = 0; i < c.count; ++i) {
                // For example, the special byte of weapon 2 is at 168 + 4 * 2 = 176 within the
                // record.
                const std::size_t offset = base + c.recordOffset + c.stride * at(i);
                EXPECT_EQ(c.get(model.character(slot), i), valueAt(bytes, offset, c.width))
                    << c.what << " element " << i << " of character " << slot << " at 0x"
                    << std::hex << offset;
                ++checked;
            }
        }
    }
    // Guards against a table row or count being lost unnoticed, as a missing row would otherwise
    // just check less. Three of the 197 values are 16-bit, so they cover 200 of the 354 bytes.
    EXPECT_EQ(checked, 3 * 197);  // 197 byte and 16-bit values per record
}

TEST(SavedGameLayout, EveryPartyFieldComesFromItsPosition) {
    test::TempDir dir;
    const std::string path = dir.file("GAME.SAV");
    const std::vector<std::uint8_t> bytes = test::writeRandomGame(path, 8);
    const PartyModel model = loadFile(path);
    for (const PartyCase& c : partyCases) {
        for (int i = 0; i < c.count; ++i) {
            const std::size_t offset = c.fileOffset + at(i) * static_cast<std::size_t>(c.width);
            EXPECT_EQ(c.get(model, i), valueAt(bytes, offset, c.width))
                << c.what << " element " << i << " at 0x" << std::hex << offset;
        }
    }
}

// Slot 2 starts at 166 + 4 * 2 = 174. Three different values reveal swapped members, and the 99 in
// the fourth byte would show up in the slot if the decoder read one byte too far.
TEST(SavedGameLayout, WeaponSlot2TakesRecordOffsets174To176AndNot177) {
    std::vector<std::uint8_t> bytes(layout::minimumFileSize, 0);
    const std::size_t base = layout::recordBase(1);
    bytes[base + 174] = 11;
    bytes[base + 175] = 12;
    bytes[base + 176] = 13;
    bytes[base + 177] = 99;
    PartyModel model;
    decodeFields(bytes, model);
    EXPECT_EQ(model.character(1).weapons[2], (ItemSlot{11, 12, 13, 0, 0}));
}

// The 16-bit cases: bytes low first, and the value they stand for.
struct SixteenBitCase {
    std::uint8_t low, high;
    int value;
};
// The pairs include both ends of the signed range and values whose bytes differ, so a swapped
// order is noticed: 0x2C, 0x01 is 300, but would read as 11265 the other way round.
const SixteenBitCase sixteenBitCases[] = {
    {0x2C, 0x01, 300},  {0x18, 0xFC, -1000},  {0xFF, 0xFF, -1},    {0xD4, 0xFE, -300},
    {0xE8, 0x03, 1000}, {0x00, 0x80, -32768}, {0xFF, 0x7F, 32767}, {0x00, 0x00, 0},
};

TEST(SavedGameLayout, SixteenBitFieldsAreSignedLowByteFirstBothWays) {
    const std::vector<FieldPosition> fields = allFieldPositions();
    for (const FieldPosition& field : fields) {
        if (field.field->encoding != FieldEncoding::int16le) continue;
        // Checks the first and last character and lets fields with a slot below 1 through as well;
        // the slots between repeat the same record layout.
        if (field.slot > 1 && field.slot < 20) continue;
        for (const SixteenBitCase& c : sixteenBitCases) {
            // None of the cases contains 0x55, so a byte that is read from the wrong place or
            // never written cannot pass for the expected one.
            std::vector<std::uint8_t> bytes(layout::minimumFileSize, 0x55);
            bytes[field.offset] = c.low;
            bytes[field.offset + 1] = c.high;
            PartyModel model;
            decodeFields(bytes, model);
            EXPECT_EQ(fieldValue(model, field), c.value)
                << fieldPath(*field.field, field.element) << " " << field.slot;

            std::vector<std::uint8_t> written(layout::minimumFileSize, 0x55);
            // The loaded selection also encodes fields that a save leaves out, such as the current
            // year. With the written selection those would keep their 0x55 filling and fail here.
            encodeFields(model, FieldSelection::loaded, written, 0);
            EXPECT_EQ(written[field.offset], c.low)
                << fieldPath(*field.field, field.element) << " " << c.value;
            EXPECT_EQ(written[field.offset + 1], c.high)
                << fieldPath(*field.field, field.element) << " " << c.value;
        }
    }
}

// The documented bytes of a record that are never read or written.
std::set<std::size_t> unknownRecordBytes() {
    std::set<std::size_t> unknown;
    // Both ends are included, so range(37, 37) marks a single byte.
    auto range = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i <= last; ++i) unknown.insert(i);
    };
    range(16, 18);
    range(37, 37);
    range(57, 120);
    range(160, 165);
    range(310, 310);
    range(323, 341);
    range(348, 353);
    // Each of the nine item slots takes four bytes, but not all four are known. For k = 8 the
    // weapons line marks 166 + 32 + 3 = 201, the byte just before the armour table.
    for (std::size_t k = 0; k < 9; ++k) {
        unknown.insert(166 + 4 * k + 3);                                   // weapons byte 3
        unknown.insert(202 + 4 * k + 2), unknown.insert(202 + 4 * k + 3);  // armour
        unknown.insert(238 + 4 * k + 2), unknown.insert(238 + 4 * k + 3);  // accessories
        unknown.insert(274 + 4 * k + 3);                                   // miscellaneous
    }
    return unknown;
}

TEST(SavedGameLayout, FieldCatalogueCoversExactlyTheKnownBytesWithoutOverlap) {
    const std::set<std::size_t> unknown = unknownRecordBytes();
    // Counts per file offset how many fields claim each byte: 2 means an overlap, 0 a gap. Looking
    // up an offset no field claimed inserts it with 0, so the comparisons below need no separate
    // check for absent keys.
    std::map<std::size_t, int> loadedCount, writtenCount;
    for (const FieldPosition& field : allFieldPositions()) {
        // Counts every byte of a field and not just its start, so a wide field reaching into its
        // neighbour is noticed.
        for (std::size_t b = 0; b < field.width; ++b) {
            if (field.field->loaded) ++loadedCount[field.offset + b];
            if (field.field->written) ++writtenCount[field.offset + b];
        }
    }
    // Every record: all bytes but the unknown ones are loaded, once each;
    // all loaded bytes but the name (0..15) and the class code (19) are written.
    for (int slot = 1; slot <= 20; ++slot) {
        const std::size_t base = layout::recordBase(slot);
        for (std::size_t r = 0; r < 354; ++r) {
            const bool known = unknown.count(r) == 0;
            const bool written = known && r >= 16 && r != 19;
            EXPECT_EQ(loadedCount[base + r], known ? 1 : 0) << "record offset " << r;
            EXPECT_EQ(writtenCount[base + r], written ? 1 : 0) << "record offset " << r;
        }
    }
    // The party block: the current year is loaded, not written.
    std::set<std::size_t> partyLoaded = {0x356B, 0x356C, 0x356F, 0x3570};
    // Eight bytes: four of gold, then four of gems.
    for (std::size_t i = 0x3583; i <= 0x358A; ++i) partyLoaded.insert(i);
    // Thirty-five bytes: the 28 quest items with the seven keys in between.
    for (std::size_t i = 0x35F0; i <= 0x3612; ++i) partyLoaded.insert(i);
    // Starts right after the last record at 0x2531 and walks each byte up to 0x3612, so a field
    // placed in a gap of the party block fails too.
    for (std::size_t offset = layout::recordBase(20) + 354; offset < 0x3613; ++offset) {
        const bool loaded = partyLoaded.count(offset) != 0;
        const bool written = loaded && offset != 0x356B && offset != 0x356C;
        EXPECT_EQ(loadedCount[offset], loaded ? 1 : 0) << std::hex << "0x" << offset;
        EXPECT_EQ(writtenCount[offset], written ? 1 : 0) << std::hex << "0x" << offset;
    }
    for (std::size_t offset = 0; offset < layout::rosterBase; ++offset) {
        EXPECT_EQ(loadedCount[offset], 0) << offset;
    }
}

// Gold, gems and food are unsigned numbers, least significant byte first.
TEST(FieldCatalogue, MoneyAndFoodReadAndWriteAsUnsignedNumbersBothWays) {
    struct Case {
        const char* id;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
        std::int64_t value;
    };
    // The cases with the top bit set would turn negative if the number were assembled as signed.
    // The food bytes 16, 39 stand for 16 + 39 * 256 = 10000.
    const Case cases[] = {
        {"gold", 0x3583, {0, 0, 0, 0}, 0},
        {"gold", 0x3583, {255, 0, 0, 0}, 255},
        {"gold", 0x3583, {0, 1, 0, 0}, 256},
        {"gold", 0x3583, {0, 0, 1, 0}, 65536},
        {"gold", 0x3583, {0, 0, 0, 1}, 16777216},
        {"gold", 0x3583, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {"gold", 0x3583, {255, 255, 255, 255}, 4294967295LL},
        {"edelsteine", 0x3587, {0, 0, 0, 0x80}, 2147483648LL},
        {"edelsteine", 0x3587, {255, 255, 255, 255}, 4294967295LL},
        {"essen", 0x356F, {16, 39}, 10000},
        {"essen", 0x356F, {0, 0x80}, 32768},
        {"essen", 0x356F, {255, 255}, 65535},
    };
    for (const Case& c : cases) {
        const Field& field = catalogueField(c.id);
        std::vector<std::uint8_t> file(layout::minimumFileSize, 0x55);
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<long>(c.offset));
        PartyModel model;
        decodeFields(file, model);
        EXPECT_EQ(fieldValue(model, field, 0), c.value) << c.id;

        // Starts from a fresh model, so the write direction rests on setFieldValue alone and
        // cannot profit from what was decoded above.
        PartyModel set;
        setFieldValue(set, field, 0, 0, c.value);
        std::vector<std::uint8_t> written(layout::minimumFileSize, 0x55);
        encodeFields(set, FieldSelection::written, written, 0);
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(),
                               written.begin() + static_cast<long>(c.offset)))
            << c.id << " " << c.value;
    }
}

// A value beyond its encoding is taken as the file would hold it, never
// spilling into the next field.
TEST(FieldCatalogue, SetValueTakesTheValueModuloItsEncoding) {
    struct Case {
        const char* id;
        std::int64_t set, reads;
    };
    // Unsigned fields wrap at 256, 65536 or 4294967296, so 65537 reads as 1. The signed 16-bit
    // field wraps around its range: -32769 + 65536 = 32767.
    const Case cases[] = {
        {"gold", 4294967296LL, 0},
        {"gold", -1, 4294967295LL},
        {"essen", 65536, 0},
        {"essen", 65537, 1},
        {"kraft", 256, 0},
        {"kraft", -1, 255},
        {"trefferpunkte", 32768, -32768},
        {"trefferpunkte", -32769, 32767},
    };
    for (const Case& c : cases) {
        const Field& field = catalogueField(c.id);
        // Takes the first slot the field itself names, so party fields and character fields can
        // share one loop.
        const int slot = fieldSlots(field).front();
        PartyModel model;
        setFieldValue(model, field, slot, 0, c.set);
        EXPECT_EQ(fieldValue(model, field, slot), c.reads) << c.id << " " << c.set;
        // Gems directly follow gold in the file and no case sets them, so they must still equal
        // those of an untouched model.
        EXPECT_EQ(model.gems, (PartyModel{}.gems)) << "nothing beside " << c.id << " changes";
    }
}

TEST(FieldCatalogue, IdentifiersArePlainAsciiAndEveryPathIsUnique) {
    std::set<std::string> ids, paths;
    for (const Field& field : fieldCatalogue()) {
        // The second member of the insert result is false when the identifier was already there,
        // which is how a duplicate fails.
        EXPECT_TRUE(ids.insert(std::string(field.id)).second) << field.id;
        for (char c : field.id) {
            EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_' || c == '.') << field.id;
        }
        // Compares addresses: the lookup has to return the catalogue's own entry, not an equal
        // copy.
        EXPECT_EQ(findField(field.id), &field);
        for (int e = 0; e < field.count; ++e) {
            EXPECT_TRUE(paths.insert(fieldPath(field, e)).second) << fieldPath(field, e);
        }
        const FieldRange encoding = encodingRange(field.encoding);
        EXPECT_TRUE(encoding.contains(field.range.lowest) && encoding.contains(field.range.highest))
            << field.id;
        // Labels are optional, but a field that has them needs one for each element.
        if (!field.elementLabels.empty()) {
            EXPECT_EQ(field.elementLabels.size(), static_cast<std::size_t>(field.count))
                << field.id;
        }
    }
    // The two lookups treat an unknown identifier differently: findField returns null for the
    // caller to check, catalogueField throws.
    EXPECT_EQ(findField("staerke"), nullptr);
    EXPECT_THROW(catalogueField("staerke"), std::out_of_range);
    // A path ends in the element's label or its index counted from 0, or is the bare identifier,
    // as for gold.
    EXPECT_EQ(fieldPath(catalogueField("kraft"), 1), "kraft.maximum");
    EXPECT_EQ(fieldPath(catalogueField("talente"), 3), "talente.3");
    EXPECT_EQ(fieldPath(catalogueField("gold"), 0), "gold");
}

// The held rule is the catalogue's: the check lists and the command line read it there.
TEST(FieldCatalogue, OnlyTheFourFlagFieldsHaveAHeldRule) {
    const std::map<std::string_view, HeldWhen> rules = {
        {"talente", HeldWhen::atLeastOne},
        {"sprueche", HeldWhen::atLeastOne},
        {"schluessel", HeldWhen::exactlyOne},
        {"gegenstaende", HeldWhen::exactlyOne},
    };
    // Checks both directions: a listed field must have its rule and the flags shape, and any other
    // field must have neither. A new flag field therefore has to be added to the map above.
    for (const Field& field : fieldCatalogue()) {
        const auto rule = rules.find(field.id);
        EXPECT_EQ(field.held, rule == rules.end() ? HeldWhen::notAFlag : rule->second) << field.id;
        EXPECT_EQ(field.shape == FieldShape::flags, rule != rules.end()) << field.id;
    }
    struct Case {
        std::int64_t flag;
        bool atLeastOne;
        bool exactlyOne;
    };
    // The -1 case shows that atLeastOne means 1 or more, not merely different from zero. A 2
    // separates the two rules, and notAFlag is never held, whatever the value.
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false},
                          Case{255, true, false}, Case{-1, false, false}}) {
        EXPECT_EQ(isHeld(c.flag, HeldWhen::atLeastOne), c.atLeastOne) << c.flag;
        EXPECT_EQ(isHeld(c.flag, HeldWhen::exactlyOne), c.exactlyOne) << c.flag;
        EXPECT_FALSE(isHeld(c.flag, HeldWhen::notAFlag)) << c.flag;
    }
}

// The range begins at record offset 20 because the name and class code before it are not written.
// Its end is exclusive, one past 0x3612. Bytes inside it are not all written: the current year and
// the unknown bytes lie within the span.
TEST(SavedGameLayout, WrittenRangeSpansFromTheFirstAttributeToTheLastQuestItem) {
    EXPECT_EQ(writtenRange().begin, 0x989u + 20);
    EXPECT_EQ(writtenRange().end, 0x3613u);
}

}  // namespace
}  // namespace q4
