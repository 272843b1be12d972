// "Talente": which of the eighteen skills the selected character has, in two
// check lists of nine names.
#include <span>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "names/skill_names.h"

namespace q4 {

namespace {

constexpr int skillsPerList = 9;

CheckListSpec skillList(const ControlPlace& place, int first) {
    const std::span<const std::string> names(skillNames());
    return catalogueFlags(
        place, std::string(15, ' '),
        checkListItems(names.subspan(static_cast<std::size_t>(first), skillsPerList)), "talente",
        first, skillsPerList);
}

const EditorLayout& skillsLayout() {
    static const EditorLayout layout = [] {
        EditorLayout built;
        built.row = 4;
        built.col = 2;
        built.height = 16;
        built.width = 47;
        built.title = " Talente ";
        built.fieldWidthLimit = 30;
        built.controls = {
            skillList({1, 2, 2, 2}, 0),
            skillList({1, 27, 2, 27}, skillsPerList),
            button(13, 30, "  ^Ok  ", ButtonRole::ok),
            button(13, 6, "  ^Abbrechen  ", ButtonRole::cancel),
        };
        return built;
    }();
    return layout;
}

}  // namespace

void editSkills(const EditorContext& context) {
    runEditor(context, skillsLayout());
}

}  // namespace q4
