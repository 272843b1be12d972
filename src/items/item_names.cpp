/*
 * Turns the numeric codes in an item slot into fixed-width German text, and translates between
 * those codes and list box positions. Each table is a function-local static that is built on the
 * first call of its accessor and shared from then on. A category selects a list of parts, and each
 * part masks a slot field and looks the result up in one table; joining the texts gives the
 * display name. A code is simply a position in its table, so inserting, removing or reordering
 * names changes what already stored items are called.
 */
#include "items/item_names.h"

#include <array>
#include <stdexcept>

#include "screen/cp437.h"

namespace q4 {

// Builds the layout the lookups rely on: one blank entry, the names in order, one more blank
// entry. With the 34 weapon kinds this gives 36 entries, codes 1 to 34 for names and 35 as the
// none entry.
NameTable::NameTable(int width, std::initializer_list<std::string_view> namedUtf8) : width_(width) {
    const std::string blank(static_cast<std::size_t>(width), ' ');
    entries_.reserve(namedUtf8.size() + 2);
    entries_.push_back(blank);
    for (std::string_view utf8 : namedUtf8) {
        std::string text = toCp437(utf8);
        // The width is checked after conversion because UTF-8 needs two bytes for an umlaut and
        // code page 437 only one: "Schuppen Rüstung" is 17 bytes before and exactly 16 after,
        // which just fits its table. The exception surfaces at the first use of the table, when
        // its static is initialised.
        if (text.size() > blank.size()) {
            throw std::invalid_argument("item name wider than its table: " + std::string(utf8));
        }
        // Padding every name to the table width is what lets itemNameLength add up widths without
        // looking at a slot.
        text.resize(blank.size(), ' ');
        entries_.push_back(std::move(text));
    }
    // This second blank is the selectable "nothing" row; entry 0 cannot serve, since choices()
    // leaves it out.
    entries_.push_back(blank);
}

// Strict counterpart of name(): a code past the none entry throws std::out_of_range, and so does a
// negative one, which the cast turns into a huge index.
const std::string& NameTable::entry(int code) const {
    return entries_.at(static_cast<std::size_t>(code));
}

// Tolerant lookup for codes from a savegame. The fallback is a full-width blank rather than an
// empty string, so the columns after it in a composed name keep their place.
const std::string& NameTable::name(int code) const {
    // Codes the game may store beyond the table have no text; they show as blanks.
    if (code < 0 || code > noneEntry()) return entries_.front();
    return entries_[static_cast<std::size_t>(code)];
}

// The span points into the table's own storage, so it is valid only as long as the table lives;
// for the static tables below that is until the program ends. Index 0 of the span is code 1.
std::span<const std::string> NameTable::choices() const {
    return std::span<const std::string>(entries_).subspan(1);
}

// The group ranges in the comments are the stored codes, and the none entry is 131. Texts are not
// unique: "Glühend." is both 6 and 26, "Kraft" both 30 and 59, so a code cannot be recovered from
// its text.
const NameTable& attributeNames() {
    static const NameTable table(
        16,
        {// elemental qualities, 1..36
         "Brennend.", "Feurig.", "Explosiv.", "Qualmend.", "Flammend.", "Glühend.", "Lodernd.",
         "Sengend.", "Flackernd.", "Funkend.", "Statisch.", "Blitzend.", "Schockend.", "Elektr.",
         "Dynam.", "Eisig.", "Frostig.", "Einfrierend.", "Kalt.", "Eis", "Ätzend.", "Ungesund.",
         "Giftig.", "Toxisch.", "Schädlich.", "Glühend.", "Gleißend.", "Dicht.", "Lärm", "Kraft",
         "Thermal", "Strahlend.", "Kinetisch.", "Myst.", "Magisch.", "Ectoplasm.",
         // materials, 37..58
         "Holz", "Leder", "Messing", "Bronze", "Eisen", "Silber", "Stahl", "Gold", "Platin", "Glas",
         "Korallen", "Kristall", "Lapis", "Perlen", "Bernstein", "Ebenholz", "Quarz", "Rubin",
         "Smaragd", "Saphir", "Diamant", "Obsidian",
         // bonuses, 59..130
         "Kraft", "Stärke", "Krieger", "Oger", "Riesen", "Donner", "Gewalt", "Macht", "Drachen",
         "Photon", "Talent", "Geist", "Weisen", "Gedanken", "Kenntnis", "Intellekt", "Wissens",
         "Genius", "Kumpel", "Freundschafts", "Charm", "Persönlichkeits", "Charisma",
         "Führungskraft", "Ego", "Heilig.", "Fix.", "Rasend.", "Schnell.", "Rapid.", "Tempo",
         "Wind", "Beschleunigungs", "Geschwindigkeits", "Scharf.", "Akkurat.", "Schützen",
         "Präzisions", "Genauigkeits", "Exacto", "Klee", "Zufalls", "Gewinner", "Glücks", "Spieler",
         "Leprechauns", "Energie", "Gesundheits", "Lebens", "Troll", "Vampir", "Spruch", "Zauberer",
         "Hexen", "Magier", "Erzmagier", "Arkanen", "Schutz", "Rüstungs", "Verteidigungs", "Panzer",
         "Gottes", "Gauner", "Einbrecher", "Räuber", "Banditen", "Kleptomanen", "Diebes",
         "Halunken", "Plünderer", "Krimminellen", "Piraten"});
    return table;
}

// The none entry is 35. Adding a kind at the end moves it to 36, and toChoice and fromChoice
// follow because they ask the table for it.
const NameTable& weaponKindNames() {
    static const NameTable table(
        13, {"Lang Schwert", "Kurz Schwert", "Breit Schwert", "Skimitar",   "Messer",
             "Säbel",        "Stock",        "Axt",           "Katana",     "Nunchakas",
             "Wakazashi",    "Dolch",        "Keule",         "Prügel",     "Knüppel",
             "Tot Schläger", "Speer",        "Bartaxt",       "Glefe",      "Hellebarde",
             "Pike",         "Flamberge",    "Dreizack",      "Stab",       "Hammer",
             "Naginata",     "Streitaxt",    "Großaxt",       "Hammer Axt", "Kurz Bogen",
             "Lang Bogen",   "Armbrust",     "Schleuder",     "Vaar Töter"});
    return table;
}

// Six names, so the none entry is 7. The weapon name reaches this table with only the
// slayerCodeMask bits of the special field.
const NameTable& slayerNames() {
    static const NameTable table(14, {"Drachentöter", "Leichenfetzer", "Golemquetscher",
                                      "Käferkiller", "Monsterbrecher", "Bestientöter"});
    return table;
}

const NameTable& armourKindNames() {
    static const NameTable table(
        16, {"Robe", "Schuppen Rüstung", "Ring Panzer", "Ketten Panzer", "Schienen Panzer",
             "Platten Panzer", "Platten Rüstung", "Schild", "Helm", "Stiefel", "Mantel", "Umhang",
             "Handschuhe"});
    return table;
}

const NameTable& accessoryKindNames() {
    static const NameTable table(9, {"Ring", "Gürtel", "Brosche", "Medaillon", "Gemme", "Kamee",
                                     "Skarabäus", "Anhänger", "Kette", "Amulett"});
    return table;
}

// "Stab" stands at codes 1 and 8; both must stay, or the codes after the removed one would shift.
const NameTable& miscKindNames() {
    static const NameTable table(13, {"Stab", "Juwel", "Edelstein", "Dose", "Kugel", "Horn",
                                      "Münze", "Stab", "Flöte", "Trank", "Schrift Rolle"});
    return table;
}

// Codes 1 to 73, with 74 as the none entry. Codes 23 and 34 differ only in the case of one letter
// and are separate entries.
const NameTable& spellEffectNames() {
    static const NameTable table(17, {"Licht",
                                      "Erwachen",
                                      "Magie Pfeil",
                                      "Erste Hilfe",
                                      "Faust",
                                      "Energie Schlag",
                                      "Schlaf",
                                      "Erfrischen",
                                      "Heilen",
                                      "Funken",
                                      "Schrapnell",
                                      "Insekten Abwehr",
                                      "Giftwolke",
                                      "Element Schutz",
                                      "Schmerz",
                                      "Sprung",
                                      "Bestien Kontrolle",
                                      "Hellsehen",
                                      "Untote abwenden",
                                      "Schweben",
                                      "Magierblick",
                                      "Segen",
                                      "Monster erkennen",
                                      "Blitz",
                                      "Bonus",
                                      "Extra Heilung",
                                      "Natur Heilung",
                                      "Signal",
                                      "Schild",
                                      "Helden",
                                      "Hypnose",
                                      "Wasser Wandeln",
                                      "Frost",
                                      "Monster Erkennen",
                                      "Feuerball",
                                      "Kälte",
                                      "Gegengift",
                                      "Säure",
                                      "Zeit verzerren",
                                      "Drachenschlaf",
                                      "Impfen",
                                      "Teleport",
                                      "Tod",
                                      "Frei bewegen",
                                      "Golem stoppen",
                                      "Giftschwall",
                                      "Schwarm",
                                      "Schutz",
                                      "Tagesschutz",
                                      "Tageszauber",
                                      "Fest",
                                      "Feuerprügel",
                                      "Erneuern",
                                      "Frieren",
                                      "Portal",
                                      "Stein zu Fleisch",
                                      "Tote erwecken",
                                      "Ätherisieren",
                                      "Schwert",
                                      "Mondstrahl",
                                      "Masse verzerren",
                                      "Prismalicht",
                                      "Verzaubern",
                                      "Einäschern",
                                      "Heiliges Wort",
                                      "Wiederbelebung",
                                      "Sturm",
                                      "Hochspannung",
                                      "Inferno",
                                      "Sonnenstrahl",
                                      "Implosion",
                                      "Sternenstaub",
                                      "Götter!"});
    return table;
}

// Callers must test for nullptr, which is the regular answer for ids served by other tables.
// Without a default label, a compiler that checks enum switches can point out an id added later;
// the final return covers values outside the enumeration.
const NameTable* itemNameTable(NameTableId id) {
    switch (id) {
        case NameTableId::itemAttributes:
            return &attributeNames();
        case NameTableId::weaponKinds:
            return &weaponKindNames();
        case NameTableId::weaponSpecials:
            return &slayerNames();
        case NameTableId::armourKinds:
            return &armourKindNames();
        case NameTableId::accessoryKinds:
            return &accessoryKindNames();
        case NameTableId::miscKinds:
            return &miscKindNames();
        case NameTableId::spellEffects:
            return &spellEffectNames();
        case NameTableId::none:
        case NameTableId::skills:
        case NameTableId::spellsOfClass:
            return nullptr;
    }
    return nullptr;
}

// Only 0 is moved: for weapon kinds 0 becomes 35 and 12 stays 12. A code beyond the table passes
// through unchanged, so the result is not guaranteed to be a valid list position.
int toChoice(const NameTable& table, int code) {
    return code == 0 ? table.noneEntry() : code;
}

// Reverses toChoice for 0 and for the named codes. A stored code equal to the none entry, such as
// 35 for weapon kinds, comes back as 0.
int fromChoice(const NameTable& table, int position) {
    return position == table.noneEntry() ? 0 : position;
}

namespace {
// Mask for fields whose low eight bits are the code.
constexpr int wholeByte = 0xFF;

// The order of the parts is the order of the text columns. The tables are held as function
// pointers, so setting up these arrays does not build any table and does not depend on
// initialisation order.
const std::array<ItemNamePart, 3> weaponParts{{
    {attributeNames, &ItemSlot::attribute, wholeByte},
    {weaponKindNames, &ItemSlot::kind, wholeByte},
    {slayerNames, &ItemSlot::special, slayerCodeMask},
}};
const std::array<ItemNamePart, 2> armourParts{{
    {attributeNames, &ItemSlot::attribute, wholeByte},
    {armourKindNames, &ItemSlot::kind, wholeByte},
}};
const std::array<ItemNamePart, 2> accessoryParts{{
    {attributeNames, &ItemSlot::attribute, wholeByte},
    {accessoryKindNames, &ItemSlot::kind, wholeByte},
}};
// Here the kind comes first and the spell takes the place of the attribute, unlike in the other
// three categories.
const std::array<ItemNamePart, 2> miscParts{{
    {miscKindNames, &ItemSlot::kind, wholeByte},
    {spellEffectNames, &ItemSlot::spell, wholeByte},
}};
}  // namespace

// The spans refer to the static arrays above, so callers may keep them.
std::span<const ItemNamePart> itemNameParts(ItemCategory category) {
    switch (category) {
        case ItemCategory::weapon:
            return weaponParts;
        case ItemCategory::armour:
            return armourParts;
        case ItemCategory::accessory:
            return accessoryParts;
        case ItemCategory::misc:
            return miscParts;
    }
    // Reached only by a value cast into the enumeration from outside its four members.
    throw std::invalid_argument("unknown item category");
}

// For a weapon with attribute 43, kind 1 and slayer code 0 this gives "Stahl" padded to 16, "Lang
// Schwert" padded to 13 and 14 blanks, 43 characters in all. An empty slot yields a string of
// blanks, not an empty string.
std::string itemName(ItemCategory category, const ItemSlot& slot) {
    std::string name;
    for (const ItemNamePart& part : itemNameParts(category)) {
        name += part.table().name(part.code(slot));
    }
    return name;
}

// Sums the same parts that itemName joins, so the two stay in step when a part is added to a
// category.
int itemNameLength(ItemCategory category) {
    int length = 0;
    for (const ItemNamePart& part : itemNameParts(category)) length += part.table().width();
    return length;
}

}  // namespace q4
