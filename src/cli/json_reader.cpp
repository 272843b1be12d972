#include "cli/json_reader.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace q4::cli {

std::string childPath(const std::string& path, const std::string& key) {
    std::string escapedKey;
    for (char c : key) {
        if (c == '~') {
            escapedKey += "~0";
        } else if (c == '/') {
            escapedKey += "~1";
        } else {
            escapedKey += c;
        }
    }
    return path + "/" + escapedKey;
}

std::string childPath(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

namespace {

// Builds the document from the parser's events, so that a repeated key, too
// deep a nesting and the place of a syntax error can be told.
class StrictBuilder : public nlohmann::json_sax<Json> {
  public:
    explicit StrictBuilder(std::string_view text) : text_(text) {}

    bool null() override { return put(Json(nullptr)); }
    bool boolean(bool value) override { return put(Json(value)); }
    bool number_integer(number_integer_t value) override { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return put(Json(value)); }
    bool string(string_t& value) override { return put(Json(std::move(value))); }
    bool binary(binary_t&) override { return put(Json(nullptr)); }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& key) override {
        Frame& frame = frames_.back();
        frame.key = key;
        if (frame.value->contains(key)) {
            problems_.push_back({childPath(frame.path, key), "Schlüssel kommt doppelt vor",
                                 ProblemKind::duplicateKey});
            frame.duplicate = true;
        } else {
            frame.duplicate = false;
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        const std::string where = placeOf(position);
        constexpr int numberOverflow = 406;  // a number beyond a double, such as 1e400
        const bool utf8 = std::string(error.what()).find("UTF-8") != std::string::npos;
        if (error.id == numberOverflow) {
            problems_.push_back({currentPath(),
                                 "die Zahl liegt außerhalb jedes Bereichs (" + where + ")",
                                 ProblemKind::outOfRange});
        } else {
            problems_.push_back({currentPath(),
                                 (utf8 ? "ungültiges UTF-8" : "kein gültiges JSON") +
                                     std::string(" (") + where + ")",
                                 utf8 ? ProblemKind::invalidUtf8 : ProblemKind::notJson});
        }
        failed_ = true;
        return false;
    }

    ReadDocument result() && {
        ReadDocument read;
        if (!failed_ && root_) read.document = std::move(*root_);
        read.problems = std::move(problems_);
        return read;
    }

  private:
    struct Frame {
        Json* value;
        std::string path;
        std::string key;
        bool duplicate = false;
    };

    // Where the next value of the innermost container goes.
    std::string currentPath() const {
        if (frames_.empty()) return "";
        const Frame& frame = frames_.back();
        if (frame.value->is_object()) return childPath(frame.path, frame.key);
        return childPath(frame.path, frame.value->size());
    }

    Json* place(Json value) {
        if (frames_.empty()) {
            root_ = std::make_unique<Json>(std::move(value));
            return root_.get();
        }
        Frame& frame = frames_.back();
        if (frame.value->is_array()) {
            frame.value->push_back(std::move(value));
            return &frame.value->back();
        }
        Json& slot = (*frame.value)[frame.key];
        if (!frame.duplicate) slot = std::move(value);  // the first of two keys counts
        return frame.duplicate ? &discarded_.emplace_back(std::move(value)) : &slot;
    }

    bool put(Json value) {
        place(std::move(value));
        return true;
    }

    bool open(Json container) {
        if (static_cast<int>(frames_.size()) >= documentDepthLimit) {
            problems_.push_back({currentPath(),
                                 "zu tief verschachtelt (mehr als " +
                                     std::to_string(documentDepthLimit) + " Ebenen)",
                                 ProblemKind::tooDeep});
            failed_ = true;
            return false;
        }
        std::string path = currentPath();
        Json* value = place(std::move(container));
        frames_.push_back(Frame{value, std::move(path), {}, false});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    std::string placeOf(std::size_t position) const {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i + 1 < position && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        return "Zeile " + std::to_string(line) + ", Spalte " + std::to_string(column);
    }

    std::string_view text_;
    std::unique_ptr<Json> root_;
    std::vector<Frame> frames_;
    std::deque<Json> discarded_;  // values of repeated keys; a deque keeps them in place
    Problems problems_;
    bool failed_ = false;
};

}  // namespace

ReadDocument readDocument(std::string_view text) {
    if (text.size() > documentSizeLimit) {
        return ReadDocument{std::nullopt,
                            {{"", "das Dokument ist größer als 16 MiB und wird nicht gelesen",
                              ProblemKind::tooLarge}}};
    }
    StrictBuilder builder(text);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return std::move(builder).result();
}

}  // namespace q4::cli
