// "Talente": which of the eighteen skills the selected character has, in two
// check lists of nine names.
#include <span>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "editors/skill_names.h"

namespace q4 {

namespace {

constexpr std::size_t skillsPerList = 9;
constexpr std::size_t listCount = 2;

const EditorLayout& skillsLayout() {
    static const EditorLayout layout = [] {
        const std::string label(15, ' ');
        const std::span<const std::string> names(skillNames());
        EditorLayout built;
        built.row = 4;
        built.col = 2;
        built.height = 16;
        built.width = 47;
        built.title = " Talente ";
        built.fieldWidthLimit = 30;
        built.controls = {
            CheckListSpec{1, 2, label, 2, 2, checkListItems(names.first(skillsPerList))},
            CheckListSpec{1, 27, label, 2, 27, checkListItems(names.subspan(skillsPerList))},
            ButtonSpec{13, 30, "  ^Ok  "},
            ButtonSpec{13, 6, "  ^Abbrechen  "},
        };
        built.okControl = 3;
        built.cancelControl = 4;
        return built;
    }();
    return layout;
}

}  // namespace

void editSkills(const EditorContext& context) {
    const std::span<int> skills(context.character().skills);
    EditorValues values;
    for (std::size_t list = 0; list < listCount; ++list) {
        values.marks.push_back(marksFromFlags(skills.subspan(list * skillsPerList, skillsPerList),
                                              HeldWhen::atLeastOne));
    }
    if (!runEditorCycle(context.toolkit, skillsLayout(), values)) return;
    for (std::size_t list = 0; list < listCount; ++list) {
        flagsFromMarks(values.marks[list], skills.subspan(list * skillsPerList, skillsPerList));
    }
}

}  // namespace q4
