#include "cli/json_reader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace q4::cli {

namespace {

// Builds the document from the parser's events, so that a repeated key, too
// deep a nesting and the place of a syntax error can be told.
//
// An object's own lookup goes through its keys one by one, which makes an
// object of many keys quadratic. So every key is appended as it comes, and
// when the object ends its keys are compared once to find the repeated ones:
// the first of a key counts, the later ones are taken out and reported, in
// the order the keys stood in the document.
//
// An object's members are gathered apart until it ends and only then moved
// into it at their final size: its entries keep their keys const, so every
// growth of the object itself would copy each value with all it holds.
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

    bool start_object(std::size_t) override { return open(Json(nlohmann::json::value_t::object)); }
    bool start_array(std::size_t) override { return open(Json(nlohmann::json::value_t::array)); }
    bool end_object() override {
        const std::size_t depth = frames_.size() - 1;
        takeOutRepeatedKeys(depth);
        Members& members = staged_[depth];
        Entries& entries = entriesOf(*frames_[depth].value);
        entries.reserve(members.size());
        for (auto& [key, value] : members) entries.emplace_back(std::move(key), std::move(value));
        members.clear();
        return close();
    }
    bool end_array() override { return close(); }

    // The key's value comes in place of the null next.
    bool key(string_t& key) override {
        staged_[frames_.size() - 1].emplace_back(std::move(key), nullptr);
        frames_.back().valuePending = true;
        keyOrder_.push_back(keysSeen_++);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const Json::exception& error) override {
        const std::string where = placeOf(position);
        constexpr int numberOverflow = 406;  // a number beyond a double, such as 1e400
        if (error.id == numberOverflow) {
            fail("die Zahl liegt außerhalb jedes Bereichs (" + where + ")",
                 ProblemKind::outOfRange);
        } else if (std::string(error.what()).find("UTF-8") != std::string::npos) {
            fail("ungültiges UTF-8 (" + where + ")", ProblemKind::invalidUtf8);
        } else {
            fail("kein gültiges JSON (" + where + ")");
        }
        return false;
    }

    // Bytes after a complete document are no JSON (the parser reports any
    // others itself); offset counts from 0.
    void trailingBytesAt(std::size_t offset) {
        if (!failed_) fail("kein gültiges JSON (" + placeOf(offset + 1) + ")");
    }

    ReadDocument result() && {
        ReadDocument read;
        if (!failed_ && root_) read.document = std::move(*root_);
        std::sort_heap(firstProblems_.begin(), firstProblems_.end());
        for (OrderedProblem& problem : firstProblems_) {
            read.problems.push_back(std::move(problem.problem));
        }
        read.problems.addUnlisted(problemsFound_ - firstProblems_.size());
        return read;
    }

  private:
    struct Frame {
        Json* value;
        std::size_t firstKey = 0;   // where this object's keys begin in keyOrder_
        bool valuePending = false;  // in an object: its last key's value has not come yet
    };

    // An open object's members, in the order they came; the last key is the
    // one of the value that comes now (or came last).
    using Members = std::vector<std::pair<std::string, Json>>;

    // A problem with the place of its key among all keys of the document.
    struct OrderedProblem {
        std::uint64_t order;
        Problem problem;
        bool operator<(const OrderedProblem& other) const { return order < other.order; }
    };

    using Entries = Json::object_t::Container;

    static Entries& entriesOf(Json& object) {
        return static_cast<Entries&>(object.get_ref<Json::object_t&>());
    }

    // The place of the container of frame `depth` (of frames_.size(): of the
    // next value), made only when a problem needs it: the path of every
    // container would cost more than the reading.
    std::string pathOf(std::size_t depth) const {
        std::string path;
        for (std::size_t i = 0; i < depth; ++i) {
            const Frame& frame = frames_[i];
            const bool next = i + 1 == frames_.size();  // no child open yet
            if (frame.value->is_object()) {
                const Members& members = staged_[i];
                path = childPath(path, members.empty() ? std::string() : members.back().first);
            } else {
                path = childPath(path, frame.value->size() - (next ? 0 : 1));
            }
        }
        return path;
    }

