#pragma once
// JSON as the commands print it: indented by two, UTF-8 as it is, but DEL
// and the C1 controls, which JSON may carry raw, escaped, so that no
// terminal acts on them.
#include <string>

#include "cli/json_reader.h"

namespace q4::cli {

// The value as text starting at `level` levels of indentation (its first
// line not indented), without a final line end.
std::string jsonText(const Json& value, int level = 0);

// JSON strings as jsonText writes them, through one serializer of the
// library for all: setting one up costs more than a short string.
class JsonStringWriter {
  public:
    JsonStringWriter();
    JsonStringWriter(const JsonStringWriter&) = delete;
    JsonStringWriter& operator=(const JsonStringWriter&) = delete;
    // Appends `utf8` as a JSON string (invalid UTF-8 as U+FFFD).
    void append(std::string& out, std::string_view utf8);

  private:
    std::string scratch_;
    Json value_ = Json::string_t();  // one string value, filled again for each
    nlohmann::detail::serializer<Json> serializer_;
};

}  // namespace q4::cli
