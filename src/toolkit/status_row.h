#pragma once
// Row 25 while the focused control has something to say there (a number
// field's range): the row's cells are kept while the text is shown and put
// back when the control has nothing more to say or the dialog closes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace q4 {

class StatusRow {
  public:
    static constexpr std::uint8_t attr = 0x30;  // black on cyan, as the program's status line

    // Shows the text (code page 437) on row 25; an empty text puts the row back.
    void show(Screen& screen, std::string_view text);
    // Puts back what the row held before a text was shown.
    void putBack(Screen& screen);
    // Keeps whatever the row shows now (the caller has drawn over it).
    void forget();

  private:
    std::optional<std::vector<Cell>> saved_;
};

}  // namespace q4
