#pragma once
// The Terminal of the browser page: present() hands the page the cells that
// changed (code page 437 byte and PC attribute) and the cursor, and
// waitEvent() sleeps until the page delivers a key, a mouse event or pasted
// text (Asyncify suspends the program meanwhile). The page paints; no escape
// sequences are involved.
#include <functional>
#include <optional>
#include <string>

#include "screen/terminal.h"

namespace q4::web {

class PageTerminal : public Terminal {
  public:
    void present(const Screen& screen) override;
    InputEvent waitEvent() override;
    bool inputPending() override;
    void setGreyPalette(bool on) override;
    void ringBell() override;

    // Runs each time the program is about to wait for the user, so the page
    // can know what it shows (an unsaved edit, say).
    void beforeEachWait(std::function<void()> observer) { beforeWait_ = std::move(observer); }

    // Whether the program waits in the menu bar with no dialog open: only
    // there does a file that the page was given end the wait (as Esc there
    // would); inside a dialog it waits until the dialog is done.
    void setAtMenuBar(bool at);
    // The file the page was given to open (a path in the page's file
    // system), taken once.
    std::optional<std::string> takeOpenRequest();

  private:
    Screen shown_;
    bool presented_ = false;
    std::function<void()> beforeWait_;
};

// Tells the page that the program has ended ("Beenden").
void announceEnd();
// Tells the page whether an edit is not yet saved (it asks before the page is left).
void announceUnsaved(bool unsaved);
// Tells the page that a save found nothing to write into this file: a file
// given on its own is offered for download all the same.
void announceSavedUnchanged(const std::string& path);

}  // namespace q4::web
