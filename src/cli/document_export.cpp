// The document from the model, as JSON values and as the text `export`
// writes: both from the one shape of cli/document_shape.h.
#include <utility>

#include "cli/document.h"
#include "cli/document_parts.h"
#include "cli/document_shape.h"
#include "cli/json_text.h"
#include "names/natural_age.h"

namespace q4::cli {

const ItemCategoryKey itemCategoryKeys[4] = {
    {"waffen", "Waffen"},
    {"ruestungen", "Rüstungen"},
    {"accessoires", "Accessoires"},
    {"verschiedenes", "Verschiedenes"},
};

namespace {

// Builds the values of the events in one piece.
class ValueBuilder final : public DocumentSink {
  public:
    Json value;

    void beginObject(Layout) override { open(Json::object()); }
    void beginArray(Layout) override { open(Json::array()); }
    void end() override { open_.pop_back(); }
    void key(std::string_view key) override { key_.assign(key); }
    void number(std::int64_t value) override { put(value); }
    void boolean(bool value) override { put(value); }
    void null() override { put(nullptr); }
    void text(std::string_view utf8) override { put(std::string(utf8)); }
    void tableText(const std::string& utf8) override {
        put(utf8.empty() ? Json(nullptr) : Json(utf8));
    }

  private:
    // Adds to the innermost container: an object's key is new, so it goes
    // in without being looked for. An open container is always the last
    // entry of its parent, so the pointers to them stay valid.
    Json* put(Json entry) {
        if (open_.empty()) {
            value = std::move(entry);
            return &value;
        }
        Json& into = *open_.back();
        if (into.is_object()) {
            auto& entries = into.get_ref<Json::object_t&>();
            entries.emplace_back(std::move(key_), std::move(entry));
            return &entries.back().second;
        }
        into.push_back(std::move(entry));
        return &into.back();
    }
    void open(Json container) { open_.push_back(put(std::move(container))); }

    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace

std::int64_t naturalAge(const PartyModel& model, int slot) {
    return q4::naturalAge(model.currentYear, model.character(slot).birthYear);
}

Json exportDocument(const PartyModel& model) {
    ValueBuilder values;
    writeDocument(model, values);
    return std::move(values.value);
}

std::string exportText(const PartyModel& model) {
    std::string text;
    text.reserve(128 * 1024);  // a full party takes about 105 KiB
    JsonTextWriter writer(text);
    writeDocument(model, writer);
    text += '\n';
    return text;
}

Json fieldEntry(const Field& field, const PartyModel& model, int slot) {
    ValueBuilder values;
    writeFieldValue(field, model, slot, values);
    return std::move(values.value);
}

}  // namespace q4::cli
