/*
 * Supplies the spell names a character class sees, from three tables of 39 places. The names are
 * kept as UTF-8 literals, and each table is converted to code page 437 on its first request and
 * then shared. spellNamesForClass maps a class code to its table, and castsSpells derives its
 * answer from that same mapping.
 */
#include "names/spell_names.h"

#include "screen/cp437.h"

namespace q4 {

namespace {

using Utf8Names = std::array<const char*, layout::record::spellCount>;

// Several names occur in more than one table, some differing only in the case
// of one letter ("Monster erkennen" / "Monster Erkennen"); the game shows them so.
constexpr Utf8Names names1 = {
    "Säure Spray        ", "Erwachen           ", "Bestienmeister     ", "Segen              ",
    "Kälte Strahl       ", "Nahrung            ", "Krankheit heilen   ", "Paralyse aufheben  ",
    "Entgiften          ", "Wunden heilen      ", "Tagesschutz        ", "Tödlicher Schwarm  ",
    "Göttl. Einmischung ", "Feuer Prügel       ", "Erste Hilfe        ", "Faust              ",
    "Frost              ", "Helden             ", "Heiliger Bonus     ", "Heiliges Wort      ",
    "Hypnose            ", "Licht              ", "Masse verzerren    ", "Mond Strahl        ",
    "Natur Heilung      ", "Schmerz            ", "Extra Heilung      ", "Schutz v. Elementen",
    "Tote erwecken      ", "Wiederbeleben      ", "Erfrischen         ", "Funken             ",
    "Stein zu Fleisch   ", "Sonnen Strahl      ", "Krankheit unterdr. ", "Gift unterdrücken  ",
    "Portal             ", "Untote abwenden    ", "Wasser Wandeln     ",
};

// The place of a name is its index plus 1 and belongs to this table alone: "Licht" is place 23
// here, 22 in names1 and 21 in names3. A place is therefore meaningless without the class it was
// read for.
constexpr Utf8Names names2 = {
    "Erwachen           ", "Hellsehen          ", "Schwert            ", "Tageszauber        ",
    "Monster finden     ", "Drachenschlaf      ", "Schwerer Sturm     ", "Gegenstand Verz.   ",
    "Energie Schlag     ", "Ätherisieren       ", "Üble Kälte         ", "Todesfinger        ",
    "Feuerball          ", "Golem Stopper      ", "Monster erkennen   ", "Implosion          ",
    "Einäschern         ", "Inferno            ", "Insekten Spray     ", "Ding zu Gold       ",
    "Sprung             ", "Schweben           ", "Licht              ", "Blitz              ",
    "Lloyds Signal      ", "Magie Pfeil        ", "Hochspannung       ", "Gift Schwall       ",
    "Kraft Schild       ", "Prisma Licht       ", "Erneuern           ", "Schrapnell         ",
    "Schlaf             ", "Sternen Staub      ", "Super Schutz       ", "Teleport           ",
    "Zeit verzerren     ", "Gift Wolke         ", "Magierblick        ",
};

// Shares many names with the other two tables but at its own places, for example "Lloyds Signal"
// at 23 instead of 25 in names2.
constexpr Utf8Names names3 = {
    "Säure Spray        ", "Erwachen           ", "Bestienmeister     ", "Segen              ",
    "Hellsehen          ", "Kälte Strahl       ", "Krankheit heilen   ", "Entgiften          ",
    "Wunden heilen      ", "Energie Schlag     ", "Feuerball          ", "Erste Hilfe        ",
    "Faust              ", "Frost              ", "Helden             ", "Heiliger Bonus     ",
    "Monster Erkennen   ", "Insekten Spray     ", "Sprung             ", "Schweben           ",
    "Licht              ", "Blitz              ", "Lloyds Signal      ", "Magie Pfeil        ",
    "Natur Heilung      ", "Schmerz            ", "Extra Heilung      ", "Kraft Schild       ",
    "Schutz v. Elementen", "Erfrischen         ", "Schrapnell         ", "Schlaf             ",
    "Funken             ", "Krankheit Unterdr. ", "Gift unterdrücken  ", "Gift Wolke         ",
    "Untote Abwenden    ", "Wasser Wandeln     ", "Magierblick        ",
};

// Copies place by place and neither pads nor checks, so each literal must already have its 19
// characters. A table with fewer than 39 literals would still compile and leave null pointers at
// the end for this loop to pass on.
SpellNames converted(const Utf8Names& utf8) {
    SpellNames names;
    for (std::size_t place = 0; place < names.size(); ++place) names[place] = toCp437(utf8[place]);
    return names;
}

}  // namespace

// The static is filled during the first call, and references or pointers to it stay valid until
// the program ends.
const SpellNames& spellNames1() {
    static const SpellNames names = converted(names1);
    return names;
}

const SpellNames& spellNames2() {
    static const SpellNames names = converted(names2);
    return names;
}

const SpellNames& spellNames3() {
    static const SpellNames names = converted(names3);
    return names;
}

// Classes share tables in pairs: 1 and 3, 2 and 4, 8 and 9. Only the table that is asked for gets
// converted.
const SpellNames* spellNamesForClass(int classCode) {
    switch (classCode) {
        case 1:
        case 3:
            return &spellNames1();
        case 2:
        case 4:
            return &spellNames2();
        case 8:
        case 9:
            return &spellNames3();
        // Takes in 5, 6 and 7 as well as 0, negative and out-of-range codes, so callers can pass a
        // stored class code unchecked but must test the result.
        default:
            return nullptr;
    }
}

// Asks the mapping instead of keeping a second list of classes, so a class added to the switch is
// recognised here too. For a casting class the call also builds its table if that has not happened
// yet.
bool castsSpells(int classCode) {
    return spellNamesForClass(classCode) != nullptr;
}

}  // namespace q4
