#pragma once
// Reads a document strictly: JSON in UTF-8 up to the text's last byte (nothing
// but blanks after the value, no NUL), no key twice in one object, not nested
// deeper than a document of ours can be, not larger than 16 MiB. Anything else
// is refused with the problems found, never a crash; any text within the limit
// is read in time about linear in its length.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "cli/problems.h"

namespace q4::cli {

using Json = nlohmann::ordered_json;

inline constexpr std::size_t documentSizeLimit = 16u << 20;
inline constexpr int documentDepthLimit = 32;

struct ReadDocument {
    std::optional<Json> document;  // empty when the text is no JSON at all
    Problems problems;             // duplicate keys leave a document and problems

    ReadDocument() = default;
    ReadDocument(ReadDocument&&) = default;
    ReadDocument& operator=(ReadDocument&&) = default;
    ~ReadDocument();
};

ReadDocument readDocument(std::string_view text);

}  // namespace q4::cli
