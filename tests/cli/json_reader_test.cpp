// Reading a document strictly: what is no JSON, a repeated key, too deep a
// nesting or too large a text is refused with its place.
#include "cli/json_reader.h"

#include <gtest/gtest.h>

#include <chrono>

namespace q4::cli {
namespace {

TEST(JsonReader, RefusesWhatIsNoDocumentAndSaysWhere) {
    struct Case {
        std::string text;
        bool document;  // a document comes back despite the problem
        const char* path;
        const char* says;
    };
    const Case cases[] = {
        {R"({"a":1,"a":2})", true, "/a", "doppelt"},
        {R"({"b":{"c":[{"d":1,"d":1}]}})", true, "/b/c/0/d", "doppelt"},
        {"{\"a\":\"\xFF\"}", false, "/a", "UTF-8"},
        {"{\"a\":\"\xC0\xAF\"}", false, "/a", "UTF-8"},
        {"{\n  \"a\": 1,\n  \"b\": x\n}", false, "/b", "Zeile 3, Spalte 8"},
        {"", false, "", "kein gültiges JSON"},
        {std::string(40, '[') + std::string(40, ']'), false, "", "zu tief"},
    };
    for (const Case& c : cases) {
        const ReadDocument read = readDocument(c.text);
        EXPECT_EQ(read.document.has_value(), c.document) << c.text;
        ASSERT_EQ(read.problems.size(), 1u) << c.text;
        if (c.path[0] != '\0') {
            EXPECT_EQ(read.problems[0].path, c.path) << c.text;
        }
        EXPECT_NE(read.problems[0].text.find(c.says), std::string::npos)
            << c.text << ": " << read.problems[0].text;
    }
}

TEST(JsonReader, TakesNestingUpToTheLimitAndNothingLarger) {
    const int limit = documentDepthLimit;
    EXPECT_TRUE(readDocument(std::string(limit, '[') + std::string(limit, ']')).problems.empty());
    EXPECT_FALSE(
        readDocument(std::string(limit + 1, '[') + std::string(limit + 1, ']')).problems.empty());
    std::string large(documentSizeLimit + 2, 'a');  // a string of 16 MiB, quoted
    large.front() = large.back() = '"';
    const ReadDocument read = readDocument(large);
    EXPECT_FALSE(read.document.has_value());
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_NE(read.problems[0].text.find("16 MiB"), std::string::npos);
}

TEST(JsonReader, KeysWithSlashAndTildeAreEscapedInThePath) {
    const ReadDocument read = readDocument(R"({"a/b":{"~":1,"~":2}})");
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0].path, "/a~1b/~0");
}

// The parser stops at a NUL as at the end of a C string; the text goes on.
TEST(JsonReader, ANulOrASecondDocumentAfterTheFirstIsNoDocument) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"{}\0garbage"s, "Zeile 1, Spalte 3"},       {"{\"a\":1}\0{\"b\":2}"s, "Zeile 1, Spalte 8"},
        {"{\"a\":1}\n  \0"s, "Zeile 2, Spalte 3"},   {"\0{}"s, "kein gültiges JSON"},
        {"{\"a\":\"x\0y\"}"s, "kein gültiges JSON"},  // raw, where only \u0000 may stand
        {"{\"a\":1}{\"b\":2}", "Zeile 1, Spalte 8"}, {"[1] 2", "Zeile 1, Spalte 5"},
    };
    for (const Case& c : cases) {
        const ReadDocument read = readDocument(c.text);
        EXPECT_FALSE(read.document.has_value()) << c.text;
        ASSERT_EQ(read.problems.size(), 1u) << c.text;
        EXPECT_NE(read.problems[0].text.find(c.says), std::string::npos)
            << c.text << ": " << read.problems[0].text;
    }
    EXPECT_TRUE(readDocument(R"({"a":"x\u0000y"})").document.has_value());
}

TEST(JsonReader, RepeatedKeysAreListedInTheirOrderAndTheFirstOfEachCounts) {
    const ReadDocument read =
        readDocument(R"({"a":1,"b":{"c":1,"d":[{"e":1,"e":2}],"c":2},"a":3})");
    ASSERT_TRUE(read.document.has_value());
    EXPECT_EQ(read.document->dump(), R"({"a":1,"b":{"c":1,"d":[{"e":1}]}})");
    ASSERT_EQ(read.problems.size(), 3u);
    EXPECT_EQ(read.problems[0].path, "/b/d/0/e");
    EXPECT_EQ(read.problems[1].path, "/b/c");
    EXPECT_EQ(read.problems[2].path, "/a");
    // Repeated keys in objects a syntax error leaves open are found all the same.
    const ReadDocument broken = readDocument(R"({"x":{"y":1,"y":2,"z":[1,)");
    EXPECT_FALSE(broken.document.has_value());
    ASSERT_EQ(broken.problems.size(), 2u);
    EXPECT_EQ(broken.problems[0].path, "/x/y");
    EXPECT_EQ(broken.problems[1].path, "/x/z/1");
    // A repeated key whose value never came is only the fault's place; the
    // repeats before it still count.
    const ReadDocument cut = readDocument(R"({"y":1,"y":2,"y":)");
    ASSERT_EQ(cut.problems.size(), 2u);
    EXPECT_EQ(cut.problems[0].path, "/y");
    EXPECT_NE(cut.problems[0].text.find("doppelt"), std::string::npos);
    EXPECT_EQ(cut.problems[1].path, "/y");
    EXPECT_NE(cut.problems[1].text.find("kein gültiges JSON"), std::string::npos);
}

// Each key looked up among the ones before took over 4 s here even without
// the sanitizers; read once and sorted once, a fraction of a second with them.
TEST(JsonReader, AnObjectOfManyKeysIsReadInLinearTime) {
    constexpr int keys = 80000;
    std::string wide = "{";
    for (int i = 0; i < keys; ++i) {
        const std::string number = std::to_string(i);
        wide.append("\"k").append(number).append("\":").append(number).append(",");
    }
    wide += "\"k7\":0,\"k79999\":0}";
    const auto start = std::chrono::steady_clock::now();
    const ReadDocument read = readDocument(wide);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(2));
    ASSERT_TRUE(read.document.has_value());
    EXPECT_EQ(read.document->size(), static_cast<std::size_t>(keys));
    EXPECT_EQ((*read.document)["k79999"], 79999);
    ASSERT_EQ(read.problems.size(), 2u);
    EXPECT_EQ(read.problems[0].path, "/k7");
    EXPECT_EQ(read.problems[1].path, "/k79999");
}

// Millions of faults keep the first fifty with their places and count the rest.
TEST(JsonReader, OfManyRepeatedKeysTheFirstAreKeptAndTheRestCounted) {
    std::string text = "{\"first\":{\"x\":1,\"x\":2}";
    for (int i = 0; i < 300; ++i) text.append(",\"a\":").append(std::to_string(i));
    text += ",\"last\":{\"y\":1,\"y\":2}}";
    const ReadDocument read = readDocument(text);
    ASSERT_EQ(read.problems.size(), 301u);  // 299 times "a", "x" and "y"
    EXPECT_EQ(read.problems[0].path, "/first/x");
    std::size_t listed = 0;
    for (const Problem& problem : read.problems) {
        if (listed++ > 0) {
            EXPECT_EQ(problem.path, "/a");
        }
    }
    EXPECT_EQ(listed, Problems::keptProblems);
}

}  // namespace
}  // namespace q4::cli
