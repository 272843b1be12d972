// Every check list of every editor shows each of its texts whole: the names of
// keys, quest items, skills and spells as the game names them, none cut short.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "editor_harness.h"
#include "editors/editors.h"
#include "items/item_editors.h"

namespace q4 {
namespace {

using Texts = std::span<const char* const>;

// UTF-8, in list order.
const std::vector<const char*> keyTexts = {
    "Schlüssel zum Hexenturm",
    "Schlüssel zu Darzogs Turm",
    "Schlüssel zum Turm der Hohen Magie",
    "Amulett der nördlichen Sphinx",
    "Stein des Terrors",
    "Golemstein des Zugangs",
    "Yakstein des öffnens",
};

const std::vector<const char*> firstQuestTexts = {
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
};

const std::vector<const char*> secondQuestTexts = {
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

const std::vector<const char*> skillTexts = {
    "Diebstahl    ", "Waffenmeister", "Astrologe    ", "Bodybuilder  ", "Kartograf    ",
    "Kreuzritter  ", "Orient. sinn ", "Linguist     ", "Händler      ", "Bergsteiger  ",
    "Navigator    ", "Pfadfinder   ", "Gebetsmeister", "Taschendieb  ", "Schwimmer    ",
    "Verfolger    ", "Türenfinden  ", "Gefahrensinn ",
};

const std::vector<const char*> spellTexts1 = {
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

const std::vector<const char*> spellTexts2 = {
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

const std::vector<const char*> spellTexts3 = {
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

const std::vector<const char*> weaponFlagTexts = {"Defekt", "Verflucht"};

// Where a list's first mark stands on the screen, and its texts.
struct ListOnScreen {
    int row;
    int col;
    Texts texts;
};

struct Case {
    const char* editor;
    Editor edit;
    int classCode;  // chooses the spell table
    std::vector<ListOnScreen> lists;
};

std::vector<ListOnScreen> spellLists(Texts table) {
    return {{3, 3, table.first(13)}, {3, 28, table.subspan(13, 13)}, {3, 53, table.subspan(26)}};
}

TEST(CheckListTexts, EveryTextOfEveryCheckListShowsWhole) {
    const Texts skills(skillTexts);
    const Case cases[] = {
        {"Schlüssel", editKeys, 0, {{7, 19, keyTexts}}},
        {"Gegenstände", editQuestItems, 0, {{5, 4, firstQuestTexts}, {5, 42, secondQuestTexts}}},
        {"Talente", editSkills, 0, {{6, 4, skills.first(9)}, {6, 29, skills.subspan(9)}}},
        {"Sprüche, class 1", editSpells, 1, spellLists(spellTexts1)},
        {"Sprüche, class 2", editSpells, 2, spellLists(spellTexts2)},
        {"Sprüche, class 8", editSpells, 8, spellLists(spellTexts3)},
        {"Waffen", editWeapons, 0, {{16, 47, weaponFlagTexts}}},
    };
    for (const Case& c : cases) {
        EditorHarness h;
        h.character().classCode = c.classCode;
        const Screen& s = h.shownAfterScript(c.edit);
        for (const ListOnScreen& list : c.lists) {
            for (std::size_t i = 0; i < list.texts.size(); ++i) {
                const std::string shown = std::string("[ ] ") + list.texts[i];
                EXPECT_SHOWN(s, list.row + static_cast<int>(i), list.col, shown)
                    << " - " << c.editor << ", item " << i + 1;
            }
        }
    }
}

}  // namespace
}  // namespace q4
