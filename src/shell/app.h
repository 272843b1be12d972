#pragma once
// The application object: the toolkit, the party model, the open saved game and
// the shell state, passed by reference instead of living in globals.
#include <array>
#include <cstdint>
#include <optional>

#include "savegame/party_model.h"
#include "savegame/saved_game.h"
#include "toolkit/toolkit.h"

namespace q4 {

class FileServices;

// One entry of the roster menus. Before a saved game is open, slots 1 and 11
// are separator lines and the others empty; afterwards each holds the 16 name
// bytes of its slot exactly as stored.
struct RosterEntry {
    enum class Kind { empty, separator, name };
    Kind kind = Kind::empty;
    std::array<std::uint8_t, layout::record::nameLength> bytes{};

    // A slot is selectable when its first name byte is not 0.
    bool selectable() const { return kind == Kind::name && bytes[0] != 0; }
};

struct App {
    App(Toolkit& toolkit, FileServices& files, SystemCalls& systemCalls = SystemCalls::real())
        : toolkit(toolkit), files(files), systemCalls(systemCalls) {}

    Toolkit& toolkit;
    FileServices& files;
    SystemCalls& systemCalls;  // of the saved-game file; tests make them fail

    PartyModel party{};
    // The open saved game (its path() is the one the user gave); none until a
    // file has been opened.
    std::optional<SavedGame> game;

    int currentCharacter = 0;  // roster slot 1..20, 0 = none
    std::array<RosterEntry, layout::characterCount> rosterEntry{};
};

}  // namespace q4