    std::string currentPath() const { return pathOf(frames_.size()); }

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
        frame.valuePending = false;
        Json& placed = staged_[frames_.size() - 1].back().second;
        placed = std::move(value);
        return &placed;
    }

    bool put(Json value) {
        place(std::move(value));
        return true;
    }

    bool open(Json container) {
        if (static_cast<int>(frames_.size()) >= documentDepthLimit) {
            fail("zu tief verschachtelt (mehr als " + std::to_string(documentDepthLimit) +
                     " Ebenen)",
                 ProblemKind::tooDeep);
            return false;
        }
        Json* value = place(std::move(container));
        frames_.push_back(Frame{value, keyOrder_.size()});
        // One list of members for each depth, its room kept for the next object there.
        if (staged_.size() < frames_.size()) staged_.emplace_back();
        return true;
    }

    bool close() {
        keyOrder_.resize(frames_.back().firstKey);
        frames_.pop_back();
        return true;
    }

    // The members of the object of frame `depth` whose key came before in
    // it; empty when none did (the usual case, then nothing is allocated).
    // The key of a value still to come is none of them yet.
    std::vector<bool> repeatedKeys(std::size_t depth) {
        const Members& members = staged_[depth];
        const std::size_t count = members.size() - (frames_[depth].valuePending ? 1 : 0);
        if (count < 2) return {};
        // Few keys are compared each with each, at a bounded cost per object.
        constexpr std::size_t fewKeys = 16;
        if (count > fewKeys) return repeatedKeysSorted(members, count);
        std::vector<bool> repeated;
        for (std::size_t i = 1; i < count; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (members[j].first != members[i].first) continue;
                if (repeated.empty()) repeated.resize(count, false);
                repeated[i] = true;
                break;
            }
        }
        return repeated;
    }

    std::vector<bool> repeatedKeysSorted(const Members& entries, std::size_t count) {
        // Only equal keys need to meet, so they are sorted by their hash, and
        // by themselves only within a run of one hash whose keys differ: cheap
        // comparisons, and keys made to share a hash still cost no more than
        // n log n. The sorts are stable: of equal keys the first stays.
        sorted_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view key = entries[i].first;
            sorted_.push_back({std::hash<std::string_view>{}(key), key, i});
        }
        std::stable_sort(sorted_.begin(), sorted_.end(),
                         [](const SortedKey& a, const SortedKey& b) { return a.hash < b.hash; });
        std::vector<bool> repeated(count, false);
        bool any = false;
        for (auto run = sorted_.begin(); run != sorted_.end();) {
            const auto end = std::find_if(run, sorted_.end(),
                                          [&](const SortedKey& k) { return k.hash != run->hash; });
            if (end - run > 1) {
                const bool allEqual = std::all_of(
                    run + 1, end, [&](const SortedKey& k) { return k.key == run->key; });
                if (!allEqual) {
                    std::stable_sort(run, end, [](const SortedKey& a, const SortedKey& b) {
                        return a.key < b.key;
                    });
                }
                for (auto k = run + 1; k != end; ++k) {
                    if (k->key == (k - 1)->key) {
                        repeated[k->place] = true;
                        any = true;
                    }
                }
            }
            run = end;
        }
        if (!any) return {};
        return repeated;
    }

    void takeOutRepeatedKeys(std::size_t depth) {
        const std::vector<bool> repeated = repeatedKeys(depth);
        if (repeated.empty()) return;
        const Frame& frame = frames_[depth];
        Members& entries = staged_[depth];
        Members kept;
        for (std::size_t i = 0; i < repeated.size(); ++i) {
            if (repeated[i]) {
                report(keyOrder_[frame.firstKey + i], [&] {
                    return Problem{childPath(pathOf(depth), entries[i].first),
                                   "Schlüssel kommt doppelt vor", ProblemKind::duplicateKey};
                });
            } else {
                kept.emplace_back(std::move(entries[i]));
            }
        }
        for (std::size_t i = repeated.size(); i < entries.size(); ++i) {
            kept.emplace_back(std::move(entries[i]));  // the key whose value has not come
        }
        entries = std::move(kept);
    }

    // Keeps the problem if it is among the first of the document; `make`
    // builds its text only then.
    template <class Make>
    void report(std::uint64_t order, Make make) {
        ++problemsFound_;
        if (firstProblems_.size() == Problems::keptProblems) {
            if (!(order < firstProblems_.front().order)) return;
            std::pop_heap(firstProblems_.begin(), firstProblems_.end());
            firstProblems_.pop_back();
        }
        firstProblems_.push_back({order, make()});
        std::push_heap(firstProblems_.begin(), firstProblems_.end());
    }

    // The document is no document; the repeated keys of the objects still
    // open were found before the fault and come first. Taking a key out moves
    // the entries of its object, so the innermost objects go first and the
    // fault's place is taken before.
    void fail(std::string text, ProblemKind kind = ProblemKind::notJson) {
        std::string path = currentPath();
        for (std::size_t depth = frames_.size(); depth-- > 0;) {
            if (frames_[depth].value->is_object()) takeOutRepeatedKeys(depth);
        }
        report(keysSeen_, [&] { return Problem{std::move(path), std::move(text), kind}; });
        failed_ = true;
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
    std::vector<Members> staged_;  // of each open object, by its depth
    // The place of each key of the open objects among all keys, innermost last.
    std::vector<std::uint64_t> keyOrder_;
    std::uint64_t keysSeen_ = 0;
    // An object's keys (viewing its entries) and their places, reused by every object.
    struct SortedKey {
        std::size_t hash;
        std::string_view key;
        std::size_t place;
    };
    std::vector<SortedKey> sorted_;
    std::vector<OrderedProblem> firstProblems_;  // a heap, the latest on top
    std::size_t problemsFound_ = 0;
    bool failed_ = false;
};

// Empties a value's containers from the leaves up.
void emptyFromLeaves(Json& value) {
    if (value.is_array()) {
        auto& elements = value.get_ref<Json::array_t&>();
        for (Json& element : elements) emptyFromLeaves(element);
        elements.clear();
    } else if (value.is_object()) {
        auto& entries = static_cast<Json::object_t::Container&>(value.get_ref<Json::object_t&>());
        for (auto& entry : entries) emptyFromLeaves(entry.second);
        entries.clear();
    }
}

}  // namespace

ReadDocument::~ReadDocument() {
    if (document) emptyFromLeaves(*document);
}

ReadDocument readDocument(std::string_view text) {
    if (text.size() > documentSizeLimit) {
        ReadDocument tooLarge;
        tooLarge.problems.push_back({"",
                                     "das Dokument ist größer als 16 MiB und wird nicht gelesen",
                                     ProblemKind::tooLarge});
        return tooLarge;
    }
    StrictBuilder builder(text);
    Json::sax_parse(text.begin(), text.end(), &builder);
    // The parser takes a NUL for the end of its input: a document that seems
    // to end at one ends at the text's end or not at all.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        builder.trailingBytesAt(
            static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    }
    return std::move(builder).result();
}

}  // namespace q4::cli
