// The schema is made from the catalogue; the copy in docs/ is that text, so
// the two cannot drift apart.
#include "cli/schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cli/json_text.h"

namespace q4::cli {
namespace {

TEST(Schema, TheDocumentedSchemaIsTheOneMadeFromTheCatalogue) {
    std::ifstream in(Q4_SOURCE_DIR "/docs/saved-game.schema.json");
    ASSERT_TRUE(in) << Q4_SOURCE_DIR "/docs/saved-game.schema.json";
    const std::string documented{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
    EXPECT_EQ(documented, jsonText(documentSchema()) + "\n")
        << "regenerate it: build/q4edit schema > docs/saved-game.schema.json";
}

}  // namespace
}  // namespace q4::cli
