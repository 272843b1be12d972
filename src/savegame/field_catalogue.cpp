/*
 * Describes the fields of the saved game in one constant table and finds, reads and writes them by
 * walking it. A row ties a place in the file to two accessors for a member of the model.
 * decodeFields() goes from bytes through decodeValue() and setFieldValue() into the model;
 * encodeFields() returns through fieldValue() and encodeValue(). Both use forEachPosition(), which
 * expands the rows into single elements, and the loaded and written columns decide which of them
 * take part. Values travel as 64-bit integers and are cut to the field's encoding before an
 * accessor stores them.
 */
#include "savegame/field_catalogue.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <stdexcept>
#include <type_traits>

namespace q4 {

namespace {

using CM = CharacterModel;
using PM = PartyModel;
using IS = ItemSlot;

// The value as the encoding holds it: the low bits, read back signed or unsigned.
std::int64_t wrapped(FieldEncoding encoding, std::int64_t value) {
    // The conversion keeps the two's complement bits of a negative value. Excess bits are dropped,
    // not clamped: as uint8, 300 becomes 44 and -1 becomes 255; as int16le, 65524 (0xFFF4) becomes
    // -12.
    const auto bits = static_cast<std::uint64_t>(value);
    switch (encoding) {
        case FieldEncoding::uint8:
            return static_cast<std::int64_t>(bits & 0xFF);
        case FieldEncoding::int16le:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits & 0xFFFF));
        case FieldEncoding::uint16le:
            return static_cast<std::int64_t>(bits & 0xFFFF);
        case FieldEncoding::uint32le:
            return static_cast<std::int64_t>(bits & 0xFFFFFFFF);
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new encoding is not handled.
    return 0;
}

// Model members have different types, so the narrowing cast is kept in one place. It loses nothing
// as long as the member can hold the whole range of its field's encoding.
template <class Member>
void assign(Member& member, std::int64_t value) {
    member = static_cast<std::remove_reference_t<Member>>(value);
}

// Accessors from a catalogue row to the model member it names. Values reach
// them already wrapped to the field's encoding.
template <auto Member>
struct CharacterValue {
    // A single value has only element 0, so that parameter stays unnamed. It is there because the
    // accessors of the table share one signature, which lets a row store them as plain function
    // pointers.
    static std::int64_t get(const PM& m, int slot, int) { return m.character(slot).*Member; }
    static void set(PM& m, int slot, int, std::int64_t v) { assign(m.character(slot).*Member, v); }
};

// For fields whose element number is the array index. at() throws std::out_of_range for a wrong
// element; a negative one turns into a huge index through the cast and throws as well.
template <auto Member>
struct CharacterArray {
    static std::int64_t get(const PM& m, int slot, int e) {
        return (m.character(slot).*Member).at(static_cast<std::size_t>(e));
    }
    static void set(PM& m, int slot, int e, std::int64_t v) {
        assign((m.character(slot).*Member).at(static_cast<std::size_t>(e)), v);
    }
};

// Entry `Index` of two arrays: element 0 from the first, element 1 from the second.
template <auto First, auto Second, std::size_t Index>
struct CharacterPair {
    // The file keeps the two values of a pair side by side, the model in two arrays. For "kraft",
    // Index is 0: element 0 is attrFirst[0] and element 1 is attrSecond[0]. A nonzero element is
    // taken as the second, without a check.
    static std::int64_t get(const PM& m, int slot, int e) {
        const CM& c = m.character(slot);
        return e == 0 ? (c.*First)[Index] : (c.*Second)[Index];
    }
    static void set(PM& m, int slot, int e, std::int64_t v) {
        CM& c = m.character(slot);
        assign(e == 0 ? (c.*First)[Index] : (c.*Second)[Index], v);
    }
};

// Two member pointers are applied in turn: the first picks the category's array in the character,
// the second picks the code inside the item at position e. The file's interleaved item bytes are
// thus separate fields with the same element numbers.
template <auto Category, auto Code>
struct CharacterItem {
    static std::int64_t get(const PM& m, int slot, int e) {
        return (m.character(slot).*Category).at(static_cast<std::size_t>(e)).*Code;
    }
    static void set(PM& m, int slot, int e, std::int64_t v) {
        assign((m.character(slot).*Category).at(static_cast<std::size_t>(e)).*Code, v);
    }
};

template <auto Member>
struct PartyValue {
    // There is one party, so the slot is ignored along with the element.
    static std::int64_t get(const PM& m, int, int) { return m.*Member; }
    static void set(PM& m, int, int, std::int64_t v) { assign(m.*Member, v); }
};

// The model keeps these as the raw bytes of the file; the number is theirs,
// least significant byte first.
template <auto Member>
struct PartyLittleEndian {
    static std::int64_t get(const PM& m, int, int) {
        std::int64_t value = 0;
        const auto& bytes = m.*Member;
        // Counts down from the last, most significant byte; testing before decrementing lets the
        // unsigned index reach 0 without wrapping. Bytes 0x5E, 0x01 give 1, then 1 * 256 + 94 =
        // 350.
        for (std::size_t i = bytes.size(); i-- > 0;) value = value * 256 + bytes[i];
        return value;
    }
    static void set(PM& m, int, int, std::int64_t v) {
        // The member's own length decides how many bytes are stored; higher bits fall away. 350 is
        // stored as 0x5E, 0x01. Shifting an unsigned value avoids dragging a sign along.
        auto bits = static_cast<std::uint64_t>(v);
        for (std::uint8_t& byte : m.*Member) {
            byte = static_cast<std::uint8_t>(bits & 0xFF);
            bits >>= 8;
        }
    }
};

template <auto Member>
struct PartyArray {
    static std::int64_t get(const PM& m, int, int e) {
        return (m.*Member).at(static_cast<std::size_t>(e));
    }
    static void set(PM& m, int, int e, std::int64_t v) {
        assign((m.*Member).at(static_cast<std::size_t>(e)), v);
    }
};

namespace rec = layout::record;
namespace par = layout::party;

// The quest items: 26 flags and, among them at entries 10 and 19, two counters.
// Entry 0 lies before the keys, entries 1..27 after them.
constexpr std::size_t questItemOffset(int entry) {
    // Entry 1 is the first byte of the second block, hence the minus one: entry 10 lies 9 bytes
    // after questItemsFromOne.
    return entry == 0 ? par::questItemZero
                      : par::questItemsFromOne + static_cast<std::size_t>(entry - 1);
}

constexpr std::size_t rootCounterOffset = questItemOffset(par::rootCounterIndex);
constexpr std::size_t creditCounterOffset = questItemOffset(par::creditCounterIndex);

constexpr int questFlagCount = par::questItemCount - 2;

constexpr std::array<int, questFlagCount> questFlagEntries = [] {
    std::array<int, questFlagCount> entries{};
    std::size_t k = 0;
    for (int entry = 0; entry < par::questItemCount; ++entry) {
        // Leaving out the counters closes the gaps: flags 0 to 9 are entries 0 to 9, flags 10 to
        // 17 are entries 11 to 18, and flags 18 to 25 are entries 20 to 27. k ends at
        // questFlagCount exactly because two different entries are skipped.
        if (entry != par::rootCounterIndex && entry != par::creditCounterIndex) {
            entries[k++] = entry;
        }
    }
    return entries;
}();

// Entry 0 lies apart and the counters interrupt the rest, so no single stride reaches the flags;
// the "gegenstaende" row takes these offsets instead. They are computed from questFlagEntries so
// that file offset and model entry of a flag cannot drift apart.
constexpr std::array<std::size_t, questFlagCount> questFlagOffsets = [] {
    std::array<std::size_t, questFlagCount> offsets{};
    for (std::size_t k = 0; k < offsets.size(); ++k)
        offsets[k] = questItemOffset(questFlagEntries[k]);
    return offsets;
}();

// Flag e (0..25) is quest item entry questFlagEntries[e].
std::size_t questEntryOf(int flag) {
    return static_cast<std::size_t>(questFlagEntries.at(static_cast<std::size_t>(flag)));
}

struct QuestFlag {
    // e is a flag number, not an index into questItems: flag 10 reads entry 11, since entry 10 is
    // a counter.
    static std::int64_t get(const PM& m, int, int e) { return m.questItems.at(questEntryOf(e)); }
    static void set(PM& m, int, int e, std::int64_t v) {
        assign(m.questItems.at(questEntryOf(e)), v);
    }
};

// Reaches a counter inside the array it shares with the flags. The entry is fixed when the row is
// compiled, so the element passed in plays no part.
template <int Entry>
struct QuestCounter {
    static std::int64_t get(const PM& m, int, int) { return m.questItems[Entry]; }
    static void set(PM& m, int, int, std::int64_t v) { assign(m.questItems[Entry], v); }
};

// These words are more than labels: elementKey() returns them and fieldPath() builds paths such as
// "kraft.maximum" from them, so changing one changes the paths.
constexpr std::string_view pairElements[] = {"aktuell", "maximum"};

// The order is that of the elements in the file, so moving a line puts a label on the wrong key. A
// missing line would still compile and leave the last label empty, while one too many is a compile
// error.
constexpr std::string_view keyLabels[par::keyCount] = {
    "Schlüssel zum Hexenturm",
    "Schlüssel zu Darzogs Turm",
    "Schlüssel zum Turm der Hohen Magie",
    "Amulett der nördlichen Sphinx",
    "Stein des Terrors",
    "Golemstein des Zugangs",
    "Yakstein des öffnens",
};

// In entry order, without the two counters.
constexpr std::string_view questLabels[questFlagCount] = {
    "Urkunde für Neuburg",
    "VAARS Zepter der Zeitverzerrung",
    "Alacorn von Falista",
    "Elixier der Wiederherstellung",
    "Stab der Feen Magie",
    "Prinzessin Roxanas Tiara",
    "Heiliges Elfenbuch",
    "Skarabäus der Bilder",
    "Kristall der Piezo Elektrizität",
    "Schriftrolle der Einsicht",
    "Orothins Knochenpfeife",
    "Barocks magischer Anhänger",
    "Ligonos fehlender Schädel",
    "Letzte Sommerblüte",
    "Letzter Frühlings Regen Tropfen",
    "Letzte Winter Schnee Flocke",
    "Letzter Herbstzweig",
    "Immerheißer Lavastein",
    "Erlaubnis",
    "Liebes Puppe",
    "Kraft Puppe",
    "Tempo Puppe",
    "Ausdauer Puppe",
    "Genauigkeits Puppe",
    "Glücks Puppe",
    "kleines Etwas",
};

using enum FieldScope;
using enum FieldEncoding;
using enum FieldShape;
using enum NameTableId;
using enum HeldWhen;

constexpr FieldRange byteRange{0, 255};
constexpr FieldRange int16{-32768, 32767};
constexpr FieldRange uint16{0, 65535};
constexpr FieldRange uint32{0, 4294967295LL};
constexpr bool yes = true;
constexpr bool no = false;
constexpr int slotCount = layout::slotsPerCategory;
constexpr std::size_t slotSize = layout::slotSize;
constexpr int nameLength = static_cast<int>(rec::nameLength);

// Turns an accessor type into its pair of function addresses at compile time; the accessors are
// static and need no object.
template <class Accessor>
constexpr FieldAccess via{&Accessor::get, &Accessor::set};

// Index is the position in the model's arrays: 0 to 6 are the attributes and 7 is the level. It is
// independent of the offset column, so a row must name the matching pair in both places.
template <std::size_t Index>
using Attribute = CharacterPair<&CM::attrFirst, &CM::attrSecond, Index>;
template <std::size_t Index>
using Resistance = CharacterPair<&CM::resistFirst, &CM::resistSecond, Index>;

// One row per field, every column spelled out, in the order of struct Field:
// id, scope, offset of element 0, count, stride, per-element offsets (where
// the elements are not evenly spaced), encoding, range, label, per-element
// labels, shape, name table, held rule, loaded, written back on saving
// ("save"), accessor.
// clang-format off
const Field catalogue[] = {
    // id                         scope   offset                     count            stride    offsets each      encoding  range       label                          labels each   shape      names           held        load save access
    // Character records, by record offset.
    {"name",                      record, rec::name,                 nameLength,      1,        {},               uint8,    byteRange,  "",                            {},           text,      none,           notAFlag,   yes, no,  via<CharacterArray<&CM::name>>},
    {"klasse",                    record, rec::classCode,            1,               0,        {},               uint8,    byteRange,  "",                            {},           single,    none,           notAFlag,   yes, no,  via<CharacterValue<&CM::classCode>>},
    {"kraft",                     record, rec::attributePairs,       2,               1,        {},               uint8,    byteRange,  "^Kraft",                      pairElements, pair,      none,           notAFlag,   yes, yes, via<Attribute<0>>},
    {"intellekt",                 record, rec::attributePairs + 2,   2,               1,        {},               uint8,    byteRange,  "^Intellekt",                  pairElements, pair,      none,           notAFlag,   yes, yes, via<Attribute<1>>},
    {"persoenlichkeit",           record, rec::attributePairs + 4,   2,               1,        {},               uint8,    byteRange,  "^Persönlichkeit",             pairElements, pair,      none,           notAFlag,   yes, yes, via<Attribute<2>>},
    {"ausdauer",                  record, rec::attributePairs + 6,   2,               1,        {},               uint8,    byteRange,  "^Ausdauer",                   pairElements, pair,      none,           notAFlag,   yes, yes, via<Attribute<3>>},
    {"tempo",                     record, rec::attributePairs + 8,   2,               1,        {},               uint8,    byteRange,  "^Tempo",                      pairElements, pair,      none,           notAFlag,   yes, yes, via<Attribute<4>>},
    {"genauigkeit",               record, rec::attributePairs + 10,  2,               1,        {},               uint8,    byteRange,  "^Genauigkeit",                pairElements, pair,      none,           notAFlag,   yes, yes, via<Attribute<5>>},
    {"glueck",                    record, rec::attributePairs + 12,  2,               1,        {},               uint8,    byteRange,  "G^lück",                      pairElements, pair,      none,           notAFlag,   yes, yes, via<Attribute<6>>},
    {"ruestungsklasse",           record, rec::extraArmourClass,     1,               0,        {},               uint8,    byteRange,  "^zusätzliche Rüstungsklasse", {},           single,    none,           notAFlag,   yes, yes, via<CharacterValue<&CM::extraArmourClass>>},
    {"stufe",                     record, rec::levelPair,            2,               1,        {},               uint8,    byteRange,  "^Stufe",                      pairElements, pair,      none,           notAFlag,   yes, yes, via<Attribute<7>>},
    {"unnatuerliches_alter",      record, rec::unnaturalAge,         1,               0,        {},               uint8,    byteRange,  "unnatürliches Alter",         {},           single,    none,           notAFlag,   yes, yes, via<CharacterValue<&CM::unnaturalAge>>},
    {"talente",                   record, rec::skills,               rec::skillCount, 1,        {},               uint8,    byteRange,  "",                            {},           flags,     skills,         atLeastOne, yes, yes, via<CharacterArray<&CM::skills>>},
    {"sprueche",                  record, rec::spells,               rec::spellCount, 1,        {},               uint8,    byteRange,  "",                            {},           flags,     spellsOfClass,  atLeastOne, yes, yes, via<CharacterArray<&CM::spells>>},
    {"waffen.attribut",           record, rec::weapons,              slotCount,       slotSize, {},               uint8,    byteRange,  "Attribut",                    {},           itemSlots, itemAttributes, notAFlag,   yes, yes, via<CharacterItem<&CM::weapons, &IS::attribute>>},
    {"waffen.art",                record, rec::weapons + 1,          slotCount,       slotSize, {},               uint8,    byteRange,  "Waffenart",                   {},           itemSlots, weaponKinds,    notAFlag,   yes, yes, via<CharacterItem<&CM::weapons, &IS::kind>>},
    {"waffen.special",            record, rec::weapons + 2,          slotCount,       slotSize, {},               uint8,    byteRange,  "Special",                     {},           itemSlots, weaponSpecials, notAFlag,   yes, yes, via<CharacterItem<&CM::weapons, &IS::special>>},
    {"ruestungen.attribut",       record, rec::armour,               slotCount,       slotSize, {},               uint8,    byteRange,  "Attribut",                    {},           itemSlots, itemAttributes, notAFlag,   yes, yes, via<CharacterItem<&CM::armour, &IS::attribute>>},
    {"ruestungen.art",            record, rec::armour + 1,           slotCount,       slotSize, {},               uint8,    byteRange,  "Rüstungsart",                 {},           itemSlots, armourKinds,    notAFlag,   yes, yes, via<CharacterItem<&CM::armour, &IS::kind>>},
    {"accessoires.attribut",      record, rec::accessories,          slotCount,       slotSize, {},               uint8,    byteRange,  "Attribut",                    {},           itemSlots, itemAttributes, notAFlag,   yes, yes, via<CharacterItem<&CM::accessories, &IS::attribute>>},
    {"accessoires.art",           record, rec::accessories + 1,      slotCount,       slotSize, {},               uint8,    byteRange,  "Access-art",                  {},           itemSlots, accessoryKinds, notAFlag,   yes, yes, via<CharacterItem<&CM::accessories, &IS::kind>>},
    {"verschiedenes.gegenstand",  record, rec::miscItems,            slotCount,       slotSize, {},               uint8,    byteRange,  "Gegenstand",                  {},           itemSlots, miscKinds,      notAFlag,   yes, yes, via<CharacterItem<&CM::miscItems, &IS::kind>>},
    {"verschiedenes.zauber",      record, rec::miscItems + 1,        slotCount,       slotSize, {},               uint8,    byteRange,  "Zauber",                      {},           itemSlots, spellEffects,   notAFlag,   yes, yes, via<CharacterItem<&CM::miscItems, &IS::spell>>},
    {"verschiedenes.anwendungen", record, rec::miscItems + 2,        slotCount,       slotSize, {},               uint8,    {0, 63},    "Anwendungen:",                {},           itemSlots, none,           notAFlag,   yes, yes, via<CharacterItem<&CM::miscItems, &IS::charges>>},
    {"feuer",                     record, rec::resistancePairs,      2,               1,        {},               uint8,    byteRange,  "^Feuer",                      pairElements, pair,      none,           notAFlag,   yes, yes, via<Resistance<0>>},
    {"kaelte",                    record, rec::resistancePairs + 2,  2,               1,        {},               uint8,    byteRange,  "^Kälte",                      pairElements, pair,      none,           notAFlag,   yes, yes, via<Resistance<1>>},
    {"elektrizitaet",             record, rec::resistancePairs + 4,  2,               1,        {},               uint8,    byteRange,  "^Elektrizität",               pairElements, pair,      none,           notAFlag,   yes, yes, via<Resistance<2>>},
    {"gift",                      record, rec::resistancePairs + 6,  2,               1,        {},               uint8,    byteRange,  "^Gift",                       pairElements, pair,      none,           notAFlag,   yes, yes, via<Resistance<3>>},
    {"energie",                   record, rec::resistancePairs + 8,  2,               1,        {},               uint8,    byteRange,  "^Energie",                    pairElements, pair,      none,           notAFlag,   yes, yes, via<Resistance<4>>},
    {"magie",                     record, rec::resistancePairs + 10, 2,               1,        {},               uint8,    byteRange,  "^Magie",                      pairElements, pair,      none,           notAFlag,   yes, yes, via<Resistance<5>>},
    {"trefferpunkte",             record, rec::hitPoints,            1,               0,        {},               int16le,  int16,      "^Trefferpunkte",              {},           single,    none,           notAFlag,   yes, yes, via<CharacterValue<&CM::hitPoints>>},
    {"spruchpunkte",              record, rec::spellPoints,          1,               0,        {},               int16le,  {0, 32767}, "^Spruchpunkte",               {},           single,    none,           notAFlag,   yes, yes, via<CharacterValue<&CM::spellPoints>>},
    {"geburtsjahr",               record, rec::birthYear,            1,               0,        {},               int16le,  int16,      "",                            {},           single,    none,           notAFlag,   yes, yes, via<CharacterValue<&CM::birthYear>>},

    // The party block, by file offset.
    {"aktuelles_jahr",            party,  par::currentYear,          1,               0,        {},               int16le,  int16,      "",                            {},           single,    none,           notAFlag,   yes, no,  via<PartyValue<&PM::currentYear>>},
    {"essen",                     party,  par::food,                 1,               0,        {},               uint16le, uint16,     "Portionen:",                  {},           single,    none,           notAFlag,   yes, yes, via<PartyLittleEndian<&PM::food>>},
    {"gold",                      party,  par::gold,                 1,               0,        {},               uint32le, uint32,     "Gold:",                       {},           single,    none,           notAFlag,   yes, yes, via<PartyLittleEndian<&PM::gold>>},
    {"edelsteine",                party,  par::gems,                 1,               0,        {},               uint32le, uint32,     "Edelsteine:",                 {},           single,    none,           notAFlag,   yes, yes, via<PartyLittleEndian<&PM::gems>>},
    {"gegenstaende",              party,  par::questItemZero,        questFlagCount,  0,        questFlagOffsets, uint8,    byteRange,  "",                            questLabels,  flags,     none,           exactlyOne, yes, yes, via<QuestFlag>},
    {"schluessel",                party,  par::keys,                 par::keyCount,   1,        {},               uint8,    byteRange,  "",                            keyLabels,    flags,     none,           exactlyOne, yes, yes, via<PartyArray<&PM::keys>>},
    {"phirnawurzeln",             party,  rootCounterOffset,         1,               0,        {},               uint8,    byteRange,  "Phirnawurzeln",               {},           counter,   none,           notAFlag,   yes, yes, via<QuestCounter<par::rootCounterIndex>>},
    {"megakredite",               party,  creditCounterOffset,       1,               0,        {},               uint8,    byteRange,  "Megakredite",                 {},           counter,   none,           notAFlag,   yes, yes, via<QuestCounter<par::creditCounterIndex>>},
};
// clang-format on

constexpr std::array<int, layout::characterCount> recordSlots = [] {
    std::array<int, layout::characterCount> numbers{};
    // Character slots are numbered from 1, as Field::fileOffset() and the model's character()
    // expect them.
    for (int k = 0; k < layout::characterCount; ++k) numbers[static_cast<std::size_t>(k)] = k + 1;
    return numbers;
}();
// The party block has one pseudo slot, 0, so that loops over slots work for both scopes; party
// accessors and offsets ignore the number.
constexpr int partySlot[] = {0};

bool selected(const Field& field, FieldSelection selection) {
    // The two differ for name, klasse and aktuelles_jahr: these are loaded but not written back.
    return selection == FieldSelection::loaded ? field.loaded : field.written;
}

// Calls visit(position) for every element, characters 1..20 first, then the party block.
template <class Visit>
void forEachPosition(Visit visit) {
    for (FieldScope scope : {record, party}) {
        // The two arrays have different types, so both are turned into spans to give the
        // conditional one common type.
        for (int slot : scope == record ? std::span<const int>(recordSlots)
                                        : std::span<const int>(partySlot)) {
            // The slot loop is outside the field loop, so one character is finished before the
            // next begins. Within a character the order is that of the table and then of the
            // elements; callers receive positions in this order, not sorted by file offset.
            for (const Field& field : catalogue) {
                if (field.scope != scope) continue;
                for (int e = 0; e < field.count; ++e) {
                    // The position points at the row in the static table, so it stays valid after
                    // the visit.
                    visit(FieldPosition{&field, slot, e, field.fileOffset(slot, e), field.width()});
                }
            }
        }
    }
}

}  // namespace

