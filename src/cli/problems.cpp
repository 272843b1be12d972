#include "cli/problems.h"

#include <nlohmann/json.hpp>

#include "cli/terminal_text.h"
#include "platform/file_status.h"

namespace q4::cli {

namespace {

// Characters of a quoted value shown before it is cut; a value up to twice as
// long is shown whole, as cutting it would save little.
constexpr std::size_t quotedCharacters = 40;

// The bytes of the first `count` characters of valid UTF-8 text (all of it
// when shorter), and how many characters the whole text has.
struct Prefix {
    std::size_t bytes = 0;
    std::size_t characters = 0;
};

Prefix prefixOf(std::string_view text, std::size_t count) {
    Prefix prefix;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (prefix.characters == count) prefix.bytes = i;
        ++prefix.characters;
    }
    if (prefix.characters <= count) prefix.bytes = text.size();
    return prefix;
}

std::string cut(const std::string& shown, std::size_t characters) {
    return shown + "... (" + groupedNumber(characters) + " Zeichen)";
}

// A path with each overlong key cut as a quoted value is: a key may be as
// long as a document.
std::string shownPath(std::string_view path) {
    std::string shown;
    while (!path.empty()) {
        const std::size_t end = path.find('/', 1);
        const std::string_view part = path.substr(0, end);
        const Prefix prefix = prefixOf(part, quotedCharacters + 1);  // the "/" and the key
        if (prefix.characters <= 2 * quotedCharacters + 1) {
            shown += part;
        } else {
            shown += cut(std::string(part.substr(0, prefix.bytes)), prefix.characters - 1);
        }
        path.remove_prefix(part.size());
    }
    return shown;
}

}  // namespace

std::string_view problemCode(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::notJson:
            return "kein_json";
        case ProblemKind::tooLarge:
            return "zu_gross";
        case ProblemKind::tooDeep:
            return "zu_tief";
        case ProblemKind::invalidUtf8:
            return "utf8";
        case ProblemKind::duplicateKey:
            return "doppelter_schluessel";
        case ProblemKind::format:
            return "format";
        case ProblemKind::unknownKey:
            return "unbekannter_schluessel";
        case ProblemKind::wrongType:
            return "typ";
        case ProblemKind::outOfRange:
            return "bereich";
        case ProblemKind::unknownName:
            return "kein_name";
        case ProblemKind::ambiguousName:
            return "mehrdeutig";
        case ProblemKind::contradiction:
            return "widerspruch";
        case ProblemKind::readOnly:
            return "nur_lesen";
        case ProblemKind::missing:
            return "fehlt";
        case ProblemKind::duplicatePlace:
            return "doppelter_platz";
        case ProblemKind::unknownAddress:
            return "unbekannte_adresse";
        case ProblemKind::badAssignment:
            return "zuweisung";
    }
    return "kein_json";
}

void Problems::push_back(Problem problem) {
    if (kept_.size() < keptProblems) kept_.push_back(std::move(problem));
    ++found_;
}

void Problems::append(Problems&& more) {
    for (Problem& problem : more.kept_) {
        if (kept_.size() < keptProblems) kept_.push_back(std::move(problem));
    }
    found_ += more.found_;
}

void Problems::addUnlisted(std::size_t count) {
    found_ += count;
}

std::string problemLines(const Problems& problems) {
    std::string text;
    for (const Problem& problem : problems) {
        // The person first: a script may look for the line's end.
        text += "  " + (problem.slot == 0 ? "" : "Person " + std::to_string(problem.slot) + ", ") +
                escaped(problem.path.empty() ? "(Dokument)" : shownPath(problem.path)) + ": " +
                escaped(problem.text) + "\n";
    }
    if (problems.size() > Problems::keptProblems) {
        const std::size_t more = problems.size() - Problems::keptProblems;
        text += "  ... und " + groupedNumber(more) +
                (more == 1 ? " weiteres Problem\n" : " weitere Probleme\n");
    }
    return text;
}

std::string quoted(const nlohmann::ordered_json& value) {
    if (value.is_string()) {
        // Cut before it is written: the string may be megabytes long.
        const std::string& text = value.get_ref<const std::string&>();
        const Prefix prefix = prefixOf(text, quotedCharacters);
        if (prefix.characters <= 2 * quotedCharacters) {
            return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        }
        const nlohmann::ordered_json start = text.substr(0, prefix.bytes);
        return cut(start.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                   prefix.characters);
    }
    const std::string whole =
        value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const Prefix prefix = prefixOf(whole, quotedCharacters);
    if (prefix.characters <= 2 * quotedCharacters) return whole;
    return cut(whole.substr(0, prefix.bytes), prefix.characters);
}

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

}  // namespace q4::cli
