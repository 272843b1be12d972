// "Schlüssel": which of the seven keys the party holds. A key counts as held
// only when its byte is exactly 1.
#include <string>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

const EditorLayout& keysLayout() {
    static const int keys = catalogueField("schluessel").count;
    // The cancel button comes before OK; neither has a hot key.
    static const EditorLayout layout{
        .row = 5,
        .col = 17,
        .height = 14,
        .width = 47,
        .title = toCp437("Schlüssel"),
        .controls =
            {
                catalogueFlags({1, 1, 2, 2}, std::string(13, ' '),
                               catalogueItems("schluessel", 0, keys), "schluessel", 0, keys),
                button(11, 5, "  Abbrechen  ", ButtonRole::cancel),
                button(11, 24, "  OK  ", ButtonRole::ok),
            },
        .fieldWidthLimit = std::nullopt,
    };
    return layout;
}

}  // namespace

void editKeys(const EditorContext& context) {
    runEditor(context, keysLayout());
}

}  // namespace q4
