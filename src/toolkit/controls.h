#pragma once
// The controls of a dialog window. Positions are relative to the window's
// top-left corner; a ControlView says where the window is and how to draw.
#include <cstdint>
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
#include "toolkit/hot_key_text.h"
#include "toolkit/list_items.h"
#include "toolkit/type_ahead.h"

namespace q4 {

struct ControlView {
    Screen& screen;
    int originRow;  // screen cell of the window's position (0, 0)
    int originCol;
    const DialogColours& colours;
    bool focused;
    bool enabled;
};

// What a control made of an event.
enum class Reaction {
    ignored,          // not for this control: the dialog handles it (hot keys, ...)
    handled,          // the control used it
    previousControl,  // move the focus back
    nextControl,      // move the focus on
    press,            // end the run as Enter on this control
    refused,          // the control would not take it: the bell rings
};

struct Area {
    int row = 0;
    int col = 0;
    int height = 0;
    int width = 0;
    bool contains(int r, int c) const {
        return r >= row && r < row + height && c >= col && c < col + width;
    }
};

struct Caret {
    int row;
    int col;
};

class Control {
  public:
    Control(HotKeyText label, int labelRow, int labelCol)
        : label_(std::move(label)), labelRow_(labelRow), labelCol_(labelCol) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Draws label and body from the bound variables.
    virtual void draw(const ControlView& view) = 0;
    // A key while the control has the focus.
    virtual Reaction onKey(KeyCode key) = 0;
    // A typed character that onKey() left alone, at `when`: a list looks for an
    // entry starting with it instead of letting it press a hot key.
    virtual Reaction onLetter(std::uint8_t /*typed*/, Terminal::Clock::time_point /*when*/) {
        return Reaction::ignored;
    }
    // Pasted text (code page 437): only a field takes it, as typed characters.
    virtual Reaction onPaste(std::string_view /*text*/) { return Reaction::ignored; }
    // A mouse event at (row, col) inside body(). The dialog has given the control
    // the focus before (`justFocused` when it did so for this event), except for
    // the wheel, which scrolls whatever lies under the pointer.
    virtual Reaction onMouse(const MouseEvent& mouse, int row, int col, bool justFocused) = 0;
    // The cells of the control itself, without its label.
    virtual Area body() const = 0;
    // The control gets the focus (by key, mouse, hot key or a new run).
    virtual void gainFocus() {}
    // The run ends with Enter while the control has the focus.
    virtual void confirm() {}
    // Where the text cursor stands while the control has the focus; none hides it.
    virtual std::optional<Caret> caret() const { return std::nullopt; }
    // Typed characters are the control's text (hot keys then need Alt).
    virtual bool takesTypedText() const { return false; }
    // What row 25 says while the control has the focus; empty for nothing.
    virtual std::string_view statusHint() const { return {}; }
    virtual bool isButton() const { return false; }

    virtual std::uint8_t hotChar() const { return label_.hotChar(); }
    bool labelContains(int row, int col) const {
        return label_.width() > 0 && row == labelRow_ && col >= labelCol_ &&
               col < labelCol_ + label_.width();
    }

  protected:
    void drawLabel(const ControlView& view) const;

    HotKeyText label_;
    int labelRow_;
    int labelCol_;
};

// A numeric ("N") or free-text entry field bound to the caller's text.
class EntryField : public Control {
  public:
    EntryField(HotKeyText label, int labelRow, int labelCol, int row, int col, int shownWidth,
               int maxLength, bool numeric, std::string& text);

    void draw(const ControlView& view) override;
    Reaction onKey(KeyCode key) override;
    Reaction onMouse(const MouseEvent& mouse, int row, int col, bool justFocused) override;
    Area body() const override { return {row_, col_, 1, shownWidth_}; }
    void gainFocus() override;
    std::optional<Caret> caret() const override;
    bool takesTypedText() const override { return true; }
    Reaction onPaste(std::string_view text) override;
    std::string_view statusHint() const override { return hint_; }
    void setStatusHint(std::string hint) { hint_ = std::move(hint); }

