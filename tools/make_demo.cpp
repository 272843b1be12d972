// q4demo OUTPUT_PATH: writes the demo saved game (see savegame/demo_game.h).
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/saved_game_file.h"
#include "savegame/demo_game.h"

int main(int argc, char** argv) {
    constexpr const char* usage = "Aufruf: q4demo AUSGABEDATEI\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    // A name beginning with "-" is an option we do not know, not a file to write.
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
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
