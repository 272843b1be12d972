// The document onto the model, with the rules of the dialogs, listing every
// problem with its place.
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cli/document.h"
#include "cli/document_parts.h"
#include "cli/document_place.h"
#include "cli/field_names.h"
#include "names/natural_age.h"
#include "names/number_text.h"

namespace q4::cli {

namespace {

// The bounds for a proposed age; an age equal to the one worked out from the file passes even
// outside them, because number() compares with the held value first.
constexpr FieldRange naturalAgeRange{naturalAgeLowest, naturalAgeHighest};
// Persons count from 1, which leaves slot 0 free to mean the party, both in `slot_` and in the
// calls that take a slot.
constexpr FieldRange slotRange{1, layout::characterCount};
// Numbers as the document writes them, from 1; items() takes 1 off to get the model's index.
constexpr FieldRange itemNumberRange{1, layout::slotsPerCategory};
// A check list writes a flag as 0 or 1; any other byte only stays as it was.
constexpr FieldRange flagRange{0, 1};

std::string shown(const Json& value) {
    return quoted(value);
}

// The bounds as problem texts show them, both included: the range of a flag reads "0 bis 1".
std::string rangeText(const FieldRange& range) {
    return std::to_string(range.lowest) + " bis " + std::to_string(range.highest);
}

// A value that a key of the document proposes for one element, with the key.
struct Proposal {
    // Views key text inside the document, so a proposal must not outlive the document it was read
    // from.
    Place place;
    std::int64_t value;
};

// Walks the document once and turns each key into proposals for elements of the model. Values are
// compared with `original_`, the state before the import, and written to `model_`, so the order of
// the keys does not matter. Where several keys can describe one element, their proposals are
// gathered first and settled after the last key. A problem is recorded and reading goes on, so one
// run lists them all.
class Importer {
  public:
    // The copy of the model is taken here, before anything is written; a later copy would compare
    // proposals with values this import had already changed.
    Importer(PartyModel& model, ImportMode mode)
        : model_(model), original_(model), lenient_(mode == ImportMode::lenient) {}

    // Until the format is confirmed nothing is read and the model stays untouched. After that,
    // accepted values are written as they are read, and a problem elsewhere does not take them
    // back: a list that is not empty does not mean an unchanged model. The list is moved out on
    // return, so an Importer serves one run.
    Problems run(const Json& document) {
        if (!document.is_object()) {
            problem(ProblemKind::wrongType, Place(), "das Dokument ist kein JSON-Objekt");
            return std::move(problems_);
        }
        const auto format = document.find("format");
        if (format == document.end()) {
            problem(ProblemKind::format, Place().child("format"),
                    "fehlt; erwartet wird \"" + std::string(documentFormat) + "\"");
            return std::move(problems_);
        }
        // The type test must come first, as get_ref throws when the value is not a string.
        if (!format->is_string() || format->get_ref<const std::string&>() != documentFormat) {
            problem(ProblemKind::format, Place().child("format"),
                    "anderes Format " + shown(*format) + "; gelesen wird nur \"" +
                        std::string(documentFormat) + "\"");
            return std::move(problems_);
        }
        for (const auto& [key, value] : document.items()) {
            const Place path = Place().child(key);
            if (key == "format") continue;
            if (key == "partei") {
                party(value, path);
            } else if (key == "personen") {
                characters(value, path);
            } else {
                problem(ProblemKind::unknownKey, path, "unbekannter Schlüssel");
            }
        }
        return std::move(problems_);
    }

  private:
    // The proposals for each element of a field or an item slot. Emptied, not
    // made anew, from one field or slot to the next: a whole document would
    // otherwise make a list for almost every value it holds.
    using ProposalLists = std::vector<std::vector<Proposal>>;

