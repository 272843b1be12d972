#pragma once
// The status line at the foot of the screen: what is open and who is selected.
#include "shell/app.h"

namespace q4 {

// Row 25, black on cyan: the open file (shortened from the left to fit),
// "schreibgeschützt" for a read-only file, and the selected character.
void drawStatusLine(App& app);

// The text of the status line, exactly 80 code page 437 characters.
std::string statusLineText(const App& app);

}  // namespace q4
