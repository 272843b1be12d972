/*
 * Formats the dialog's two texts about the highlighted entry as rows of fixed width. The
 * information line starts out blank and each field is written over its own columns, so a missing
 * file simply leaves it blank. The path row keeps the end of a path that is too long.
 */
#include "filedialog/file_information_line.h"

#include <cstdio>

#include "screen/screen.h"

namespace q4 {

namespace {

constexpr std::size_t sizeWidth = 14;
constexpr std::size_t nameWidth = 12;

std::string grouped(const std::string& digits) {
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: "1234567" becomes
        // "1,234,567", while "123" gets none.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string twoDigits(int value) {
    char text[8];
    // The remainder is made positive first: 2024 gives "24" and -1 gives "99".
    std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
    return text;
}

// Columns count from 1. The text replaces as many characters as it has, so the line keeps its
// length as long as the text fits.
void put(std::string& line, int column, const std::string& text) {
    line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
}

}  // namespace

std::string formatFileSize(std::uint64_t size) {
    const std::string digits = std::to_string(size);
    // Eight digits with two commas fill ten columns, and " byt" makes fourteen. Eleven digits
    // still fit grouped, twelve to fourteen only without commas.
    if (digits.size() <= 8) return rightAligned(grouped(digits), 10) + " byt";
    if (grouped(digits).size() <= sizeWidth) return rightAligned(grouped(digits), sizeWidth);
    if (digits.size() <= sizeWidth) return rightAligned(digits, sizeWidth);
    return std::string(sizeWidth, '#');  // beyond 99 TB: more digits than columns
}

std::string informationLine(const FileDialogState& state, FileServices& files) {
    std::string line(informationLineWidth, ' ');
    const std::optional<std::string_view> name = state.highlightedFile();
    if (!name) return line;
    const auto info = files.findFile(state.highlightedFilePath());
    if (!info) return line;
    put(line, 2, std::string(name->substr(0, nameWidth)));
    put(line, 15, formatFileSize(info->size));
    put(line, 31,
        twoDigits(info->day) + "." + twoDigits(info->month) + "." + twoDigits(info->year));
    put(line, 41, twoDigits(info->hour) + ":" + twoDigits(info->minute) + "h");
    put(line, 48,
        std::string{info->hidden ? 'H' : '.', info->system ? 'S' : '.', info->readOnly ? 'R' : '.',
                    info->archive ? 'A' : '.'});
    return line;
}

std::string highlightedEntryRow(std::string_view shownPath) {
    constexpr std::size_t width = Screen::cols;
    constexpr std::size_t room = width - 2;  // a blank on either side
    std::string path(shownPath);
    // With 78 columns of room, a path of 100 characters becomes "..." and its last 75.
    if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
    std::string row = " " + path;
    row.resize(width, ' ');
    return row;
}

}  // namespace q4
