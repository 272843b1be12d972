// "Talente": which of the eighteen skills the selected character has, in two
// check lists of nine names.
#include <span>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "names/skill_names.h"

namespace q4 {

namespace {

// The eighteen skills split into two lists: the first covers 0 to 8, the second starts at this
// number and covers 9 to 17.
constexpr int skillsPerList = 9;

// The same `first` picks the names and goes on to catalogueFlags, so both start at one skill.
// `first` + 9 must not exceed the number of names: subspan does not check it.
CheckListSpec skillList(const ControlPlace& place, int first) {
    const std::span<const std::string> names(skillNames());
    return catalogueFlags(
        place, std::string(15, ' '),
        checkListItems(names.subspan(static_cast<std::size_t>(first), skillsPerList)), "talente",
        first, skillsPerList);
}

const EditorLayout& skillsLayout() {
    // Built on the first call and then reused, as nothing in it depends on the character.
    static const EditorLayout layout{
        .row = 4,
        .col = 2,
        .height = 16,
        .width = 47,
        .title = " Talente ",
        .controls =
            {
                skillList({1, 2, 2, 2}, 0),
                skillList({1, 27, 2, 27}, skillsPerList),
                button(13, 30, "  ^Ok  ", ButtonRole::ok),
                button(13, 6, "  ^Abbrechen  ", ButtonRole::cancel),
            },
        .fieldWidthLimit = 30,
    };
    return layout;
}

}  // namespace

void editSkills(const EditorContext& context) {
    runEditor(context, skillsLayout());
}

}  // namespace q4
