/*
 * Turns the code page 437 name tables into UTF-8 strings and finds codes or flag elements by name.
 * codeName and codesNamed reach the item tables through itemNames, which keeps one ReadableNames
 * per table; flagNames keeps its own lists for skills, spells and labelled fields. Both searches
 * by text end in matches, which returns indexes into the list it was given. The lists live in
 * function statics and keep their size once built, so references handed out stay valid while the
 * program runs.
 */
#include "cli/field_names.h"

#include <map>

#include "names/item_names.h"
#include "names/skill_names.h"
#include "names/spell_names.h"
#include "screen/cp437.h"

namespace q4::cli {

namespace {

// Null means that the id has no item table. The public functions test for it first, since
// itemNamesOf dereferences the result.
const NameTable* itemTable(NameTableId table) {
    return itemNameTable(table);
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A padded code page 437 table text as UTF-8 without its padding.
std::string readable(const std::string& cp437) {
    return trimmed(cp437ToUtf8(cp437));
}

// The result is code page 437, one byte per character, so umlauts fold byte by byte like other
// letters. It serves for comparing only, not for showing.
std::string folded(std::string_view utf8) {
    std::string cp437 = toCp437Shown(utf8, '\x7F');
    for (char& c : cp437) c = static_cast<char>(cp437ToUpper(static_cast<std::uint8_t>(c)));
    return cp437;
}

// Indexes of `names` equal to text: exactly, or else without regard to case.
std::vector<int> matches(const std::vector<std::string>& names, std::string_view text) {
    const std::string wanted = trimmed(std::string(text));
    std::vector<int> found;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && names[i] == wanted) found.push_back(static_cast<int>(i));
    }
    if (!found.empty() || wanted.empty()) return found;
    const std::string wantedFolded = folded(wanted);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && folded(names[i]) == wantedFolded) {
            found.push_back(static_cast<int>(i));
        }
    }
    return found;
}

// The names of an item table by code, code 0 and the none entry as "", each
// converted when it is first asked for: a command needs few of them.
class ReadableNames {
  public:
    explicit ReadableNames(const NameTable& table)
        : table_(table),
          names_(static_cast<std::size_t>(table.entryCount())),
          converted_(names_.size()) {}

    // The code is not checked against size(); callers do that.
    const std::string& operator[](std::size_t code) {
        // A flag of its own is needed because "" is also a finished result. With noneEntry() at
        // 60, codes 1 to 59 are converted, while 0 and those from 60 on stay "".
        if (!converted_[code]) {
            const bool named = code > 0 && code < static_cast<std::size_t>(table_.noneEntry());
            if (named) names_[code] = readable(table_.entry(static_cast<int>(code)));
            converted_[code] = true;
        }
        return names_[code];
    }
    std::size_t size() const { return names_.size(); }
    // A search must see every name, so this converts whatever is still left.
    const std::vector<std::string>& all() {
        for (std::size_t code = 0; code < size(); ++code) (*this)[code];
        return names_;
    }

  private:
    const NameTable& table_;
    // Must stay declared before converted_, whose size the constructor takes from it.
    std::vector<std::string> names_;
    std::vector<bool> converted_;
};

// Being a template gives each id a static list of its own, built when that id is first used.
template <NameTableId id>
ReadableNames& itemNamesOf() {
    static ReadableNames names(*itemTable(id));
    return names;
}

ReadableNames& itemNames(NameTableId id) {
    switch (id) {
        case NameTableId::itemAttributes:
            return itemNamesOf<NameTableId::itemAttributes>();
        case NameTableId::weaponKinds:
            return itemNamesOf<NameTableId::weaponKinds>();
        case NameTableId::weaponSpecials:
            return itemNamesOf<NameTableId::weaponSpecials>();
        case NameTableId::armourKinds:
            return itemNamesOf<NameTableId::armourKinds>();
        case NameTableId::accessoryKinds:
            return itemNamesOf<NameTableId::accessoryKinds>();
        case NameTableId::miscKinds:
            return itemNamesOf<NameTableId::miscKinds>();
        default:
            // Every id without a case lands here, so a new item table needs its own case or it
            // would show the names of spellEffects.
            return itemNamesOf<NameTableId::spellEffects>();
    }
}

}  // namespace

const std::string& codeName(NameTableId table, std::int64_t code) {
    static const std::string none;
    if (itemTable(table) == nullptr) return none;
    // Masked before the range check, so that the flags of a broken or cursed weapon do not count
    // as part of the code.
    if (table == NameTableId::weaponSpecials) code &= slayerCodeMask;
    ReadableNames& names = itemNames(table);
    if (code < 0 || code >= static_cast<std::int64_t>(names.size())) return none;
    return names[static_cast<std::size_t>(code)];
}

int lastNamedCode(NameTableId table) {
    const NameTable* names = itemTable(table);
    return names == nullptr ? 0 : names->noneEntry() - 1;
}

std::vector<int> codesNamed(NameTableId table, std::string_view text) {
    if (itemTable(table) == nullptr) return {};
    return matches(itemNames(table).all(), text);
}

const std::vector<std::string>& flagNames(const Field& field, const PartyModel& model, int slot) {
    // Built once per table, when first asked for: an export asks for them
    // for every character.
    static const auto fromTable = [](const auto& table) {
        std::vector<std::string> names;
        for (const std::string& name : table) names.push_back(readable(name));
        return names;
    };
    static const std::vector<std::string> none;
    if (field.names == NameTableId::skills) {
        static const std::vector<std::string> skills = fromTable(skillNames());
        return skills;
    }
    if (field.names == NameTableId::spellsOfClass) {
        // The slot matters for spells only; the other names do not depend on it, so party fields
        // can come with slot 0.
        const SpellNames* table = spellNamesForClass(model.character(slot).classCode);
        if (table == nullptr) return none;
        // Keyed by the table's address, so classes with the same table share one list. A map
        // leaves its entries in place when it grows, which keeps references returned earlier
        // valid.
        static std::map<const SpellNames*, std::vector<std::string>> spells;
        auto found = spells.find(table);
        if (found == spells.end()) found = spells.emplace(table, fromTable(*table)).first;
        return found->second;
    }
    static std::vector<std::vector<std::string>> labelled;  // by field, in catalogue order
    // The initialiser of a static runs once, so the labels are gathered on the first call that
    // gets this far.
    static const bool built = [] {
        for (const Field& each : fieldCatalogue()) {
            labelled.emplace_back(each.elementLabels.begin(), each.elementLabels.end());
        }
        return true;
    }();
    (void)built;
    // The index is the distance from the start of the catalogue, so field must be the catalogue's
    // own element; a copy of one would give a meaningless index.
    return labelled[static_cast<std::size_t>(&field - fieldCatalogue().data())];
}

// With a list from flagNames, each index returned is the element number to use with fieldValue.
std::vector<int> flagsNamed(const std::vector<std::string>& names, std::string_view text) {
    return matches(names, text);
}

std::string shownLabel(const Field& field) {
    return trimmed(withoutHotKeyMark(field.label));
}

}  // namespace q4::cli
