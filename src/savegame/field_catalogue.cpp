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
    return 0;
}

template <class Member>
void assign(Member& member, std::int64_t value) {
    member = static_cast<std::remove_reference_t<Member>>(value);
}

// Accessors from a catalogue row to the model member it names. Values reach
// them already wrapped to the field's encoding.
template <auto Member>
struct CharacterValue {
    static std::int64_t get(const PM& m, int slot, int) { return m.character(slot).*Member; }
    static void set(PM& m, int slot, int, std::int64_t v) { assign(m.character(slot).*Member, v); }
};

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
    static std::int64_t get(const PM& m, int slot, int e) {
        const CM& c = m.character(slot);
        return e == 0 ? (c.*First)[Index] : (c.*Second)[Index];
    }
    static void set(PM& m, int slot, int e, std::int64_t v) {
        CM& c = m.character(slot);
        assign(e == 0 ? (c.*First)[Index] : (c.*Second)[Index], v);
    }
};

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
        for (std::size_t i = bytes.size(); i-- > 0;) value = value * 256 + bytes[i];
        return value;
    }
    static void set(PM& m, int, int, std::int64_t v) {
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
    return entry == 0 ? par::questItemZero
                      : par::questItemsFromOne + static_cast<std::size_t>(entry - 1);
}

constexpr int questFlagCount = par::questItemCount - 2;

constexpr std::array<int, questFlagCount> questFlagEntries = [] {
    std::array<int, questFlagCount> entries{};
    std::size_t k = 0;
    for (int entry = 0; entry < par::questItemCount; ++entry) {
        if (entry != par::rootCounterIndex && entry != par::creditCounterIndex) {
            entries[k++] = entry;
        }
    }
    return entries;
}();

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
    static std::int64_t get(const PM& m, int, int e) { return m.questItems.at(questEntryOf(e)); }
    static void set(PM& m, int, int e, std::int64_t v) {
        assign(m.questItems.at(questEntryOf(e)), v);
    }
};

template <int Entry>
struct QuestCounter {
    static std::int64_t get(const PM& m, int, int) { return m.questItems[Entry]; }
    static void set(PM& m, int, int, std::int64_t v) { assign(m.questItems[Entry], v); }
};

constexpr std::string_view pairElements[] = {"aktuell", "maximum"};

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

constexpr FieldScope record = FieldScope::record;
constexpr FieldScope party = FieldScope::party;
constexpr FieldEncoding u8 = FieldEncoding::uint8;
constexpr FieldEncoding i16 = FieldEncoding::int16le;
constexpr FieldEncoding u16 = FieldEncoding::uint16le;
constexpr FieldEncoding u32 = FieldEncoding::uint32le;
constexpr FieldRange byteRange{0, 255};
constexpr FieldRange int16Range{-32768, 32767};
constexpr bool yes = true;
constexpr bool no = false;
constexpr int slots = layout::slotsPerCategory;
constexpr std::size_t slotStep = layout::slotSize;

// One description of a row; the accessor is the template argument.
struct Row {
    std::string_view id;
    std::string_view label = {};
    FieldScope scope = record;
    std::size_t offset = 0;
    FieldEncoding encoding = u8;
    FieldRange range = byteRange;
    bool loaded = yes;
    bool written = yes;
    FieldShape shape = FieldShape::single;
    int count = 1;
    std::size_t stride = 0;
    NameTableId names = NameTableId::none;
    std::span<const std::string_view> elementLabels = {};
    std::span<const std::size_t> elementOffsets = {};
};

template <class Access>
constexpr Field row(const Row& r) {
    return Field{r.id,     r.label,   r.scope,          r.offset,
                 r.count,  r.stride,  r.elementOffsets, r.encoding,
                 r.range,  r.shape,   r.names,          r.elementLabels,
                 r.loaded, r.written, &Access::get,     &Access::set};
}

