#pragma once
// Small helpers that build saved-game files for the tests.
#include <cstdint>
#include <string>
#include <vector>

#include "savegame/party_model.h"

namespace q4::test {

// A private directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Bytes from a fixed seed, so a failing case can be repeated.
std::vector<std::uint8_t> randomBytes(std::size_t count, std::uint32_t seed);

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readFile(const std::string& path);

// A random saved game longer than the party block, written to path.
std::vector<std::uint8_t> writeRandomGame(const std::string& path, std::uint32_t seed,
                                          std::size_t size = 14321);

// The offsets at which two byte strings differ (and every offset past the
// shorter one's end).
std::vector<std::size_t> differingOffsets(const std::vector<std::uint8_t>& a,
                                          const std::vector<std::uint8_t>& b);

// The directory of the built programs (Q4_BUILD_DIR/programs).
std::string programDirectory();

}  // namespace q4::test
