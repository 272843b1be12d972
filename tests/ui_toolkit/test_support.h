#pragma once
// Helpers shared by the toolkit's dialog tests.
#include <string>
#include <string_view>

#include "ui/cp437.h"
#include "ui/screen.h"

namespace q4::test {

// The characters of a run of cells as UTF-8.
inline std::string textAt(const Screen& s, int row, int col, int length) {
    return cp437ToUtf8(s.text(row, col, length));
}

inline std::string cp(std::string_view utf8) {
    return toCp437(utf8);
}

}  // namespace q4::test