  private:
    bool accepts(std::uint8_t c) const;
    // False when the field refuses the character (not one it takes, or full).
    bool type(std::uint8_t c);
    void settle();  // keeps caret and scroll position inside the (maybe changed) text

    int row_;
    int col_;
    int shownWidth_;
    int maxLength_;
    bool numeric_;
    std::string& text_;
    int caret_ = 0;
    int scroll_ = 0;
    bool replacePending_ = false;  // the next typed character replaces the whole text
    std::string hint_;
};

// A single-choice list of the caller's items, bound to the caller's 1-based selection.
class ListBox : public Control {
  public:
    ListBox(HotKeyText label, int labelRow, int labelCol, int row, int col, int width, int height,
            const ListItems& items, int& selection, bool moveEndsRun);
    ListBox(HotKeyText label, int labelRow, int labelCol, int row, int col, int width, int height,
            std::span<const std::string> items, int& selection, bool moveEndsRun);

    void draw(const ControlView& view) override;
    Reaction onKey(KeyCode key) override;
    Reaction onLetter(std::uint8_t typed, Terminal::Clock::time_point when) override;
    Reaction onMouse(const MouseEvent& mouse, int row, int col, bool justFocused) override;
    Area body() const override;
    void confirm() override { choose(current()); }

    int count() const { return items_.count(); }
    int current() const;  // the selection pulled into 1..count
    // The user's choice: written to the bound selection at once.
    void choose(int item);
    // Chooses the item; `press` when that moved the highlight and moves end runs.
    Reaction moveTo(int item);

  private:
    ListBox(HotKeyText label, int labelRow, int labelCol, int row, int col, int width, int height,
            std::unique_ptr<const ListItems> own, const ListItems* items, int& selection,
            bool moveEndsRun);
    void keepCurrentVisible();
    bool hasScrollBar() const { return count() > height_; }
    int thumbRow() const;
    void drawScrollBar(const ControlView& view, std::uint8_t attr) const;

    int row_;
    int col_;
    int width_;
    int height_;
    std::unique_ptr<const ListItems> ownItems_;  // for the caller's texts
    const ListItems& items_;
    int& selection_;
    bool moveEndsRun_;
    int top_ = 1;          // the item in the first row
    int lastCurrent_ = 0;  // the highlight when last drawn: a change scrolls it into view
    bool scrollBarShown_ = false;
    TypeAhead typeAhead_;
};

// A list of items with a mark each, bound to the caller's bit mask (bit k-1 = item k).
class CheckList : public Control {
  public:
    static constexpr int markWidth = 4;  // "[X] " before a marked item, "[ ] " before the others

    CheckList(HotKeyText label, int labelRow, int labelCol, int row, int col,
              std::vector<std::string> items, int itemWidth, int& marks);

    void draw(const ControlView& view) override;
    Reaction onKey(KeyCode key) override;
    Reaction onLetter(std::uint8_t typed, Terminal::Clock::time_point when) override;
    Reaction onMouse(const MouseEvent& mouse, int row, int col, bool justFocused) override;
    Area body() const override;

  private:
    int count() const { return static_cast<int>(items_.size()); }
    void toggle(int item);

    int row_;
    int col_;
    std::vector<std::string> items_;
    int itemWidth_;
    int& marks_;
    int cursor_ = 1;
    TypeAhead typeAhead_;
};

class Button : public Control {
  public:
    Button(HotKeyText caption, int row, int col);

    void draw(const ControlView& view) override;
    Reaction onKey(KeyCode key) override;
    Reaction onMouse(const MouseEvent& mouse, int row, int col, bool justFocused) override;
    Area body() const override { return {labelRow_, labelCol_, 1, label_.width()}; }
    bool isButton() const override { return true; }
};

}  // namespace q4
