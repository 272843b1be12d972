#include "platform/script_io.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace q4
