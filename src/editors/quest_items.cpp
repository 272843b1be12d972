// "Gegenstände": which of the 26 quest items the party holds (a byte of exactly
// 1 is held), and the two counts "Phirnawurzeln" and "Megakredite".
#include <string>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

constexpr int itemsPerList = 13;

CheckListSpec questList(const ControlPlace& place, int first) {
    return catalogueFlags(place, std::string(13, ' '),
                          catalogueItems("gegenstaende", first, itemsPerList), "gegenstaende",
                          first, itemsPerList);
}

// The upper limit text is the digits first, then one blank.
NumberFieldSpec counter(const ControlPlace& place, const char* fieldId) {
    NumberFieldSpec number = catalogueNumber(place, 4, fieldId);
    number.range.highestText = "255 ";
    return number;
}

const EditorLayout& questLayout() {
    // The cancel button comes before OK; neither has a hot key.
    static const EditorLayout layout{
        .row = 3,
        .col = 2,
        .height = 22,
        .width = 78,
        .title = toCp437("Schlüssel"),  // the same title as the keys dialog
        .controls =
            {
                questList({1, 1, 2, 2}, 0),
                questList({1, 40, 2, 40}, itemsPerList),
                button(18, 5, "  Abbrechen  ", ButtonRole::cancel),
                button(18, 24, "  OK  ", ButtonRole::ok),
                counter({17, 40, 17, 55}, "phirnawurzeln"),
                counter({18, 40, 18, 55}, "megakredite"),
            },
        .fieldWidthLimit = std::nullopt,
    };
    return layout;
}

}  // namespace

void editQuestItems(const EditorContext& context) {
    runEditor(context, questLayout());
}

}  // namespace q4
