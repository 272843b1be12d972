// "Sprüche": which of the 39 spell places the selected character knows, in three
// check lists of thirteen names from the table of the character's class.
#include <span>

#include "editors/editor_cycle.h"
#include "editors/editors.h"
#include "names/spell_names.h"
#include "screen/cp437.h"

namespace q4 {

namespace {

constexpr int placesPerList = 13;

// Takes thirteen names from `first` on; the table must reach at least to `first` + 13, so the
// third list, starting at 26, needs 39 names.
CheckListSpec spellList(const SpellNames& names, const ControlPlace& place, int first) {
    const std::span<const std::string> all(names);
    return catalogueFlags(
        place, " ", checkListItems(all.subspan(static_cast<std::size_t>(first), placesPerList)),
        "sprueche", first, placesPerList);
}

// Unlike the skills layout this one is built anew on each call, because the names change with the
// character's class.
EditorLayout spellsLayout(const SpellNames& names) {
    // Converted once and kept static, so the text outlives the returned layout.
    static const std::string title = toCp437(" Zaubersprüche ");
    return {
        .row = 2,
        .col = 2,
        .height = 18,
        .width = 76,
        .title = title,
        .controls =
            {
                spellList(names, {2, 2, 1, 1}, 0),
                spellList(names, {2, 27, 1, 26}, placesPerList),
                spellList(names, {2, 52, 1, 51}, 2 * placesPerList),
                button(15, 52, "  ^Ok  ", ButtonRole::ok),
                button(15, 15, "  ^Abbrechen  ", ButtonRole::cancel),
            },
        .fieldWidthLimit = 30,
    };
}

}  // namespace

void editSpells(const EditorContext& context) {
    const SpellNames* names = spellNamesForClass(context.character().classCode);
    // A class without a spell table gets no window at all.
    if (names == nullptr) return;
    // The temporary layout lasts until runEditor returns.
    runEditor(context, spellsLayout(*names));
}

}  // namespace q4