// Number of bytes one element takes in the file. Reading, writing and the bounds of writtenRange()
// depend on it, so a new encoding has to be added here as well as in wrapped() and
// encodingRange().
std::size_t encodingWidth(FieldEncoding encoding) {
    switch (encoding) {
        case FieldEncoding::uint8:
            return 1;
        case FieldEncoding::int16le:
        case FieldEncoding::uint16le:
            return 2;
        case FieldEncoding::uint32le:
            return 4;
    }
    return 0;
}

// What the bytes can express, which may be more than the field's own range permits: "spruchpunkte"
// is stored as int16le but its range starts at 0.
FieldRange encodingRange(FieldEncoding encoding) {
    switch (encoding) {
        case FieldEncoding::uint8:
            return {0, 255};
        case FieldEncoding::int16le:
            return {-32768, 32767};
        case FieldEncoding::uint16le:
            return {0, 65535};
        case FieldEncoding::uint32le:
            return {0, 4294967295LL};
    }
    return {};
}

// A flag is a whole byte and may hold more than 0 or 1. A value of 2 counts as held under
// atLeastOne, the rule for skills and spells, but not under exactlyOne, the rule for keys and
// quest items.
bool isHeld(std::int64_t flag, HeldWhen rule) {
    switch (rule) {
        case HeldWhen::atLeastOne:
            return flag >= 1;
        case HeldWhen::exactlyOne:
            return flag == 1;
        case HeldWhen::notAFlag:
            return false;
    }
    return false;
}

