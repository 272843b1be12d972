/*
 * Turns a control's label and its limits into one line of German status text.
 */
#include "toolkit/range_hint.h"

#include "toolkit/hot_key_text.h"

namespace q4 {

std::string rangeHint(std::string_view label, std::int64_t lowest, std::int64_t highest) {
    std::string name = HotKeyText::parse(label).shown;
    const std::size_t start = name.find_first_not_of(' ');
    // A label of blanks alone is erased whole, and the hint then starts with the number.
    name.erase(0, start == std::string::npos ? name.size() : start);
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    if (!name.empty()) name += ": ";
    return name + std::to_string(lowest) + " bis " + std::to_string(highest) +
           " - Enter zeigt den Wert im Bereich";
}

}  // namespace q4
