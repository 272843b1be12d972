// A refusal lists the first problems and counts the rest, and quotes values
// short enough to read.
#include "cli/problems.h"

#include <gtest/gtest.h>

#include "cli/json_reader.h"

namespace q4::cli {
namespace {

TEST(Problems, TheFirstFiftyAreListedAndTheRestCounted) {
    Problems first;
    for (int i = 0; i < 30; ++i) first.push_back({"/a/" + std::to_string(i), "falsch"});
    Problems second;
    for (int i = 0; i < 40; ++i) second.push_back({"/b/" + std::to_string(i), "falsch"});
    first.append(std::move(second));
    EXPECT_EQ(first.size(), 70u);
    const std::string lines = problemLines(first);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 51);
    EXPECT_NE(lines.find("  /a/0: falsch\n"), std::string::npos);
    EXPECT_NE(lines.find("  /b/19: falsch\n  ... und 20 weitere Probleme\n"), std::string::npos);
    EXPECT_EQ(lines.find("/b/20"), std::string::npos);

    Problems justOver;
    for (std::size_t i = 0; i <= Problems::keptProblems; ++i) justOver.push_back({"", "x"});
    EXPECT_TRUE(problemLines(justOver).ends_with("  ... und 1 weiteres Problem\n"));
    // A key may be megabytes long too: only the long one is cut.
    Problems longKey;
    longKey.push_back({"/partei/" + std::string(1 << 20, 'k') + "/a", "unbekannter Schlüssel"});
    EXPECT_EQ(problemLines(longKey), "  /partei/" + std::string(40, 'k') +
                                         "... (1.048.576 Zeichen)/a: unbekannter Schlüssel\n");
    Problems many;
    many.push_back({"", "x"});
    many.addUnlisted(8388607);
    EXPECT_TRUE(
        problemLines(many).ends_with("  (Dokument): x\n  ... und 8.388.558 weitere Probleme\n"));
}

// A JSON string and what follows it (built by appending: GCC 12 misreads
// chains of + on long strings).
std::string jsonString(const std::string& body, const char* after = "") {
    std::string text = "\"";
    text.append(body).append("\"").append(after);
    return text;
}

TEST(Problems, LongValuesAreQuotedShortWithTheirLength) {
    struct Case {
        Json value;
        std::string expected;
    };
    const std::string forty(40, 'a');
    std::string eighty = forty + forty;
    std::string umlautAt40 = std::string(39, 'a');
    umlautAt40.append("ä").append(49, 'a');
    std::string list = "[";
    for (int i = 0; i < 49; ++i) list.append("1,");
    list.append("1]");
    const Case cases[] = {
        {Json(eighty), jsonString(eighty)},  // up to twice the cut: whole
        {Json(eighty + "b"), jsonString(forty, "... (81 Zeichen)")},
        {Json(std::string(16 << 20, 'x')),
         jsonString(std::string(40, 'x'), "... (16.777.216 Zeichen)")},
        // Cut between characters, never inside one.
        {Json(umlautAt40), jsonString(std::string(39, 'a') + "ä", "... (89 Zeichen)")},
        {Json("\x1b[2J"), "\"\\u001b[2J\""},
        {Json(12345), "12345"},
        {Json::parse(list), list.substr(0, 40).append("... (101 Zeichen)")},
    };
    for (const Case& c : cases) EXPECT_EQ(quoted(c.value), c.expected);
}

}  // namespace
}  // namespace q4::cli