    // Gives at least `count` empty lists. There may be more, left from a field with more elements,
    // and those are not cleared, so callers must index below `count`. Clearing keeps the memory of
    // the inner lists for the next use, and also ends the life of the proposals handed out before.
    static ProposalLists& emptied(ProposalLists& lists, std::size_t count) {
        if (lists.size() < count) lists.resize(count);
        for (std::size_t i = 0; i < count; ++i) lists[i].clear();
        return lists;
    }

    // The pointer text is made here, while the document still exists; a Problem keeps no view into
    // it. `slot_` adds the person being read, or 0 outside a person.
    void problem(ProblemKind kind, const Place& path, std::string text) {
        problems_.push_back({path.pointer(), std::move(text), kind, slot_});
    }

    bool expectObject(const Json& value, const Place& path) {
        if (value.is_object()) return true;
        problem(ProblemKind::wrongType, path, "erwartet ein Objekt");
        return false;
    }

    // A number of the document within `range`, rounded to the nearest whole
    // number (a half to the even one) as the dialogs store it. The value the
    // file holds is accepted whatever the range.
    std::optional<std::int64_t> number(const Json& value, const Place& path, std::int64_t current,
                                       const FieldRange& range) {
        if (!value.is_number()) {
            problem(ProblemKind::wrongType, path, "erwartet eine Zahl, nicht " + shown(value));
            return std::nullopt;
        }
        if (value.is_number_float()) {
            const double exact = value.get<double>();
            // Comes before the range check so that a held value outside the range still passes:
            // with a range of 0 to 99 and 120 in the file, 120.0 is accepted and 121.0 refused.
            if (exact == static_cast<double>(current)) return current;
            // The range is tested before rounding: with a highest value of 99, 99.4 is refused
            // although it would round to 99. isfinite is needed for NaN, which would slip through
            // both comparisons.
            if (!std::isfinite(exact) || exact < static_cast<double>(range.lowest) ||
                exact > static_cast<double>(range.highest)) {
                problem(ProblemKind::outOfRange, path,
                        shown(value) + " liegt nicht in " + rangeText(range));
                return std::nullopt;
            }
            return exactNumber(exact).rounded();
        }
        // Larger values do not fit the signed type used below. Converted anyway,
        // 18446744073709551615 would turn into -1 and could pass for a held or permitted value.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            problem(ProblemKind::outOfRange, path,
                    shown(value) + " liegt nicht in " + rangeText(range));
            return std::nullopt;
        }
        const auto whole = value.get<std::int64_t>();
        // Same order as for fractions: the held value first, then the range.
        if (whole == current) return current;
        if (!range.contains(whole)) {
            problem(ProblemKind::outOfRange, path,
                    shown(value) + " liegt nicht in " + rangeText(range));
            return std::nullopt;
        }
        return whole;
    }

    // A list of objects that each name their place by a number ("nummer",
    // "platz"): every place at most once.
    struct NumberedList {
        const char* entries;  // "erwartet eine Liste von <entries>"
        const char* key;
        const char* noun;  // "<noun> 3 kommt doppelt vor"
        // Its highest value sizes the list of places seen and its numbers index that list, so the
        // lowest must not be negative.
        FieldRange range;
    };

