/*
 * Lends the bottom screen row to a passing text and keeps the cells it covers for putting back.
 */
#include "toolkit/status_row.h"

#include <algorithm>

namespace q4 {

void StatusRow::show(Screen& screen, std::string_view text) {
    if (text.empty()) {
        putBack(screen);
        return;
    }
    // Only the first text saves the row; saving again would keep the earlier text as the original.
    if (!saved_) {
        saved_.emplace();
        for (int col = 1; col <= Screen::cols; ++col)
            saved_->push_back(screen.cell(Screen::rows, col));
    }
    std::string line(Screen::cols, ' ');
    line.replace(1, std::min(text.size(), line.size() - 1), text.substr(0, line.size() - 1));
    screen.put(Screen::rows, 1, line, attr);
}

void StatusRow::putBack(Screen& screen) {
    if (!saved_) return;
    for (int col = 1; col <= Screen::cols; ++col)
        screen.setCell(Screen::rows, col, (*saved_)[static_cast<std::size_t>(col - 1)]);
    saved_.reset();
}

void StatusRow::forget() {
    saved_.reset();
}

}  // namespace q4