std::size_t Field::elementOffset(int element) const {
    // A list of offsets takes precedence over offset and stride. The element is not checked here
    // and must lie in 0 to count - 1.
    if (!elementOffsets.empty()) return elementOffsets[static_cast<std::size_t>(element)];
    // For "waffen.art" the offset already points at the second byte of an item, so element 2 lies
    // at rec::weapons + 1 + 2 * slotSize.
    return offset + stride * static_cast<std::size_t>(element);
}

std::size_t Field::fileOffset(int slot, int element) const {
    // Offsets of record fields count from the start of a character's record, so the record's base
    // is added; those of party fields already count from the start of the file, and the slot is
    // not used.
    return (scope == FieldScope::record ? layout::recordBase(slot) : 0) + elementOffset(element);
}

// The span refers to a constant table with static storage, so callers may keep it and pointers to
// its rows.
std::span<const Field> fieldCatalogue() {
    return catalogue;
}

// Compares the ids exactly and in table order; an unknown id gives nullptr, so this is the form
// for ids that may be wrong.
const Field* findField(std::string_view id) {
    for (const Field& field : catalogue) {
        if (field.id == id) return &field;
    }
    return nullptr;
}

// For ids the caller takes to exist, such as "gold" in demoParty(). A misspelt one throws
// std::out_of_range, since a reference cannot express that nothing was found.
const Field& catalogueField(std::string_view id) {
    const Field* found = findField(id);
    if (found == nullptr) throw std::out_of_range("unknown field: " + std::string(id));
    return *found;
}

