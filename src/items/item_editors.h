#pragma once
// The four item editors of the "Editieren" menu. Each edits the nine slots of one
// item category of the selected character (context.currentCharacter, 1..20).
#include "editors/editor_context.h"
#include "items/item_editor.h"

namespace q4 {

void editWeapons(const EditorContext& context);
void editArmour(const EditorContext& context);
void editAccessories(const EditorContext& context);
void editMiscItems(const EditorContext& context);

// The dialog each category's editor runs.
const ItemEditorDescription& itemEditorDescription(ItemCategory category);

}  // namespace q4
