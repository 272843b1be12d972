// Opens or saves a saved game and prints what happened, one line. The
// saved-game tests run it as an unprivileged user, for whom file permissions
// do apply (they do not for root, the user of CI machines).
//   savegame_probe open PATH   ->  "opened readonly=0|1" or "refused problem=N reason=..."
//   savegame_probe save PATH   ->  also changes the gold and saves:
//                                  "saved" or "save-failed problem=N uncertain=0|1 reason=..."
#include <cstdio>
#include <string>

#include "savegame/saved_game.h"

namespace {

int report(const char* what, const q4::FileError& error) {
    std::printf("%s problem=%d uncertain=%d reason=%s\n", what, static_cast<int>(error.problem),
                error.stateUncertain ? 1 : 0, error.reason.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: savegame_probe open|save PATH\n");
        return 2;
    }
    const std::string command = argv[1];
    q4::Result<q4::SavedGame> game = q4::openSavedGame(argv[2]);
    if (!game.ok()) return report("refused", game.error());
    std::printf("opened readonly=%d\n", game.value().readOnly() ? 1 : 0);
    if (command != "save") return 0;

    q4::PartyModel model = game.value().party();
    for (auto& b : model.gold) b ^= 0xFF;
    q4::Status saved = q4::saveSavedGame(game.value(), model);
    if (!saved.ok()) return report("save-failed", saved.error());
    std::printf("saved\n");
    return 0;
}