// The slot numbers to pass along with this field: 1 to 20 for a character field, only 0 for a
// party field.
std::span<const int> fieldSlots(const Field& field) {
    if (field.scope == FieldScope::record) return recordSlots;
    return partySlot;
}

std::string elementKey(const Field& field, int element) {
    // Pairs are tested first so that they get a word instead of a number: "kraft" gives "aktuell"
    // or "maximum". A single value such as "gold" gives an empty key, and other fields give the
    // element number counted from 0.
    if (field.shape == FieldShape::pair) return std::string(pairElements[element == 0 ? 0 : 1]);
    if (field.count == 1) return {};
    return std::to_string(element);
}

std::string fieldPath(const Field& field, int element) {
    std::string key = elementKey(field, element);
    // Gives "gold", "kraft.maximum" or "waffen.art.2". Some ids contain a dot themselves, so the
    // first dot does not mark the end of the id.
    return key.empty() ? std::string(field.id) : std::string(field.id) + "." + key;
}

std::string withoutHotKeyMark(std::string_view label) {
    std::string plain;
    // "G^lück" becomes "Glück". Going byte by byte does not break UTF-8 text, because the bytes of
    // a multi-byte character are all 0x80 or above and cannot equal '^'.
    for (char c : label) {
        if (c != '^') plain += c;
    }
    return plain;
}

