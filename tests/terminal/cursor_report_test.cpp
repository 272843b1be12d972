/*
 * Feeds terminal input to a CursorReportScanner in chunks and checks whether a complete cursor
 * position report, Esc [ row ; column R, has been recognised, with a fresh scanner for each case.
 */
#include "terminal/cursor_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace q4 {
namespace {

TEST(CursorReportScanner, FindsTheReportAmongOtherInputAndAcrossChunks) {
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        bool answered;
    };
    const Case cases[] = {
        {"the report alone", {"\x1b[25;1R"}, true},
        {"after a late mouse report and a key", {"\x1b[<0;10;5m", "x\x1b[1;1R"}, true},
        {"split anywhere", {"\x1b", "[2", "4;", "80", "R"}, true},
        {"an escape inside restarts", {"\x1b[12\x1b[3;4R"}, true},
        {"not yet complete", {"\x1b[24;80"}, false},
        {"a cursor key is no report", {"\x1b[A", "\x1bOB"}, false},
        {"no row", {"\x1b[;5R"}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        CursorReportScanner scanner;
        bool answered = false;
        // The answer after the last chunk counts, so a report split over five reads has to be
        // remembered inside the scanner.
        for (const std::string& chunk : c.chunks) answered = scanner.feed(chunk);
        EXPECT_EQ(answered, c.answered) << c.what;
    }
}

}  // namespace
}  // namespace q4
