// "Sprüche": which of the 39 spell places the selected character knows, in three
// check lists of thirteen names from the table of the character's class.
#include <span>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "editors/spell_names.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

constexpr std::size_t placesPerList = 13;
constexpr std::size_t listCount = 3;
constexpr int okControl = 4;
constexpr int cancelControl = 5;

struct ListPosition {
    int labelRow, labelCol, listRow, listCol;
};
constexpr ListPosition listPositions[listCount] = {{2, 2, 1, 1}, {2, 27, 1, 26}, {2, 52, 1, 51}};

EditorLayout spellsLayout(const SpellNames& names) {
    static const std::string title = toCp437(" Zaubersprüche ");
    EditorLayout layout;
    layout.row = 2;
    layout.col = 2;
    layout.height = 18;
    layout.width = 76;
    layout.title = title;
    layout.fieldWidthLimit = 30;
    const std::span<const std::string> all(names);
    for (std::size_t list = 0; list < listCount; ++list) {
        const ListPosition& at = listPositions[list];
        layout.controls.push_back(
            CheckListSpec{at.labelRow, at.labelCol, " ", at.listRow, at.listCol,
                          checkListItems(all.subspan(list * placesPerList, placesPerList))});
    }
    layout.controls.push_back(ButtonSpec{15, 52, "  ^Ok  "});
    layout.controls.push_back(ButtonSpec{15, 15, "  ^Abbrechen  "});
    layout.okControl = okControl;
    layout.cancelControl = cancelControl;
    return layout;
}

}  // namespace

void editSpells(const EditorContext& context) {
    CharacterModel& character = context.character();
    const SpellNames* names = spellNamesForClass(character.classCode);
    if (names == nullptr) return;

    const std::span<int> spells(character.spells);
    EditorValues values;
    for (std::size_t list = 0; list < listCount; ++list) {
        values.marks.push_back(marksFromFlags(spells.subspan(list * placesPerList, placesPerList),
                                              HeldWhen::atLeastOne));
    }
    if (!runEditorCycle(context.toolkit, spellsLayout(*names), values)) return;
    for (std::size_t list = 0; list < listCount; ++list) {
        flagsFromMarks(values.marks[list], spells.subspan(list * placesPerList, placesPerList));
    }
}

}  // namespace q4