// A pair at `offset`: element 0 from entry `Index` of `First`, element 1 from `Second`.
template <auto First, auto Second, std::size_t Index>
constexpr Field characterPair(std::string_view id, std::string_view label, std::size_t offset) {
    return row<CharacterPair<First, Second, Index>>({.id = id,
                                                     .label = label,
                                                     .offset = offset,
                                                     .shape = FieldShape::pair,
                                                     .count = 2,
                                                     .stride = 1,
                                                     .elementLabels = pairElements});
}

template <std::size_t Index>
constexpr Field attributePair(std::string_view id, std::string_view label, std::size_t offset) {
    return characterPair<&CM::attrFirst, &CM::attrSecond, Index>(id, label, offset);
}

template <std::size_t Index>
constexpr Field resistancePair(std::string_view id, std::string_view label) {
    return characterPair<&CM::resistFirst, &CM::resistSecond, Index>(
        id, label, rec::resistancePairs + 2 * Index);
}

template <auto Category, auto Code>
constexpr Field itemCodes(std::string_view id, std::string_view label, std::size_t offset,
                          NameTableId names, FieldRange range = byteRange) {
    return row<CharacterItem<Category, Code>>({.id = id,
                                               .label = label,
                                               .offset = offset,
                                               .range = range,
                                               .shape = FieldShape::itemSlots,
                                               .count = slots,
                                               .stride = slotStep,
                                               .names = names});
}

