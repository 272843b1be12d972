#pragma once
// What a document is made of, one event at a time: the shape of the export
// document is written once (cli/document_shape.h) as these events, and both
// the JSON values and the text of `export` are made from them.
#include <cstdint>
#include <string>
#include <string_view>

namespace q4::cli {

// How a container is laid out as text: one entry per line, or all on one.
enum class Layout { spread, oneLine };

class DocumentSink {
  public:
    virtual ~DocumentSink() = default;
    virtual void beginObject(Layout layout) = 0;
    virtual void beginArray(Layout layout) = 0;
    virtual void end() = 0;  // of the innermost open container
    // Before each value of an object.
    virtual void key(std::string_view key) = 0;
    virtual void number(std::int64_t value) = 0;
    virtual void boolean(bool value) = 0;
    virtual void null() = 0;
    virtual void text(std::string_view utf8) = 0;
    // A text that lives as long as the program (a name of the fixed tables),
    // so that a sink may keep what it made of it by its address; "" is null.
    virtual void tableText(const std::string& utf8) = 0;
};

}  // namespace q4::cli
