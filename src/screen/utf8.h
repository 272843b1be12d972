#pragma once
// UTF-8 one character at a time, strict: overlong forms, surrogates and values
// beyond U+10FFFF are invalid, so nothing malformed passes as text.
#include <cstddef>
#include <string>
#include <string_view>

namespace q4::utf8 {

struct Step {
    enum class Status { ok, incomplete, invalid };
    Status status = Status::invalid;
    char32_t value = 0;
    std::size_t length = 1;  // bytes used (ok) or to skip (invalid)
};

// Decodes the first character of `bytes` (which must not be empty). `incomplete`
// means the bytes so far begin a valid sequence that needs more of them.
Step decodeFirst(std::string_view bytes);

void append(std::string& out, char32_t u);

}  // namespace q4::utf8
