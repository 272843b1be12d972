// Reading a document strictly: what is no JSON, a repeated key, too deep a
// nesting or too large a text is refused with its place.
#include "cli/json_reader.h"

#include <gtest/gtest.h>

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
    std::string large = "\"" + std::string(documentSizeLimit, 'a') + "\"";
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

}  // namespace
}  // namespace q4::cli
