#pragma once
// The names of the keys, quest items, skills and spells as the game's own
// dialogs show them, copied by hand letter for letter (the game's spellings
// kept, "Yakstein des öffnens" included), in UTF-8 and in list order. Never
// derived from src/names or the field catalogue: it is the oracle the tests
// compare the program's tables and screens against, so a table that drifts
// from the game shows as a difference.
#include <array>

namespace q4::test {

inline constexpr std::array<const char*, 7> keyTexts = {
    "Schlüssel zum Hexenturm",
    "Schlüssel zu Darzogs Turm",
    "Schlüssel zum Turm der Hohen Magie",
    "Amulett der nördlichen Sphinx",
    "Stein des Terrors",
    "Golemstein des Zugangs",
    "Yakstein des öffnens",
};

// The flags only, without the two counters between them.
inline constexpr std::array<const char*, 26> questItemTexts = {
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

// Padded with blanks to 13 columns.
inline constexpr std::array<const char*, 18> skillTexts = {
    "Diebstahl    ", "Waffenmeister", "Astrologe    ", "Bodybuilder  ", "Kartograf    ",
    "Kreuzritter  ", "Orient. sinn ", "Linguist     ", "Händler      ", "Bergsteiger  ",
    "Navigator    ", "Pfadfinder   ", "Gebetsmeister", "Taschendieb  ", "Schwimmer    ",
    "Verfolger    ", "Türenfinden  ", "Gefahrensinn ",
};

// The three spell tables, padded with blanks to 19 columns: classes 1 and 3,
// classes 2 and 4, classes 8 and 9.
using SpellTexts = std::array<const char*, 39>;

inline constexpr SpellTexts spellTexts1 = {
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

inline constexpr SpellTexts spellTexts2 = {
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

inline constexpr SpellTexts spellTexts3 = {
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

}  // namespace q4::test
