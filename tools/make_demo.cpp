// q4demo OUTPUT_PATH: writes the demo saved game (see savegame/demo_game.h).
#include <cstdio>
#include <vector>

#include "platform/saved_game_file.h"
#include "savegame/demo_game.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: q4demo AUSGABEDATEI\n");
        return 2;
    }
    const std::vector<std::uint8_t> bytes = q4::demoSavedGameBytes();
    q4::Status written = q4::writeNewFile(argv[1], bytes);
    if (!written.ok()) {
        std::fprintf(stderr, "q4demo: %s: %s\n", argv[1], written.error().reason.c_str());
        return 1;
    }
    std::printf("Demo-Spielstand geschrieben: %s (%zu Bytes)\n", argv[1], bytes.size());
    return 0;
}