std::int64_t fieldValue(const PartyModel& model, const Field& field, int slot, int element) {
    return field.access.get(model, slot, element);
}

void setFieldValue(PartyModel& model, const Field& field, int slot, int element,
                   std::int64_t value) {
    // Wrapping before storing makes the model hold what a save and reload would return: 40000 hit
    // points become -25536 at once. The field's range is not compared, so keeping within it, for
    // example 0 to 63 for charges, is up to the caller.
    field.access.set(model, slot, element, wrapped(field.encoding, value));
}

// Collects the positions of both scopes in the order of forEachPosition(), including fields that
// are not written back; a caller that saves has to look at field->written.
std::vector<FieldPosition> allFieldPositions() {
    std::vector<FieldPosition> positions;
    forEachPosition([&](const FieldPosition& position) { positions.push_back(position); });
    return positions;
}

std::int64_t fieldValue(const PartyModel& model, const FieldPosition& position) {
    return fieldValue(model, *position.field, position.slot, position.element);
}

void setFieldValue(PartyModel& model, const FieldPosition& position, std::int64_t value) {
    setFieldValue(model, *position.field, position.slot, position.element, value);
}

std::int64_t decodeValue(FieldEncoding encoding, std::span<const std::uint8_t> at) {
    std::uint64_t bits = 0;
    const std::size_t width = encodingWidth(encoding);
    // The caller must supply at least the encoding's width; additional bytes are ignored. The
    // assertion checks this only in builds that keep assertions.
    assert(at.size() >= width);
    // Starts with the most significant byte, which is stored last: F4 FF as int16le builds 0xFF,
    // then 0xFFF4, and wrapped() turns that into -12. The loop itself knows no sign.
    for (std::size_t i = width; i-- > 0;) bits = bits << 8 | at[i];
    return wrapped(encoding, static_cast<std::int64_t>(bits));
}