// clang-format off
const Field catalogue[] = {
    // Character records, by record offset.
    row<CharacterArray<&CM::name>>({.id = "name", .written = no, .shape = FieldShape::text,
                                    .count = static_cast<int>(rec::nameLength), .stride = 1}),
    row<CharacterValue<&CM::classCode>>({.id = "klasse", .offset = rec::classCode, .written = no}),
    attributePair<0>("kraft",           "^Kraft",          rec::attributePairs),
    attributePair<1>("intellekt",       "^Intellekt",      rec::attributePairs + 2),
    attributePair<2>("persoenlichkeit", "^Persönlichkeit", rec::attributePairs + 4),
    attributePair<3>("ausdauer",        "^Ausdauer",       rec::attributePairs + 6),
    attributePair<4>("tempo",           "^Tempo",          rec::attributePairs + 8),
    attributePair<5>("genauigkeit",     "^Genauigkeit",    rec::attributePairs + 10),
    attributePair<6>("glueck",          "G^lück",          rec::attributePairs + 12),
    row<CharacterValue<&CM::extraArmourClass>>({.id = "ruestungsklasse", .label = "^zusätzliche Rüstungsklasse",
                                                .offset = rec::extraArmourClass}),
    attributePair<7>("stufe",           "^Stufe",          rec::levelPair),
    row<CharacterValue<&CM::unnaturalAge>>({.id = "unnatuerliches_alter", .label = "unnatürliches Alter",
                                            .offset = rec::unnaturalAge}),
    row<CharacterArray<&CM::skills>>({.id = "talente", .offset = rec::skills, .shape = FieldShape::flags,
                                      .count = rec::skillCount, .stride = 1, .names = NameTableId::skills}),
    row<CharacterArray<&CM::spells>>({.id = "sprueche", .offset = rec::spells, .shape = FieldShape::flags,
                                      .count = rec::spellCount, .stride = 1, .names = NameTableId::spellsOfClass}),
    itemCodes<&CM::weapons, &IS::attribute>("waffen.attribut", "Attribut", rec::weapons, NameTableId::itemAttributes),
    itemCodes<&CM::weapons, &IS::kind>("waffen.art", "Waffenart", rec::weapons + 1, NameTableId::weaponKinds),
    itemCodes<&CM::weapons, &IS::special>("waffen.special", "Special", rec::weapons + 2, NameTableId::weaponSpecials),
    itemCodes<&CM::armour, &IS::attribute>("ruestungen.attribut", "Attribut", rec::armour, NameTableId::itemAttributes),
    itemCodes<&CM::armour, &IS::kind>("ruestungen.art", "Rüstungsart", rec::armour + 1, NameTableId::armourKinds),
    itemCodes<&CM::accessories, &IS::attribute>("accessoires.attribut", "Attribut", rec::accessories, NameTableId::itemAttributes),
    itemCodes<&CM::accessories, &IS::kind>("accessoires.art", "Access-art", rec::accessories + 1, NameTableId::accessoryKinds),
    itemCodes<&CM::miscItems, &IS::kind>("verschiedenes.gegenstand", "Gegenstand", rec::miscItems, NameTableId::miscKinds),
    itemCodes<&CM::miscItems, &IS::spell>("verschiedenes.zauber", "Zauber", rec::miscItems + 1, NameTableId::spellEffects),
    itemCodes<&CM::miscItems, &IS::charges>("verschiedenes.anwendungen", "Anwendungen:", rec::miscItems + 2, NameTableId::none, {0, 63}),
    resistancePair<0>("feuer",         "^Feuer"),
    resistancePair<1>("kaelte",        "^Kälte"),
    resistancePair<2>("elektrizitaet", "^Elektrizität"),
    resistancePair<3>("gift",          "^Gift"),
    resistancePair<4>("energie",       "^Energie"),
    resistancePair<5>("magie",         "^Magie"),
    row<CharacterValue<&CM::hitPoints>>({.id = "trefferpunkte", .label = "^Trefferpunkte", .offset = rec::hitPoints,
                                         .encoding = i16, .range = int16Range}),
    row<CharacterValue<&CM::spellPoints>>({.id = "spruchpunkte", .label = "^Spruchpunkte", .offset = rec::spellPoints,
                                           .encoding = i16, .range = {0, 32767}}),
    row<CharacterValue<&CM::birthYear>>({.id = "geburtsjahr", .offset = rec::birthYear, .encoding = i16,
                                         .range = int16Range}),

    // The party block, by file offset.
    row<PartyValue<&PM::currentYear>>({.id = "aktuelles_jahr", .scope = party, .offset = par::currentYear,
                                       .encoding = i16, .range = int16Range, .written = no}),
    row<PartyLittleEndian<&PM::food>>({.id = "essen", .label = "Portionen:", .scope = party, .offset = par::food,
                                       .encoding = u16, .range = {0, 65535}}),
    row<PartyLittleEndian<&PM::gold>>({.id = "gold", .label = "Gold:", .scope = party, .offset = par::gold,
                                       .encoding = u32, .range = {0, 4294967295LL}}),
    row<PartyLittleEndian<&PM::gems>>({.id = "edelsteine", .label = "Edelsteine:", .scope = party, .offset = par::gems,
                                       .encoding = u32, .range = {0, 4294967295LL}}),
    row<QuestFlag>({.id = "gegenstaende", .scope = party, .offset = par::questItemZero, .shape = FieldShape::flags,
                    .count = questFlagCount, .elementLabels = questLabels, .elementOffsets = questFlagOffsets}),
    row<PartyArray<&PM::keys>>({.id = "schluessel", .scope = party, .offset = par::keys, .shape = FieldShape::flags,
                                .count = par::keyCount, .stride = 1, .elementLabels = keyLabels}),
    row<QuestCounter<par::rootCounterIndex>>({.id = "phirnawurzeln", .label = "Phirnawurzeln", .scope = party,
                                              .offset = questItemOffset(par::rootCounterIndex),
                                              .shape = FieldShape::counter}),
    row<QuestCounter<par::creditCounterIndex>>({.id = "megakredite", .label = "Megakredite", .scope = party,
                                                .offset = questItemOffset(par::creditCounterIndex),
                                                .shape = FieldShape::counter}),
};
// clang-format on

constexpr std::array<int, layout::characterCount> recordSlots = [] {
    std::array<int, layout::characterCount> numbers{};
    for (int k = 0; k < layout::characterCount; ++k) numbers[static_cast<std::size_t>(k)] = k + 1;
    return numbers;
}();
constexpr int partySlot[] = {0};

bool selected(const Field& field, FieldSelection selection) {
    return selection == FieldSelection::loaded ? field.loaded : field.written;
}

