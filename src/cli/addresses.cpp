/*
 * Builds the JSON pointers that name fields, and reads pointers with values back into a document.
 * fieldPointer and weaponFlagPointer go from a position to its text; readAssignment splits one
 * argument, and assignmentDocument feeds the results to a DocumentBuilder, which walks each
 * pointer token by token and grows one shared document. Slots count from 1 in the code but from 0
 * in pointers, and slot 0 means the party. Problems are appended to the caller's list, so later
 * assignments are still looked at.
 */
#include "cli/addresses.h"

#include <charconv>
#include <set>

#include "cli/document.h"
#include "cli/document_parts.h"

namespace q4::cli {

namespace {

// Slot 2 becomes "/personen/1". The party's slot 0 has no such pointer, so a caller must deal with
// the party first.
std::string personPointer(int slot) {
    return "/personen/" + std::to_string(slot - 1);
}

std::string itemPointer(const Field& field, int slot, int item) {
    return personPointer(slot) + "/" + std::string(categoryOf(field)) + "/" + std::to_string(item) +
           "/" + std::string(keyInCategory(field));
}

// The reference tokens of a JSON pointer, "~1" and "~0" read back.
std::vector<std::string> tokensOf(std::string_view pointer) {
    std::vector<std::string> tokens;
    // Starts behind the leading slash, which the pointer must have. Since start may equal the
    // size, a trailing slash yields a last empty token: "/partei/" gives "partei" and "".
    std::size_t start = 1;
    while (start <= pointer.size()) {
        const std::size_t end = std::min(pointer.find('/', start), pointer.size());
        std::string token;
        for (std::size_t i = start; i < end; ++i) {
            if (pointer[i] == '~' && i + 1 < end &&
                (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
                // Skipping the digit here keeps the decoding to one pass, so "~01" becomes "~1"
                // and not a slash.
                token += pointer[++i] == '0' ? '~' : '/';
            } else {
                token += pointer[i];
            }
        }
        tokens.push_back(std::move(token));
        start = end + 1;
    }
    return tokens;
}

// An array index as a pointer writes it: digits, no leading zero.
std::optional<std::size_t> indexOf(const std::string& token, std::size_t count) {
    if (token.empty() || (token.size() > 1 && token[0] == '0')) return std::nullopt;
    std::size_t index = 0;
    // Reading into an unsigned type takes no sign, and the end must be reached, so "-1" and "3x"
    // are refused like a number that overflows.
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), index);
    if (error != std::errc() || end != token.data() + token.size() || index >= count)
        return std::nullopt;
    return index;
}

// The list under `key` of `object`, at least `length` long, each new entry
// an object with only its number under `numberKey` (counted from 1).
Json& numberedEntry(Json& object, const std::string& key, std::size_t index,
                    const char* numberKey) {
    Json& list = object[key];
    // A new key starts as null and becomes a list here. Index 2 on an empty list then adds entries
    // numbered 1, 2 and 3 and returns the third.
    if (!list.is_array()) list = Json::array();
    while (list.size() <= index) list.push_back(Json::object({{numberKey, list.size() + 1}}));
    return list[index];
}

class DocumentBuilder {
  public:
    DocumentBuilder(const PartyModel& model, Problems& problems)
        : model_(model), problems_(problems) {}

    Json document = Json::object({{"format", documentFormat}});

