/*
 * Builds a message box from the ordinary dialog calls: the lines are wrapped, the window is sized
 * around text and buttons, then the box is opened, run and closed within one call. The two public
 * entries differ only in whether input typed ahead is discarded. Buttons are the only controls
 * added, so the control number that the run returns is also the button's number.
 */
#include <algorithm>

#include "toolkit/toolkit.h"
#include "toolkit/toolkit_impl.h"

namespace q4 {
namespace {

constexpr int maxLineWidth = 70;
constexpr int buttonGap = 2;
// Frame, blank, the lines, blank, buttons, room for a button shadow, frame.
constexpr int rowsAroundLines = 6;
constexpr int maxLines = Screen::rows - rowsAroundLines;

// Breaks the lines at blanks (or hard, for a long path) to fit the box.
std::vector<std::string> wrap(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::string_view rest : lines) {
        while (static_cast<int>(rest.size()) > maxLineWidth) {
            // The search starts at index 70, one past the widest line, so a 70-character piece
            // followed by a blank stays whole. A blank at index 0 counts as no break, since
            // cutting there would yield an empty line.
            std::size_t cut = rest.rfind(' ', maxLineWidth);
            if (cut == std::string_view::npos || cut == 0) cut = maxLineWidth;
            out.emplace_back(rest.substr(0, cut));
            rest.remove_prefix(cut);
            if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        }
        out.emplace_back(rest);
    }
    // Lines beyond the limit (25 - 6 = 19) are dropped, which keeps the buttons on the screen.
    if (static_cast<int>(out.size()) > maxLines) out.resize(maxLines);
    return out;
}

}  // namespace

int Toolkit::messageBox(std::string_view title, const std::vector<std::string>& lines,
                        const std::vector<std::string>& buttons) {
    return showMessageBox(title, lines, buttons, false);
}

int Toolkit::question(std::string_view title, const std::vector<std::string>& lines,
                      const std::vector<std::string>& buttons) {
    return showMessageBox(title, lines, buttons, true);
}

int Toolkit::showMessageBox(std::string_view title, const std::vector<std::string>& lines,
                            const std::vector<std::string>& buttons, bool dropTypedAhead) {
    if (quitRequested()) return 0;
    const std::vector<std::string> text = wrap(lines);
    const std::vector<std::string> captions =
        buttons.empty() ? std::vector<std::string>{"  ^Ok  "} : buttons;

    // Starting one gap below zero cancels the gap added after the last button: two captions 6 wide
    // give -2 + 8 + 8 = 14.
    int buttonsWidth = -buttonGap;
    for (const std::string& c : captions) buttonsWidth += HotKeyText::parse(c).width() + buttonGap;
    int longest = 0;
    for (const std::string& line : text) longest = std::max(longest, static_cast<int>(line.size()));
    const int width =
        std::min(Screen::cols,
                 std::max({static_cast<int>(title.size()) + 4, longest + 6, buttonsWidth + 6}));
    const int height = static_cast<int>(text.size()) + rowsAroundLines;

    openDialog(0, 0, height, width, title, WindowFrame::framed);
    for (std::size_t i = 0; i < text.size(); ++i) drawText(2 + static_cast<int>(i), 3, text[i]);
    // Text starts at row 2, so n lines end at row n + 1 and row n + 2 stays blank.
    const int buttonRow = static_cast<int>(text.size()) + 3;
    int buttonCol = std::max(1, (width - buttonsWidth) / 2);
    for (const std::string& c : captions) {
        addButton(buttonRow, buttonCol, c);
        buttonCol += HotKeyText::parse(c).width() + buttonGap;
    }
    // The idle callback belongs to the window beneath; it must not draw into this one.
    auto idle = impl_->input.takeIdleCallback();
    if (dropTypedAhead) impl_->input.dropTypedAhead();
    const int chosen = runDialog();
    impl_->input.setIdleCallback(std::move(idle));
    closeDialog();
    // The run returns the focused button even after Esc, so the key has to decide.
    return lastKey() == key::enter ? chosen : 0;
}

}  // namespace q4
