// "Gegenstände": which of the 26 quest items the party holds (a byte of exactly
// 1 is held), and the two counts "Phirnawurzeln" and "Megakredite".
#include <array>
#include <string>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

struct QuestItem {
    const char* text;  // UTF-8
    int index;         // into questItems
};

using QuestList = std::array<QuestItem, 13>;

// Indexes 10 and 19 are the counts; no list item stands for them.
constexpr QuestList firstList = {{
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

constexpr QuestList secondList = {{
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

// The upper limit text is the digits first, then one blank.
constexpr NumberRange counterRange{0, 255, "255 ", "   0"};

constexpr std::array<int, 13> indexesOf(const QuestList& list) {
    std::array<int, 13> indexes{};
    for (std::size_t k = 0; k < list.size(); ++k) indexes[k] = list[k].index;
    return indexes;
}

constexpr std::array<int, 13> firstIndexes = indexesOf(firstList);
constexpr std::array<int, 13> secondIndexes = indexesOf(secondList);

std::string itemsOf(const QuestList& list) {
    std::array<std::string, 13> texts;
    for (std::size_t k = 0; k < list.size(); ++k) texts[k] = toCp437(list[k].text);
    return checkListItems(texts);
}

const EditorLayout& questLayout() {
    static const EditorLayout layout = [] {
        const std::string label(13, ' ');
        EditorLayout built;
        built.row = 3;
        built.col = 2;
        built.height = 22;
        built.width = 78;
        built.title = toCp437("Schlüssel");  // the same title as the keys dialog
        built.framed = -1;
        // The cancel button comes before OK; neither has a hot key.
        built.controls = {
            CheckListSpec{1, 1, label, 2, 2, itemsOf(firstList)},
            CheckListSpec{1, 40, label, 2, 40, itemsOf(secondList)},
            ButtonSpec{18, 5, "  Abbrechen  "},
            ButtonSpec{18, 24, "  OK  "},
            NumberFieldSpec{17, 40, "Phirnawurzeln", 17, 55, 4, counterRange},
            NumberFieldSpec{18, 40, "Megakredite", 18, 55, 4, counterRange},
        };
        built.cancelControl = 3;
        built.okControl = 4;
        return built;
    }();
    return layout;
}

}  // namespace

void editQuestItems(const EditorContext& context) {
    auto& quest = context.party.questItems;
    constexpr auto roots = static_cast<std::size_t>(layout::party::rootCounterIndex);
    constexpr auto credits = static_cast<std::size_t>(layout::party::creditCounterIndex);

    EditorValues values;
    values.marks = {marksFromFlags(quest, firstIndexes, HeldWhen::exactlyOne),
                    marksFromFlags(quest, secondIndexes, HeldWhen::exactlyOne)};
    values.texts = {numberText(quest[roots]), numberText(quest[credits])};
    if (!runEditorCycle(context.toolkit, questLayout(), values)) return;
    flagsFromMarks(values.marks[0], quest, firstIndexes);
    flagsFromMarks(values.marks[1], quest, secondIndexes);
    quest[roots] = static_cast<int>(readRounded(values.texts[0]));
    quest[credits] = static_cast<int>(readRounded(values.texts[1]));
}

}  // namespace q4
