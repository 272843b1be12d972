#pragma once
// What the status line says while a number field has the focus.
#include <cstdint>
#include <string>
#include <string_view>

namespace q4 {

// "Kraft: 0 bis 255 - Enter zeigt den Wert im Bereich" for the label "^Kraft"
// (code page 437; the hot-key mark, a trailing ":" and blanks are left out).
std::string rangeHint(std::string_view label, std::int64_t lowest, std::int64_t highest);

}  // namespace q4
