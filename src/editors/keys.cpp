// "Schlüssel": which of the seven keys the party holds. A key counts as held
// only when its byte is exactly 1.
#include <string>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

const EditorLayout& keysLayout() {
    static const EditorLayout layout = [] {
        const int keys = catalogueField("schluessel").count;
        EditorLayout built;
        built.row = 5;
        built.col = 17;
        built.height = 14;
        built.width = 47;
        built.title = toCp437("Schlüssel");
        // The cancel button comes before OK; neither has a hot key.
        built.controls = {
            catalogueFlags({1, 1, 2, 2}, std::string(13, ' '),
                           catalogueItems("schluessel", 0, keys), "schluessel", 0, keys),
            button(11, 5, "  Abbrechen  ", ButtonRole::cancel),
            button(11, 24, "  OK  ", ButtonRole::ok),
        };
        return built;
    }();
    return layout;
}

}  // namespace

void editKeys(const EditorContext& context) {
    runEditor(context, keysLayout());
}

}  // namespace q4
