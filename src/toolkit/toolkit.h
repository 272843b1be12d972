#pragma once
// The text-mode dialog toolkit: windows with controls, the menu bar and message
// boxes, drawn into a Screen and presented through a Terminal.
//
// Conventions: rows and columns count from 1; positions of controls are relative
// to the top-left corner of the open dialog window: position (r, c) of a control is
// screen cell (windowRow + r, windowCol + c), the frame being row 0 / column 0 of
// the window. All texts are code page 437 bytes; a "^" in a
// label, caption, menu title or entry marks the next letter as its hot key and is
// not shown. Controls are numbered from 1 in the order they are added.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/key_codes.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "toolkit/dialog_colours.h"
#include "toolkit/list_items.h"

namespace q4 {

struct MenuEntry {
    std::string text;        // cp437; "^" marks the hot key unless `literal`
    bool separator = false;  // a horizontal line; counted, never chosen
    bool literal = false;    // shown exactly as given (roster names): no hot key
};

struct MenuBarSettings {
    int row = 1;
    std::uint8_t titleAttr = 0x47;  // program title
    std::uint8_t barAttr = 0x70;    // rest of the bar
    std::uint8_t menuTitleAttr = 0x70;
    std::uint8_t menuHotKeyAttr = 0x74;
    std::uint8_t activeTitleAttr = 0x0F;  // with one column on each side
    std::uint8_t frameAttr = 0x78;        // pull-down frame and separator lines
    std::uint8_t entryAttr = 0x70;
    std::uint8_t entryHotKeyAttr = 0x74;
    std::uint8_t selectedEntryAttr = 0x0F;
    int firstTitleGap = 4;  // blanks after the program title
    int titleGap = 4;       // blanks after each menu title
    bool pullDownShadow = false;
    int lastRow = 24;  // pull-downs stay within rows 1..lastRow
    int lastCol = 80;  // and columns 1..lastCol
};

// What the user chose in the menu bar: the menu (1.. from the left) and its entry
// (1.. from the top, separator lines counted).
struct MenuChoice {
    int menu = 0;
    int entry = 0;
    bool operator==(const MenuChoice&) const = default;
};

// Where a dialog window stands: its top-left corner, the frame included.
enum class WindowShadow {
    none,
    rightAndBelow,  // the cells right of and below each window darkened
};

enum class WindowFrame {
    none,
    framed,  // a double-line frame with the title in its top edge
};

struct WindowPosition {
    int row = 0;
    int col = 0;
};

class Toolkit {
  public:
    explicit Toolkit(Terminal& terminal);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // ----- screen -------------------------------------------------------
    Screen& screen();
    // Blanks in `attr` over the whole screen, cursor to row 1, column 1.
    void clearScreen(std::uint8_t attr);
    // The "current text colour" used by clearScreen() without argument.
    void setTextColour(std::uint8_t attr);
    void clearScreen();
    // Shows the screen now (the toolkit also does so before it waits for input).
    void present();
    bool inputPending();
    // Called whenever the input queue has run empty, before blocking; nullptr removes it.
    void setIdleCallback(std::function<void()> callback);
    // True once a signal or a vanished terminal asked the program to end; from then
    // on every run ends at once with Esc, so every dialog cancels and the command
    // loop can end the program without saving anything.
    bool quitRequested() const;

    // Shows the text (code page 437) on row 25 and rings the bell once; the row
    // comes back at the next key or click.
    void notify(std::string_view text);

    // ----- settings -----------------------------------------------------
    void setDialogPalette(DialogPalette palette);  // plain at start
    DialogPalette dialogPalette() const;
    void setWindowShadow(WindowShadow shadow);  // rightAndBelow at start
    void setListHeight(int rows);               // read when a list box is added
    // Read when a list box is added; off at start and again after every
    // openDialog, so it holds for one window only. When on, moving that list's
    // highlight ends the run at once, as Enter in the list (lastPressedKey() is
    // the moving key, 0 for a click), so that the caller can show at once what
    // depends on the choice (the item editors rebuild their dialog).
    void setListMoveEndsRun(bool on);
    void setFieldWidthLimit(int columns);  // shown width of text fields; 25 at start
    int fieldWidthLimit() const;
    void setGreyPalette(bool on);