// Calls visit(position) for every element, characters 1..20 first, then the party block.
template <class Visit>
void forEachPosition(Visit visit) {
    for (FieldScope scope : {record, party}) {
        for (int slot : scope == record ? std::span<const int>(recordSlots)
                                        : std::span<const int>(partySlot)) {
            for (const Field& field : catalogue) {
                if (field.scope != scope) continue;
                for (int e = 0; e < field.count; ++e) {
                    visit(FieldPosition{&field, slot, e, field.fileOffset(slot, e), field.width()});
                }
            }
        }
    }
}

}  // namespace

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

std::size_t Field::elementOffset(int element) const {
    if (!elementOffsets.empty()) return elementOffsets[static_cast<std::size_t>(element)];
    return offset + stride * static_cast<std::size_t>(element);
}

std::size_t Field::fileOffset(int slot, int element) const {
    return (scope == FieldScope::record ? layout::recordBase(slot) : 0) + elementOffset(element);
}

std::span<const Field> fieldCatalogue() {
    return catalogue;
}

const Field* findField(std::string_view id) {
    for (const Field& field : catalogue) {
        if (field.id == id) return &field;
    }
    return nullptr;
}

const Field& catalogueField(std::string_view id) {
    const Field* found = findField(id);
    if (found == nullptr) throw std::out_of_range("unknown field: " + std::string(id));
    return *found;
}

std::span<const int> fieldSlots(const Field& field) {
    if (field.scope == FieldScope::record) return recordSlots;
    return partySlot;
}

std::string elementKey(const Field& field, int element) {
    if (field.shape == FieldShape::pair) return std::string(pairElements[element == 0 ? 0 : 1]);
    if (field.count == 1) return {};
    return std::to_string(element);
}

std::string fieldPath(const Field& field, int element) {
    std::string key = elementKey(field, element);
    return key.empty() ? std::string(field.id) : std::string(field.id) + "." + key;
}

std::string withoutHotKeyMark(std::string_view label) {
    std::string plain;
    for (char c : label) {
        if (c != '^') plain += c;
    }
    return plain;
}

std::int64_t fieldValue(const PartyModel& model, const Field& field, int slot, int element) {
    return field.get(model, slot, element);
}

void setFieldValue(PartyModel& model, const Field& field, int slot, int element,
                   std::int64_t value) {
    field.set(model, slot, element, wrapped(field.encoding, value));
}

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
    assert(at.size() >= width);
    for (std::size_t i = width; i-- > 0;) bits = bits << 8 | at[i];
    return wrapped(encoding, static_cast<std::int64_t>(bits));
}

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
    encodeValue(position.field->encoding, fieldValue(model, position), at);
}

ByteRange writtenRange() {
    static const ByteRange range = [] {
        ByteRange r{SIZE_MAX, 0};
        forEachPosition([&](const FieldPosition& position) {
            if (!position.field->written) return;
            r.begin = std::min(r.begin, position.offset);
            r.end = std::max(r.end, position.offset + position.width);
        });
        return r;
    }();
    return range;
}

void decodeFields(std::span<const std::uint8_t> fileImage, PartyModel& model) {
    assert(fileImage.size() >= layout::minimumFileSize);
    forEachPosition([&](const FieldPosition& position) {
        if (!position.field->loaded) return;
        setFieldValue(model, position,
                      decodeValue(position.field->encoding,
                                  fileImage.subspan(position.offset, position.width)));
    });
}

void encodeFields(const PartyModel& model, FieldSelection selection, std::span<std::uint8_t> bytes,
                  std::size_t bytesStart) {
    forEachPosition([&](const FieldPosition& position) {
        if (!selected(*position.field, selection)) return;
        const bool inside = position.offset >= bytesStart &&
                            position.offset + position.width <= bytesStart + bytes.size();
        assert(inside);
        if (!inside) return;
        encodeField(model, position, bytes.subspan(position.offset - bytesStart, position.width));
    });
}

}  // namespace q4