    void assign(const Assignment& assignment) {
        const std::vector<std::string> tokens = tokensOf(assignment.pointer);
        if (tokens.size() < 2 || (tokens[0] != "partei" && tokens[0] != "personen")) {
            return nowhere(assignment.pointer);
        }
        Json* at = &document[tokens[0]];
        std::size_t next = 1;
        int slot = 0;
        if (tokens[0] == "personen") {
            const auto index = indexOf(tokens[1], layout::characterCount);
            if (!index || tokens.size() < 3) return nowhere(assignment.pointer);
            slot = static_cast<int>(*index) + 1;
            at = &numberedEntry(document, "personen", *index, "platz");
            next = 2;
        }
        // Within a party or a person: a key, then what lies inside its value.
        const std::string& key = tokens[next];
        if (next + 1 == tokens.size()) {
            (*at)[key] = assignment.value;
            return;
        }
        // An item needs exactly an index and a key after its category: "/personen/1/waffen/0/art"
        // has five tokens and next is 2, so next + 3 matches.
        if (slot != 0 && !fieldsOfCategory(key).empty()) {
            const auto item = indexOf(tokens[next + 1], layout::slotsPerCategory);
            if (!item || next + 3 != tokens.size()) return nowhere(assignment.pointer);
            numberedEntry(*at, key, *item, "nummer")[tokens[next + 2]] = assignment.value;
            return;
        }
        const Field* field = findField(key);
        if (field == nullptr || next + 3 < tokens.size()) return nowhere(assignment.pointer);
        Json& value = (*at)[key];
        // A plain value set by an earlier assignment gives way to an object here, because this
        // pointer reaches inside it.
        if (!value.is_object()) value = Json::object();
        if (next + 2 == tokens.size()) {
            value[tokens[next + 1]] = assignment.value;
            return;
        }
        // A flag list's element: the list with the model's other values.
        const auto element = indexOf(tokens[next + 2], static_cast<std::size_t>(field->count));
        if (field->shape != FieldShape::flags || tokens[next + 1] != "werte" || !element) {
            return nowhere(assignment.pointer);
        }
        Json& values = value["werte"];
        // Filled only once, so a second flag of the same list keeps what the first one set.
        if (!values.is_array()) {
            values = Json::array();
            for (int e = 0; e < field->count; ++e)
                values.push_back(fieldValue(model_, *field, slot, e));
        }
        values[*element] = assignment.value;
    }

  private:
    void nowhere(const std::string& pointer) {
        problems_.push_back(
            {pointer, "kein Feld des Dokuments hat diese Adresse", ProblemKind::unknownAddress});
    }

    const PartyModel& model_;
    Problems& problems_;
};

}  // namespace

// Item fields come first because their element is an item index that belongs in the middle of the
// pointer. Other shapes put it at the end, as in "/werte/3", or ignore it.
std::string fieldPointer(const Field& field, int slot, int element) {
    if (field.shape == FieldShape::itemSlots) return itemPointer(field, slot, element);
    std::string pointer =
        (slot == 0 ? std::string("/partei") : personPointer(slot)) + "/" + std::string(field.id);
    if (field.shape == FieldShape::pair) return pointer + "/" + elementKey(field, element);
    if (field.shape == FieldShape::flags) return pointer + "/werte/" + std::to_string(element);
    return pointer;
}

std::string weaponFlagPointer(int slot, int item, std::string_view flag) {
    return personPointer(slot) + "/waffen/" + std::to_string(item) + "/" + std::string(flag);
}

std::optional<Assignment> readAssignment(const std::string& argument, Problems& problems) {
    // The first equals sign splits, so a value may contain more of them.
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos || argument.empty() || argument[0] != '/') {
        problems.push_back(
            {argument, "erwartet ZEIGER=WERT, etwa /partei/gold=5000", ProblemKind::badAssignment});
        return std::nullopt;
    }
    const std::string text = argument.substr(equals + 1);
    ReadDocument read = readDocument(text);
    // The raw text is the value unless it reads as JSON without problems: 5000 becomes a number,
    // Lang Schwert stays text.
    Assignment assignment{argument.substr(0, equals), Json(text)};
    if (read.document && read.problems.empty()) {
        assignment.value = std::move(*read.document);
    } else if (!read.problems.empty() && read.problems.front().kind == ProblemKind::outOfRange) {
        // Without this case a number too large to hold would fall through and be assigned as text.
        problems.push_back({assignment.pointer, text + " liegt außerhalb jedes Bereichs",
                            ProblemKind::outOfRange});
        return std::nullopt;
    }
    return assignment;
}

Json assignmentDocument(const std::vector<Assignment>& assignments, const PartyModel& model,
                        Problems& problems) {
    DocumentBuilder builder(model, problems);
    std::set<std::string> seen;
    for (const Assignment& assignment : assignments) {
        if (!seen.insert(assignment.pointer).second) {
            problems.push_back(
                {assignment.pointer, "wird zweimal gesetzt", ProblemKind::duplicateKey});
            continue;
        }
        builder.assign(assignment);
    }
    // The document is a member, not a local variable, so without the move it would be copied.
    return std::move(builder.document);
}

}  // namespace q4::cli
