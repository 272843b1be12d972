/*
 * Checks which locale names count as UTF-8 and that a whole text comes back byte for byte, from a
 * file by its path or from standard input by the name "-". The reading tests share one generated
 * text whose pattern makes lost or shifted bytes visible. The pipe test replaces descriptor 0 of
 * the test process itself, so it depends on the order save, redirect, read, join, restore.
 */
#include "platform/script_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "support/temp_directory.h"

namespace q4 {
namespace {

TEST(LocaleNames, TheCharacterSetOfTheNameDecidesWhetherItIsUtf8) {
    struct Case {
        const char* name;
        bool utf8;
    };
    const Case cases[] = {
        {"C.UTF-8", true},          {"de_DE.UTF-8", true}, {"C.utf8", true},
        {"en_US.Utf-8@euro", true}, {"UTF-8", true},       {"C", false},
        {"POSIX", false},           {"de_DE", false},      {"de_DE.ISO-8859-1", false},
        {"de_DE@euro", false},      {"", false},           {"ja_JP.UTF-16", false},
    };
    for (const Case& c : cases) EXPECT_EQ(localeNamesUtf8(c.name), c.utf8) << c.name;
}

std::string textOfSize(std::size_t size) {
    std::string text(size, '\0');
    // The period of 23 does not divide the usual block sizes: 4096 % 23 is 2, so a second block
    // starts with 'c', and a dropped or swapped block shows.
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 23);
    return text;
}

// A file is read into a text sized for it, a pipe into one that grows; either
// stops one byte past the limit, so that the caller can tell it is too long.
TEST(WholeText, IsReadWholeAndAtMostOneBytePastTheLimit) {
    const testing::TempDirectory directory;
    struct Case {
        std::size_t size;
        std::size_t limit;
    };
    const Case cases[] = {{0, 100},    {5, 100},         {100, 100},        {101, 100},
                          {1000, 100}, {65536, 1 << 20}, {200000, 1 << 20}, {200000, 70000}};
    for (const Case& c : cases) {
        const std::string text = textOfSize(c.size);
        std::ofstream(directory / "text", std::ios::binary | std::ios::trunc) << text;
        const Result<std::string> read = readWholeText(directory / "text", c.limit);
        ASSERT_TRUE(read.ok()) << c.size;
        EXPECT_EQ(read.value(), text.substr(0, c.limit + 1)) << c.size << " / " << c.limit;
    }
    EXPECT_FALSE(readWholeText(directory / "missing", 100).ok());
}

TEST(WholeText, IsReadWholeFromStandardInputThroughAPipe) {
    const std::string text = textOfSize(300000);  // more than a pipe holds at once
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const int savedInput = dup(0);
    ASSERT_EQ(dup2(ends[0], 0), 0);
    close(ends[0]);
    // Writing needs its own thread: once the pipe is full, write blocks until the main thread
    // reads.
    std::thread writer([&] {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t written = write(ends[1], text.data() + done, text.size() - done);
            if (written <= 0) break;
            done += static_cast<std::size_t>(written);
        }
        // With the last write end closed the reader sees the end of input; otherwise it would wait
        // forever, as 300000 bytes stay below its limit.
        close(ends[1]);
    });
    const Result<std::string> read = readWholeText("-", 1 << 20);
    writer.join();
    // Restored before the assertion, which would leave the test early and keep later tests on the
    // pipe.
    dup2(savedInput, 0);
    close(savedInput);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), text);
}

}  // namespace
}  // namespace q4
