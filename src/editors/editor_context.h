#pragma once
// What an editor works on: the toolkit it draws with, the party model, and the
// selected roster slot (1..20; 0 for the party editors, which need none).
#include "savegame/party_model.h"
#include "toolkit/toolkit.h"

namespace q4 {

struct EditorContext {
    Toolkit& toolkit;
    PartyModel& party;
    int currentCharacter = 0;

    CharacterModel& character() const { return party.character(currentCharacter); }
};

}  // namespace q4