    // ----- dialogs ------------------------------------------------------
    // Opens a window and returns where it stands. A row or column of 0 centres it
    // (row = (25 - height) / 2 + 1, column = (80 - width) / 2 + 1). A framed
    // window has the title in its frame. The screen beneath is saved.
    // Control positions are relative to the window's top-left corner.
    WindowPosition openDialog(int row, int col, int height, int width, std::string_view title,
                              WindowFrame frame);
    // Digits, sign, point and blanks, at most `width` of them; the text is edited as typed.
    int addNumberField(int labelRow, int labelCol, std::string_view label, int fieldRow,
                       int fieldCol, int width, std::string& editText);
    // Free text; shown in min(maxLength, fieldWidthLimit()) columns, scrolling.
    int addTextField(int labelRow, int labelCol, std::string_view label, int fieldRow, int fieldCol,
                     int maxLength, std::string& text);
    int addButton(int row, int col, std::string_view caption);
    // `items`: the item texts separated by ":"; `marks`: bit k-1 set when item k is marked.
    int addCheckList(int labelRow, int labelCol, std::string_view label, int listRow, int listCol,
                     std::string_view items, int& marks);
    // Items are items[0], items[1], ... up to the first empty text (or the end);
    // the texts stay the caller's (redrawControls shows changed ones), so they
    // must not move while the window is open. `selection` is the 1-based chosen
    // item: the list highlights it pulled into 1..count, and writes it (always
    // within 1..count) whenever the user moves the highlight and when a run ends
    // with Enter in the list; a selection the user never touches stays as it was.
    int addListBox(int labelRow, int labelCol, std::string_view label, int listRow, int listCol,
                   int width, std::span<const std::string> items, int& selection);
    // The same for items that keep their own count (a large list); the source must
    // outlive the window.
    int addListBox(int labelRow, int labelCol, std::string_view label, int listRow, int listCol,
                   int width, const ListItems& items, int& selection);
    void drawFrame(int row, int col, int height, int width);
    void drawText(int row, int col, std::string_view text);
    void drawText(int row, int col, std::string_view text, std::uint8_t attr);
    void enableControl(int control, bool enabled);
    void focusControl(int control);
    // The control that has the focus in the open window; 0 when none is open.
    int focusedControl() const;
    // Shows every control again from the texts and numbers it is bound to
    // (after the caller changed them, or the items of a list box).
    void redrawControls();
    // While the number field `control` has the focus, the status line (row 25)
    // names its range and what Enter does ("Kraft: 0 bis 255 - ..."; the label
    // without "^" and ":"); the line comes back when the dialog closes.
    void setNumberFieldRange(int control, std::string_view label, std::int64_t lowest,
                             std::int64_t highest);
    // Runs the dialog until Enter or Esc; returns the focused control's number.
    // A button's hot key, a click on a button and a double click in a list end
    // the run as Enter there. The screen is presented only when no input is
    // waiting, after the idle callback.
    int runDialog();
    // The key that ended the last run (Enter 0x1C0D, Esc 0x011B).
    KeyCode lastKey() const;
    // The key actually pressed last inside the focused control: the hot key that
    // pressed a button, the moving key of a list that ends runs on moves (see
    // setListMoveEndsRun); Enter for a click on a button or a double click in a
    // list, 0 for a click that only moved a list.
    KeyCode lastPressedKey() const;
    void closeDialog();            // restores the screen beneath
    void closeDialogKeepScreen();  // leaves the dialog's image on the screen

    // ----- menu bar -----------------------------------------------------
    void setMenuBarSettings(const MenuBarSettings& settings);
    // Sets the program title, discards all menus and draws the bar.
    void setMenuBarTitle(std::string_view title);
    // Adds a menu; entries with an empty text are left out.
    void addMenu(std::string_view title, std::vector<MenuEntry> entries);
    // Lets the user work in the bar until an entry is chosen (returned; lastKey()
    // Enter) or the bar is left with Esc or F10 (nothing returned; lastKey() that key).
    std::optional<MenuChoice> runMenuBar();

    // ----- message box --------------------------------------------------
    // A centred framed box with the lines and a row of buttons; returns the 1-based
    // number of the chosen button, 0 for Esc.
    int messageBox(std::string_view title, const std::vector<std::string>& lines,
                   const std::vector<std::string>& buttons);
    // The same for a question whose answer can overwrite or throw away data: it
    // takes only input that arrives once it is on the screen, so that keys typed
    // ahead (an Enter meant for what came before) never answer it unseen.
    int question(std::string_view title, const std::vector<std::string>& lines,
                 const std::vector<std::string>& buttons);

  private:
    int showMessageBox(std::string_view title, const std::vector<std::string>& lines,
                       const std::vector<std::string>& buttons, bool dropTypedAhead);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace q4