// The inverse of decodeValue() for values that fit the encoding: -12 as int16le is written as F4
// FF. Bits above the width are dropped, and bytes of the span behind the width stay as they are.
void encodeValue(FieldEncoding encoding, std::int64_t value, std::span<std::uint8_t> at) {
    auto bits = static_cast<std::uint64_t>(value);
    const std::size_t width = encodingWidth(encoding);
    assert(at.size() >= width);
    for (std::size_t i = 0; i < width; ++i) {
        at[i] = static_cast<std::uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
}

void encodeField(const PartyModel& model, const FieldPosition& position,
                 std::span<std::uint8_t> at) {
    // The span begins at the element's own first byte; position.offset is not applied here, so the
    // caller has to cut the span to fit, as encodeFields() does.
    encodeValue(position.field->encoding, fieldValue(model, position), at);
}

ByteRange writtenRange() {
    // The table is constant, so the range is worked out on the first call and kept.
    static const ByteRange range = [] {
        // Start values that any position replaces: the minimum begins at the largest offset and
        // the maximum at 0.
        ByteRange r{SIZE_MAX, 0};
        forEachPosition([&](const FieldPosition& position) {
            if (!position.field->written) return;
            r.begin = std::min(r.begin, position.offset);
            // The end is exclusive, one past the last byte of the element. The range can also span
            // bytes that no written field covers, such as names between two records, so whoever
            // writes it in one piece must first fill those bytes from the file.
            r.end = std::max(r.end, position.offset + position.width);
        });
        return r;
    }();
    return range;
}

void decodeFields(std::span<const std::uint8_t> fileImage, PartyModel& model) {
    // Smaller images must be turned away by the caller beforehand; the subspan below relies on
    // this size and does not test it.
    assert(fileImage.size() >= layout::minimumFileSize);
    forEachPosition([&](const FieldPosition& position) {
        if (!position.field->loaded) return;
        // Updates the given model in place; what no loaded field names keeps its previous value.
        setFieldValue(model, position,
                      decodeValue(position.field->encoding,
                                  fileImage.subspan(position.offset, position.width)));
    });
}

// bytesStart is the file offset of bytes[0]: 0 for a whole file, or for example
// writtenRange().begin for a part of it. Only bytes of selected fields change, so the caller
// prepares the others first, as demoSavedGameBytes() does with its filler.
void encodeFields(const PartyModel& model, FieldSelection selection, std::span<std::uint8_t> bytes,
                  std::size_t bytesStart) {
    forEachPosition([&](const FieldPosition& position) {
        if (!selected(*position.field, selection)) return;
        // Both ends are compared, so an element lying partly outside is refused too. The first
        // comparison also keeps the subtraction below from wrapping around.
        const bool inside = position.offset >= bytesStart &&
                            position.offset + position.width <= bytesStart + bytes.size();
        assert(inside);
        // With assertions compiled out, an element outside the buffer is left out instead of being
        // written past its end.
        if (!inside) return;
        // Converts the file offset into an index of the buffer: with bytesStart 100, an element at
        // offset 104 begins at bytes[4].
        encodeField(model, position, bytes.subspan(position.offset - bytesStart, position.width));
    });
}

}  // namespace q4
