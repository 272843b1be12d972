/*
 * Creates the directories and files the tests work on and reads them back for comparison. A
 * TempDir owns a fresh directory; writeRandomGame fills a file in it from a seed and returns the
 * same bytes, which a test later holds against readFile, directly or through differingOffsets.
 * Failures to create or write are reported through GoogleTest.
 */
#include "savegame/saved_game_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace q4::test {

TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so it needs a writable string of our own.
    std::string pattern = (std::filesystem::temp_directory_path() / "q4save-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Make every entry removable again (tests take permissions away).
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        // Changing permissions follows a link, so a link is skipped to keep its target, perhaps
        // outside this directory, unchanged.
        if (!entry.is_symlink()) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> randomBytes(std::size_t count, std::uint32_t seed) {
    // The C++ standard fixes the output of mt19937, so a seed gives the same bytes everywhere.
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(generator() & 0xFF);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "could not write " << path;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> writeRandomGame(const std::string& path, std::uint32_t seed,
                                          std::size_t size) {
    std::vector<std::uint8_t> bytes = randomBytes(size, seed);
    writeFile(path, bytes);
    return bytes;
}

std::vector<std::size_t> differingOffsets(const std::vector<std::uint8_t>& a,
                                          const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> offsets;
    // Runs to the longer length: with sizes 3 and 5, offsets 3 and 4 are listed.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) offsets.push_back(i);
    }
    return offsets;
}

std::string programDirectory() {
    if (const char* build = std::getenv("Q4_BUILD_DIR")) return std::string(build) + "/programs";
    // Run by hand from the build tree: the test program lives in build/tests.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
            "programs")
        .string();
}

}  // namespace q4::test
