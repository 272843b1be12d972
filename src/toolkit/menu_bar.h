#pragma once
// The pull-down menu bar: a row of menu titles, each with a framed pull-down of
// entries. Waiting in the bar starts with no pull-down open; F10, Alt + a
// title's hot key, the hot key alone or a click opens one.
#include <optional>
#include <string_view>
#include <vector>

#include "screen/screen.h"
#include "toolkit/hot_key_text.h"
#include "toolkit/input_loop.h"
#include "toolkit/toolkit.h"

namespace q4 {

class MenuBar {
  public:
    void setSettings(const MenuBarSettings& settings) { settings_ = settings; }
    void setTitle(std::string_view title);
    void addMenu(std::string_view title, const std::vector<MenuEntry>& entries);

    // How a run in the bar ended: Enter with the chosen entry, or the key that
    // left the bar (Esc or F10) with none.
    struct Outcome {
        KeyCode key;
        std::optional<MenuChoice> choice;
    };

    void draw(Screen& screen) const;
    // Works in the bar until a choice or until the bar is left; Esc at once when
    // the program ends.
    Outcome run(InputLoop& input, Screen& screen);

  private:
    struct Entry {
        HotKeyText text;
        bool separator;
    };
    struct Menu {
        HotKeyText title;
        int col;  // screen column of the title's first character
        std::vector<Entry> entries;
    };
    struct PullDown {  // where the open menu's pull-down stands
        int row, col, height, width, rows;
    };
    // What one event did: nothing yet, or how the run ends.
    using Step = std::optional<Outcome>;

    PullDown pullDownOf(int menu) const;
    const Menu& menu(int number) const { return menus_[static_cast<std::size_t>(number - 1)]; }
    int menuCount() const { return static_cast<int>(menus_.size()); }
    bool selectable(int menu, int entry) const;
    int titleAt(int col) const;
    HotKeyGroup titleHotKeys() const;
    HotKeyGroup entryHotKeys(int menu) const;

    void open(Screen& screen, int menu);
    void close(Screen& screen);
    void drawPullDown(Screen& screen) const;
    void moveSelection(int from, int step);
    Step choose(Screen& screen, int entry);
    Step onKey(Screen& screen, KeyCode key);
    Step onMouse(Screen& screen, const MouseEvent& mouse);

    MenuBarSettings settings_;
    HotKeyText title_;
    std::vector<Menu> menus_;

    int open_ = 0;      // the menu whose pull-down is open, 0 for none
    int selected_ = 0;  // its highlighted entry, 0 for none
    int scroll_ = 0;    // entries above the pull-down's first row (very long menus)
    int lastMenu_ = 1;  // where F10 opens
    std::vector<Cell> beneath_;
};

}  // namespace q4