    // Calls `visit(number, entry, place)` for each entry that is an object with a usable number
    // not seen before. Entries may come in any order and places may be left out; what is not
    // listed is not visited and so keeps its values. A faulty entry is reported and skipped
    // without stopping the rest.
    template <class Visit>
    void eachNumbered(const Json& list, const Place& path, const NumberedList& kind, Visit visit) {
        if (!list.is_array()) {
            problem(ProblemKind::wrongType, path,
                    std::string("erwartet eine Liste von ") + kind.entries);
            return;
        }
        // identifier() keeps every number within the kind's small range.
        std::vector<bool> seen(static_cast<std::size_t>(kind.range.highest) + 1, false);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Place at = path.child(i);
            if (!expectObject(list[i], at)) continue;
            const auto number = identifier(list[i], at, kind.key, kind.range);
            if (!number) continue;
            // The first entry for a place stands. A second one is reported and not read at all,
            // even if it says the same.
            if (seen[static_cast<std::size_t>(*number)]) {
                problem(
                    ProblemKind::duplicatePlace, at.child(kind.key),
                    std::string(kind.noun) + " " + std::to_string(*number) + " kommt doppelt vor");
                continue;
            }
            // Marked before the visit, so an entry with problems inside still takes its place.
            seen[static_cast<std::size_t>(*number)] = true;
            visit(*number, list[i], at);
        }
    }

    // The number under `key` that only identifies its object (a slot, an item
    // number): an integer within `range`, never rounded.
    std::optional<int> identifier(const Json& object, const Place& path, const char* key,
                                  const FieldRange& range) {
        // Unlike other keys this one may not be left out: without it there is no telling which
        // place the object belongs to.
        const auto found = object.find(key);
        if (found == object.end()) {
            problem(ProblemKind::missing, path.child(key), "fehlt");
            return std::nullopt;
        }
        const Place at = path.child(key);
        // A whole number, also when written 2.0 (JSON does not tell them apart).
        const double number = found->is_number() ? found->get<double>() : 0.5;
        // The 0.5 put in for a value that is no number is never whole, so this one test catches
        // wrong types too; the kind of problem is then chosen by the real type. 2.0 passes, 2.5
        // does not.
        if (number != std::floor(number) || number < static_cast<double>(range.lowest) ||
            number > static_cast<double>(range.highest)) {
            problem(found->is_number() ? ProblemKind::outOfRange : ProblemKind::wrongType, at,
                    shown(*found) + " ist keine Nummer von " + rangeText(range));
            return std::nullopt;
        }
        return static_cast<int>(number);
    }

    // Lenient: a key that another file's export holds, ignored.
    void readOnly(const Json& value, const Place& path, const Json& current) {
        // The comparison is with the value as the export would write it, so in strict mode an
        // unedited value passes silently and only an edited one is reported.
        if (!lenient_ && value != current) {
            problem(ProblemKind::readOnly, path,
                    "wird nicht gespeichert und kann nicht geändert werden (in der Datei: " +
                        shown(current) + ")");
        }
    }

    // The value of one element from the keys that propose one: those that
    // propose the value the file holds change nothing; the others must agree.
    void settle(const Field& field, int slot, int element, std::span<const Proposal> proposals) {
        // With 5 in the file, proposals of 5 and 7 give 7, since the 5 only repeats what is there.
        // Proposals of 7 and 7 agree. Proposals of 7 and 8 are a contradiction, reported at the
        // later key with a pointer to the earlier one, and the element keeps its 5.
        const std::int64_t current = fieldValue(original_, field, slot, element);
        const Proposal* change = nullptr;
        for (const Proposal& proposal : proposals) {
            if (proposal.value == current) continue;
            if (change != nullptr && change->value != proposal.value) {
                problem(ProblemKind::contradiction, proposal.place,
                        "widerspricht " + change->place.pointer() + " (" +
                            std::to_string(proposal.value) + " gegen " +
                            std::to_string(change->value) + ")");
                return;
            }
            if (change == nullptr) change = &proposal;
        }
        // Reached with no change when there are no proposals or all repeat the held value; then
        // the model is not written.
        if (change != nullptr) setFieldValue(model_, field, slot, element, change->value);
    }

    // Fields ----------------------------------------------------------------

    void fieldValueOf(const Field& field, int slot, const Json& value, const Place& path) {
        // Fields that are not written still may appear, as long as they repeat what the export
        // shows. This must come before the shapes are told apart, or such a field could be changed
        // below.
        if (!field.written) {
            readOnly(value, path, fieldEntry(field, original_, slot));
            return;
        }
        switch (field.shape) {
            case FieldShape::pair:
                pair(field, slot, value, path);
                return;
            case FieldShape::flags:
                flags(field, slot, value, path);
                return;
            // These are compared as a whole and never set from here, whatever `written` says. Item
            // values are changed through items(), under the key of their category.
            case FieldShape::text:
            case FieldShape::itemSlots:
                readOnly(value, path, fieldEntry(field, original_, slot));
                return;
            case FieldShape::single:
            case FieldShape::counter:
                break;
        }
        // Both shapes use element 0. One key proposes one value here, so settle() cannot find a
        // contradiction and only drops a value that is unchanged.
        const std::int64_t current = fieldValue(original_, field, slot, 0);
        if (auto proposed = number(value, path, current, field.range)) {
            const Proposal only{path, *proposed};
            settle(field, slot, 0, {&only, 1});
        }
    }

    // Each key of the object is matched to an element and settled on its own. Either key may be
    // left out, and a problem with one does not stop the other from being written.
    void pair(const Field& field, int slot, const Json& value, const Place& path) {
        if (!expectObject(value, path)) return;
        for (const auto& [key, element] : value.items()) {
            const Place at = path.child(key);
            // Stays -1 when no element has this key, which is how an unknown key is told from
            // element 0.
            int index = -1;
            for (int e = 0; e < field.count; ++e) {
                if (elementKey(field, e) == key) index = e;
            }
            if (index < 0) {
                problem(ProblemKind::unknownKey, at,
                        "unbekannter Schlüssel (erwartet \"aktuell\" oder \"maximum\")");
                continue;
            }
            const std::int64_t current = fieldValue(original_, field, slot, index);
            if (auto proposed = number(element, at, current, field.range)) {
                const Proposal only{at, *proposed};
                settle(field, slot, index, {&only, 1});
            }
        }
    }

    // The same flags can be given twice, as bytes under "werte" and as names under "namen". Both
    // only add proposals, and nothing is written until every key has been read.
    void flags(const Field& field, int slot, const Json& value, const Place& path) {
        if (!expectObject(value, path)) return;
        const std::vector<std::string>& names = flagNames(field, original_, slot);
        ProposalLists& proposals = emptied(flagProposals_, static_cast<std::size_t>(field.count));
        for (const auto& [key, part] : value.items()) {
            const Place at = path.child(key);
            if (key == "werte") {
                flagValues(field, slot, part, at, proposals);
            } else if (key == "namen" && lenient_ && value.contains("werte")) {
                continue;  // the bytes win
            } else if (key == "namen") {
                flagNamesProposals(field, slot, names, part, at, proposals);
            } else {
                problem(ProblemKind::unknownKey, at,
                        "unbekannter Schlüssel (erwartet \"namen\" oder \"werte\")");
            }
        }
        // Editing one of the two keys is enough. If a flag is 0 in the file, "werte" says 1 and
        // "namen" does not list it, the names propose 0, which is the held value, and the 1 is
        // written.
        for (int e = 0; e < field.count; ++e) {
            settle(field, slot, e, proposals[static_cast<std::size_t>(e)]);
        }
    }

    void flagValues(const Field& field, int slot, const Json& values, const Place& path,
                    ProposalLists& proposals) {
        if (!values.is_array()) {
            problem(ProblemKind::wrongType, path,
                    "erwartet eine Liste von " + std::to_string(field.count) + " Zahlen");
            return;
        }
        // The position in the list is what says which flag a value belongs to, so a list of
        // another length gives no proposals rather than shifted ones.
        if (values.size() != static_cast<std::size_t>(field.count)) {
            problem(ProblemKind::wrongType, path,
                    "erwartet " + std::to_string(field.count) + " Werte, nicht " +
                        std::to_string(values.size()));
            return;
        }
        for (int e = 0; e < field.count; ++e) {
            const Place at = path.child(static_cast<std::size_t>(e));
            const std::int64_t current = fieldValue(original_, field, slot, e);
            // A refused value leaves only its own flag without a proposal. A held byte other than
            // 0 or 1 passes if it is repeated unchanged, although `flagRange` would refuse it as a
            // new value.
            if (auto proposed =
                    number(values[static_cast<std::size_t>(e)], at, current, flagRange)) {
                proposals[static_cast<std::size_t>(e)].push_back({at, *proposed});
            }
        }
    }

    // The names of the held flags: a flag named and not held becomes 1, one
    // held and not named becomes 0, every other keeps its value.
    void flagNamesProposals(const Field& field, int slot, const std::vector<std::string>& names,
                            const Json& list, const Place& path, ProposalLists& proposals) {
        // With no names to choose from, null is the one value accepted, and it changes nothing.
        if (list.is_null() && names.empty()) return;
        if (names.empty()) {
            problem(ProblemKind::readOnly, path,
                    "Klasse " + std::to_string(original_.character(slot).classCode) +
                        " hat keine Sprüche; erlaubt ist nur null");
            return;
        }
        if (!list.is_array()) {
            problem(ProblemKind::wrongType, path, "erwartet eine Liste von Namen");
            return;
        }
        std::vector<bool> named(static_cast<std::size_t>(field.count), false);
        bool complete = true;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Place at = path.child(i);
            if (!list[i].is_string()) {
                problem(ProblemKind::wrongType, at,
                        "erwartet einen Namen, nicht " + shown(list[i]));
                // Reading goes on so that the other faulty names are reported as well, but the
                // list as a whole is no longer used.
                complete = false;
                continue;
            }
            const std::vector<int> found = flagsNamed(names, list[i].get_ref<const std::string&>());
            if (found.empty()) {
                problem(ProblemKind::unknownName, at,
                        shown(list[i]) + " steht nicht in der Liste von " + std::string(field.id));
                complete = false;
                continue;
            }
            // One name can stand for several flags; all of them then count as named.
            for (int e : found) named[static_cast<std::size_t>(e)] = true;
        }
        // A flag missing from the list is cleared, so a misspelt name would wipe the flag it was
        // meant to keep. One faulty name therefore drops the proposals of the whole list.
        if (!complete) return;
        for (int e = 0; e < field.count; ++e) {
            const std::int64_t current = fieldValue(original_, field, slot, e);
            const bool held = isHeld(current, field.held);
            std::int64_t proposed = current;
            if (named[static_cast<std::size_t>(e)] && !held) proposed = 1;
            if (!named[static_cast<std::size_t>(e)] && held) proposed = 0;
            // The place is that of the list, since a flag cleared by being left out has no entry
            // to point at. Unchanged flags propose their held value, which settle() passes over.
            proposals[static_cast<std::size_t>(e)].push_back({path, proposed});
        }
    }

    // Items -----------------------------------------------------------------

    void items(std::string_view category, int slot, const Json& value, const Place& path) {
        // "nummer" 1 is item 0 of the model.
        eachNumbered(value, path, {"Gegenständen", "nummer", "Nummer", itemNumberRange},
                     [&](int number, const Json& entry, const Place& at) {
                         itemSlot(category, slot, number - 1, entry, at);
                     });
    }

    // A code given as a number, or by its name; `beside` is the code a
    // sibling key gives as a number, which settles a name that several
    // codes share.
    std::optional<std::int64_t> code(const Field& field, std::int64_t current, const Json& value,
                                     const Place& path, std::optional<std::int64_t> beside) {
        if (value.is_string() || value.is_null())
            return codeByName(field, current, value, path, beside);
        // A new code must lie within the field's range and also have reached the name table: with
        // a range to 255 and a last named code of 40, 41 is refused. A held 200 still passes,
        // because number() looks at the held value first.
        const FieldRange listed{
            0, field.names == NameTableId::none
                   ? field.range.highest
                   : std::min<std::int64_t>(field.range.highest, lastNamedCode(field.names))};
        return number(value, path, current, listed);
    }

    std::optional<std::int64_t> codeByName(const Field& field, std::int64_t current,
                                           const Json& value, const Place& path,
                                           std::optional<std::int64_t> beside) {
        if (field.names == NameTableId::none) {
            problem(ProblemKind::wrongType, path, "erwartet eine Zahl, nicht " + shown(value));
            return std::nullopt;
        }
        // null: no name, i.e. nothing, unless the code there has no name either.
        if (value.is_null()) return codeName(field.names, current).empty() ? current : 0;
        const std::string& text = value.get_ref<const std::string&>();
        // The name of the code the file holds, spelled as export writes it,
        // settles the code without a search through the table.
        const std::string& held = codeName(field.names, current);
        if (!held.empty() && held == text) return current;
        const std::vector<int> found = codesNamed(field.names, text);
        if (found.empty()) {
            problem(ProblemKind::unknownName, path,
                    shown(value) + " ist kein Name der Liste „" + shownLabel(field) + "“");
            return std::nullopt;
        }
        // Among codes that share a name the held one wins, even over the sibling key. If 3 and 9
        // share a name, the file holds 9 and the sibling says 3, the name proposes the unchanged
        // 9, so settle() takes the 3.
        for (int c : found) {
            if (c == current) return current;
        }
        // Reached only when the name does not fit the held code. With 5 in the file, a name shared
        // by 3 and 9 and a sibling of 9, this gives 9 and both keys agree.
        for (int c : found) {
            if (beside && c == *beside) return c;
        }
        // Neither the file nor the sibling could decide, so the candidates are listed for the user
        // instead of taking the first.
        if (found.size() > 1) {
            std::string codes;
            for (int c : found) codes += (codes.empty() ? "" : ", ") + std::to_string(c);
            problem(ProblemKind::ambiguousName, path,
                    shown(value) + " ist mehrdeutig (Codes " + codes + "); bitte den Code angeben");
            return std::nullopt;
        }
        return found.front();
    }

    // Takes JSON booleans only; 0 and 1 are refused. With no result the caller leaves the bit as
    // it is.
    std::optional<bool> flag(const Json& value, const Place& path) {
        if (value.is_boolean()) return value.get<bool>();
        problem(ProblemKind::wrongType, path, "erwartet true oder false, nicht " + shown(value));
        return std::nullopt;
    }

    // Reads every key of one item into proposals, indexed like `fields`, and settles them
    // afterwards, because a code and its name may come in either order. Keys left out leave their
    // values alone.
    void itemSlot(std::string_view category, int slot, int item, const Json& object,
                  const Place& path) {
        // A few fields a slot, looked up in place: a document may hold 720 slots.
        const std::vector<const Field*>& fields = fieldsOfCategory(category);
        // Gives `fields.size()` when no field has the key; callers must test for that before
        // indexing, unless the key is known to come from `fields`.
        const auto fieldNamed = [&](std::string_view key) -> std::size_t {
            std::size_t i = 0;
            while (i < fields.size() && keyInCategory(*fields[i]) != key) ++i;
            return i;
        };
        const Field* special = nullptr;  // weapons only: slayer code and two flags in one byte
        for (const Field* field : fields) {
            if (isWeaponSpecial(*field)) special = field;
        }
        ProposalLists& proposals = emptied(itemProposals_, fields.size());
        std::optional<bool> broken;
        std::optional<bool> cursed;
        for (const auto& [key, value] : object.items()) {
            const Place at = path.child(key);
            if (key == "nummer") continue;
            if (special != nullptr && (key == "defekt" || key == "verflucht")) {
                (key == "defekt" ? broken : cursed) = flag(value, at);
                continue;
            }
            // "art_name" has 8 characters, so the first 3, "art", are the key of the code. The
            // size test keeps a bare "_name" from counting as the name of an empty key.
            const bool isName = key.size() > 5 && key.ends_with("_name");
            const std::string_view codeKey =
                isName ? std::string_view(key).substr(0, key.size() - 5) : std::string_view(key);
            const std::size_t index = fieldNamed(codeKey);
            if (index == fields.size() || (isName && fields[index]->names == NameTableId::none)) {
                problem(ProblemKind::unknownKey, at, "unbekannter Schlüssel");
                continue;
            }
            // code() would take a number as the code itself, so numbers under a name key have to
            // be stopped here.
            if (isName && !value.is_string() && !value.is_null()) {
                problem(ProblemKind::wrongType, at,
                        "erwartet einen Namen oder null, nicht " + shown(value));
                continue;
            }
            // Looks up the sibling code only for a name key. For a code key it stays at end(), and
            // `beside` stays empty.
            const auto given = isName ? object.find(std::string(codeKey)) : object.end();
            if (isName && lenient_ && given != object.end()) continue;  // the code wins
            const Field& field = *fields[index];
            std::int64_t current = fieldValue(original_, field, slot, item);
            // The byte also carries the two flags. Without the mask an unchanged slayer code would
            // look like a change whenever a flag is set.
            if (&field == special) current &= slayerCodeMask;
            std::optional<std::int64_t> beside;
            // The sibling only helps to choose between codes here; its own value is checked when
            // its key is read. A fraction such as 9.0 does not help.
            if (given != object.end() && given->is_number_integer())
                beside = given->get<std::int64_t>();
            if (auto proposed = code(field, current, value, at, beside)) {
                proposals[index].push_back({at, *proposed});
            }
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // The weapon byte is left out because settle() would write the bare code over the
            // whole byte and lose the flags.
            if (fields[i] != special) settle(*fields[i], slot, item, proposals[i]);
        }
        if (special != nullptr)
            weaponSpecial(*special, slot, item, proposals[fieldNamed(keyInCategory(*special))],
                          broken, cursed);
    }

    // The slayer code from its proposals and the two flags, as one byte.
    void weaponSpecial(const Field& field, int slot, int item, const std::vector<Proposal>& slayer,
                       std::optional<bool> broken, std::optional<bool> cursed) {
        // Follows settle(), but compares only the code bits, and joins code and flags before a
        // single write. Writing them one by one from `original_` would let the last write undo the
        // others.
        const std::int64_t current = fieldValue(original_, field, slot, item);
        const Proposal* change = nullptr;
        for (const Proposal& proposal : slayer) {
            if (proposal.value == (current & slayerCodeMask)) continue;
            if (change != nullptr && change->value != proposal.value) {
                problem(ProblemKind::contradiction, proposal.place,
                        "widerspricht " + change->place.pointer() + " (" +
                            std::to_string(proposal.value) + " gegen " +
                            std::to_string(change->value) + ")");
                // Leaves before the flags are applied, so a contradiction about the code also
                // keeps "defekt" and "verflucht" from being written.
                return;
            }
            if (change == nullptr) change = &proposal;
        }
        std::int64_t byte = current;
        // Clears the old code bits, then sets the new ones. The mask is widened before it is
        // inverted, so every other bit of the 64 survives.
        if (change != nullptr) byte = (byte & ~std::int64_t{slayerCodeMask}) | change->value;
        // An absent or refused flag has no value and keeps its bit, unlike false, which clears it.
        if (broken)
            byte = *broken ? (byte | weaponBrokenBit) : (byte & ~std::int64_t{weaponBrokenBit});
        if (cursed)
            byte = *cursed ? (byte | weaponCursedBit) : (byte & ~std::int64_t{weaponCursedBit});
        if (byte != current) setFieldValue(model_, field, slot, item, byte);
    }

    // Characters and party --------------------------------------------------

    void naturalAgeOf(int slot, const Json& value, const Place& path,
                      std::vector<Proposal>& birthYear) {
        // The age is not set itself: it becomes a proposal for the birth year, next to one that
        // "geburtsjahr" may give. An unchanged age proposes the held year, which settle() then
        // ignores, so it never stands against an edited year.
        const std::int64_t current = naturalAge(original_, slot);
        if (auto age = number(value, path, current, naturalAgeRange)) {
            // The age the file holds proposes the birth year it holds, whatever the year.
            birthYear.push_back(
                {path, *age == current
                           ? fieldValue(original_, catalogueField("geburtsjahr"), slot, 0)
                           : birthYearForAge(original_.currentYear, *age)});
        }
    }

    void character(const Json& person, const Place& path, int slot) {
        const Field& birthYearField = catalogueField("geburtsjahr");
        // Collects what both the year and the age propose; settled only after the loop, as the
        // keys may come in either order.
        std::vector<Proposal> birthYear;
        for (const auto& [key, value] : person.items()) {
            const Place at = path.child(key);
            if (key == "platz") continue;
            if (key == "leer") {
                readOnly(value, at, Json(slotIsEmpty(original_, slot)));
                continue;
            }
            if (key == naturalAgeKey) {
                // In lenient mode the mere presence of the year is enough to ignore the age, even
                // if the year is refused later.
                if (lenient_ && person.contains(std::string(birthYearField.id)))
                    continue;  // the year wins
                naturalAgeOf(slot, value, at, birthYear);
                continue;
            }
            // Category keys such as "waffen" stand for lists of items, not for one field, so they
            // are handled before the search for a field.
            if (!fieldsOfCategory(key).empty()) {
                items(key, slot, value, at);
                continue;
            }
            const Field* field = findField(key);
            // An item field has a value for each item and cannot be set by its own id here; it has
            // to come through the list of its category.
            if (field == nullptr || field->scope != FieldScope::record ||
                field->shape == FieldShape::itemSlots) {
                problem(ProblemKind::unknownKey, at, "unbekannter Schlüssel");
                continue;
            }
            if (field == &birthYearField) {
                const std::int64_t current = fieldValue(original_, *field, slot, 0);
                if (auto proposed = number(value, at, current, field->range)) {
                    birthYear.push_back({at, *proposed});
                }
                continue;
            }
            fieldValueOf(*field, slot, value, at);
        }
        // Without either key the list is empty and the year stays. Two different new years are
        // reported as a contradiction and neither is written.
        settle(birthYearField, slot, 0, birthYear);
    }

    void characters(const Json& list, const Place& path) {
        eachNumbered(list, path, {"Personen", "platz", "Platz", slotRange},
                     [&](int slot, const Json& entry, const Place& at) {
                         // Set only while a person's keys are read. Problems with the list itself,
                         // such as a missing or repeated "platz", are therefore recorded with 0.
                         slot_ = slot;
                         character(entry, at, slot);
                         slot_ = 0;
                     });
    }

    void party(const Json& object, const Place& path) {
        if (!expectObject(object, path)) return;
        for (const auto& [key, value] : object.items()) {
            const Place at = path.child(key);
            const Field* field = findField(key);
            if (field == nullptr || field->scope != FieldScope::party) {
                problem(ProblemKind::unknownKey, at, "unbekannter Schlüssel");
                continue;
            }
            // Party fields belong to no person, hence slot 0.
            fieldValueOf(*field, 0, value, at);
        }
    }

    PartyModel& model_;
    // Must not follow the changes made to `model_`: held values, names and the current year are
    // read from here throughout the run.
    const PartyModel original_;
    Problems problems_;
    const bool lenient_;
    int slot_ = 0;  // the person being read, for the problems' "Person N"
    ProposalLists flagProposals_;
    ProposalLists itemProposals_;
};

}  // namespace

// Makes a new Importer for each call, as it holds the copy of the model from before the import and
// gives its problems away at the end.
Problems applyDocument(const Json& document, PartyModel& model, ImportMode mode) {
    return Importer(model, mode).run(document);
}

}  // namespace q4::cli
