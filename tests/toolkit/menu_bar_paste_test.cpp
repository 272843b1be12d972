// Pasted text at the menu bar is neither keys nor a click: an open pull-down stays
// open and no entry is chosen by the letters of the paste.
#include <gtest/gtest.h>

#include "terminal/terminal_scripted.h"
#include "toolkit/toolkit.h"

namespace q4 {
namespace {

TEST(MenuBarPaste, APasteChoosesNothingAndLeavesAnOpenPullDownOpen) {
    ScriptedTerminal term;
    Toolkit tk{term};
    tk.setMenuBarTitle("Quorvandel  IV");
    tk.addMenu("^Datei", {{"^Speichern"}, {"^Beenden"}});
    // "b" would choose "^Beenden"; read as a click, the paste would close the pull-down
    // and the Enter after it would choose nothing.
    term.alt('d').paste("Windsor b").key(key::enter);
    tk.runMenuBar();
    EXPECT_EQ(tk.lastKey(), key::enter);
    EXPECT_EQ(term.remaining(), 0u);
}

}  // namespace
}  // namespace q4
