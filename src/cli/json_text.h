#pragma once
// JSON as the commands print it: indented by two, a container of plain
// values on one line, UTF-8 as it is, but DEL and the C1 controls, which
// JSON may carry raw, escaped, so that no terminal acts on them.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/document_sink.h"
#include "cli/json_reader.h"

namespace q4::cli {

// Appends `utf8` as a JSON string (invalid UTF-8 as U+FFFD).
void appendJsonString(std::string& out, std::string_view utf8);

// Writes the events of a document as text into `out`, the first line not
// indented and the others from `level` levels on, without a final line end.
class JsonTextWriter final : public DocumentSink {
  public:
    explicit JsonTextWriter(std::string& out, int level = 0);

    void beginObject(Layout layout) override { begin('{', layout); }
    void beginArray(Layout layout) override { begin('[', layout); }
    void end() override;
    void key(std::string_view key) override;
    void number(std::int64_t value) override;
    void unsignedNumber(std::uint64_t value);
    void floatNumber(double value);
    void boolean(bool value) override;
    void null() override;
    void text(std::string_view utf8) override;
    void tableText(const std::string& utf8) override;

  private:
    struct Frame {
        char close;
        Layout layout;
        bool first;
    };
    void begin(char open, Layout layout);
    // Before an entry of the innermost container: the comma, and the line
    // and indentation of a spread one.
    void separate();
    void beforeValue();

    std::string& out_;
    std::size_t level_;
    std::vector<Frame> frames_;
    bool afterKey_ = false;
    // By the address of a table's text, which lives as long as the program.
    std::unordered_map<const std::string*, std::string> literals_;
};

// The value as text starting at `level` levels of indentation (its first
// line not indented), without a final line end.
std::string jsonText(const Json& value, int level = 0);

}  // namespace q4::cli
