#pragma once
// The character and party editors the "Editieren" menu runs. Character editors
// work on context.character() (a roster slot must be selected); the party
// editors (gold, gems, food, keys, quest items) on the party fields. Each changes
// the model only when the user confirms with OK.
#include "editors/editor_context.h"

namespace q4 {

void editAttributes(const EditorContext& context);
void editResistances(const EditorContext& context);
// Does nothing for a class without spells (see spellNamesForClass).
void editSpells(const EditorContext& context);
void editSkills(const EditorContext& context);
void editAge(const EditorContext& context);
void editPointsAndArmour(const EditorContext& context);

void editGold(const EditorContext& context);
void editGems(const EditorContext& context);
void editFood(const EditorContext& context);
void editKeys(const EditorContext& context);
void editQuestItems(const EditorContext& context);

}  // namespace q4
