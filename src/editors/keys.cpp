// "Schlüssel": which of the seven keys the party holds. A key counts as held
// only when its byte is exactly 1.
#include <array>
#include <string>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

// In list and model order: item k is keys[k - 1].
constexpr std::array<const char*, layout::party::keyCount> keyTexts = {
    "Schlüssel zum Hexenturm",
    "Schlüssel zu Darzogs Turm",
    "Schlüssel zum Turm der Hohen Magie",
    "Amulett der nördlichen Sphinx",
    "Stein des Terrors",
    "Golemstein des Zugangs",
    "Yakstein des öffnens",
};

const EditorLayout& keysLayout() {
    static const EditorLayout layout = [] {
        std::array<std::string, keyTexts.size()> items;
        for (std::size_t k = 0; k < items.size(); ++k) items[k] = toCp437(keyTexts[k]);
        EditorLayout built;
        built.row = 5;
        built.col = 17;
        built.height = 14;
        built.width = 47;
        built.title = toCp437("Schlüssel");
        built.framed = -1;
        // The cancel button comes before OK; neither has a hot key.
        built.controls = {
            CheckListSpec{1, 1, std::string(13, ' '), 2, 2, checkListItems(items)},
            ButtonSpec{11, 5, "  Abbrechen  "},
            ButtonSpec{11, 24, "  OK  "},
        };
        built.cancelControl = 2;
        built.okControl = 3;
        return built;
    }();
    return layout;
}

}  // namespace

void editKeys(const EditorContext& context) {
    EditorValues values;
    values.marks = {marksFromFlags(context.party.keys, HeldWhen::exactlyOne)};
    if (!runEditorCycle(context.toolkit, keysLayout(), values)) return;
    flagsFromMarks(values.marks[0], context.party.keys);
}

}  // namespace q4
