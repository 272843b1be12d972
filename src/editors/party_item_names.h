#pragma once
// The names of the party's keys and quest items, in the order of their check
// lists, with the model entry each stands for. UTF-8; the dialogs convert them
// to code page 437.
#include <array>

#include "savegame/party_model.h"

namespace q4 {


struct QuestItemName {
    const char* text;
    int index;  // into questItems
};

inline constexpr int questListLength = 13;
using QuestItemList = std::array<QuestItemName, questListLength>;

// Item k of the list is keys[k - 1].
inline constexpr std::array<const char*, layout::party::keyCount> keyNames = {
    "Schlüssel zum Hexenturm",
    "Schlüssel zu Darzogs Turm",
    "Schlüssel zum Turm der Hohen Magie",
    "Amulett der nördlichen Sphinx",
    "Stein des Terrors",
    "Golemstein des Zugangs",
    "Yakstein des öffnens",
};

// Indexes 10 and 19 are the counts "Phirnawurzeln" and "Megakredite"; no list
// item stands for them.
inline constexpr QuestItemList firstQuestItems = {{
    {"Urkunde für Neuburg", 0},
    {"VAARS Zepter der Zeitverzerrung", 1},
    {"Alacorn von Falista", 2},
    {"Elixier der Wiederherstellung", 3},
    {"Stab der Feen Magie", 4},
    {"Prinzessin Roxanas Tiara", 5},
    {"Heiliges Elfenbuch", 6},
    {"Skarabäus der Bilder", 7},
    {"Kristall der Piezo Elektrizität", 8},
    {"Schriftrolle der Einsicht", 9},
    {"Orothins Knochenpfeife", 11},
    {"Barocks magischer Anhänger", 12},
    {"Ligonos fehlender Schädel", 13},
}};

inline constexpr QuestItemList secondQuestItems = {{
    {"Letzte Sommerblüte", 14},
    {"Letzter Frühlings Regen Tropfen", 15},
    {"Letzte Winter Schnee Flocke", 16},
    {"Letzter Herbstzweig", 17},
    {"Immerheißer Lavastein", 18},
    {"Erlaubnis", 20},
    {"Liebes Puppe", 21},
    {"Kraft Puppe", 22},
    {"Tempo Puppe", 23},
    {"Ausdauer Puppe", 24},
    {"Genauigkeits Puppe", 25},
    {"Glücks Puppe", 26},
    {"kleines Etwas", 27},
}};


}  // namespace q4
