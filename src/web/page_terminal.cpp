#include "web/page_terminal.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "screen/cp437.h"
#include "web/browser_keys.h"

// The page's side of these calls is the object the page script passes to the
// module as `q4page` (src/web/page/page.js). JavaScript inside: clang-format
// would take it for C++.
// clang-format off

// cells: count entries of (cell index << 16 | character << 8 | attribute).
EM_JS(void, q4_page_present, (const std::uint32_t* cells, int count, int row, int col, int visible),
      {
          Module.q4page.present(HEAPU32.subarray(cells >> 2, (cells >> 2) + count), row, col,
                                visible != 0);
      });

EM_JS(int, q4_page_input_pending, (), { return Module.q4page.inputPending() ? 1 : 0; });
EM_JS(void, q4_page_grey_palette, (int on), { Module.q4page.setGreyPalette(on != 0); });
EM_JS(void, q4_page_bell, (), { Module.q4page.bell(); });
EM_JS(void, q4_page_unsaved, (int unsaved), { Module.q4page.setUnsaved(unsaved != 0); });
EM_JS(void, q4_page_ended, (), { Module.q4page.ended(); });
EM_JS(void, q4_page_saved_unchanged, (const char* path), {
    Module.q4page.savedUnchanged(UTF8ToString(path));
});
EM_JS(void, q4_page_at_menu_bar, (int at), { Module.q4page.setAtMenuBar(at != 0); });

// The path of the file the page was given, in memory from malloc; 0 for none.
EM_JS(char*, q4_page_take_open, (), {
    const path = Module.q4page.takeOpenRequest();
    if (path === null) return 0;
    const size = lengthBytesUTF8(path) + 1;
    const text = _malloc(size);
    stringToUTF8(path, text, size);
    return text;
});

// Waits for the page's next event and writes it to `out` (see PageEvent).
// Pasted text is handed over in memory from malloc, which the caller frees.
EM_ASYNC_JS(void, q4_page_next_event, (std::int32_t * out), {
    const e = await Module.q4page.nextEvent();
    let text = 0;
    if (e.text !== undefined) {
        const size = lengthBytesUTF8(e.text) + 1;
        text = _malloc(size);
        stringToUTF8(e.text, text, size);
    }
    const fields = [e.type, e.key || 0, e.row || 0, e.col || 0, e.button || 0, e.action || 0, text];
    for (let i = 0; i < fields.length; ++i) HEAP32[(out >> 2) + i] = fields[i];
});
// clang-format on

namespace q4::web {

namespace {

// What q4_page_next_event writes; `type` numbers as in page.js.
struct PageEvent {
    enum Type : std::int32_t { keyEvent = 1, mouseEvent = 2, pasteEvent = 3, openEvent = 4 };
    std::int32_t type = 0;
    std::int32_t key = 0;
    std::int32_t row = 0;
    std::int32_t col = 0;
    std::int32_t button = 0;  // MouseEvent::Button in order
    std::int32_t action = 0;  // MouseEvent::Action in order
    char* text = nullptr;
};
static_assert(sizeof(PageEvent) == 7 * sizeof(std::int32_t), "the page writes seven numbers");

std::string takeText(PageEvent& event) {
    std::string text = event.text ? std::string(event.text) : std::string();
    std::free(event.text);
    event.text = nullptr;
    return text;
}

}  // namespace

void PageTerminal::present(const Screen& screen) {
    std::vector<std::uint32_t> changed;
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int col = 1; col <= Screen::cols; ++col) {
            const Cell cell = screen.cell(row, col);
            if (presented_ && cell == shown_.cell(row, col)) continue;
            const auto index = static_cast<std::uint32_t>((row - 1) * Screen::cols + col - 1);
            changed.push_back(index << 16 | std::uint32_t{cell.ch} << 8 | cell.attr);
        }
    }
    const Cursor& cursor = screen.cursor;
    if (presented_ && changed.empty() && cursor == shown_.cursor) return;
    shown_ = screen;
    presented_ = true;
    q4_page_present(changed.data(), static_cast<int>(changed.size()), cursor.row, cursor.col,
                    cursor.visible ? 1 : 0);
}

InputEvent PageTerminal::waitEvent() {
    for (;;) {
        if (beforeWait_) beforeWait_();
        PageEvent event;
        q4_page_next_event(reinterpret_cast<std::int32_t*>(&event));
        switch (event.type) {
            case PageEvent::keyEvent:
                return InputEvent::ofKey(static_cast<KeyCode>(event.key));
            case PageEvent::mouseEvent:
                return InputEvent::ofMouse(
                    MouseEvent{event.row, event.col, static_cast<MouseEvent::Button>(event.button),
                               static_cast<MouseEvent::Action>(event.action)});
            case PageEvent::pasteEvent: {
                std::string text = pastedText(takeText(event));
                if (!text.empty()) return InputEvent::ofPaste(std::move(text));
                break;
            }
            case PageEvent::openEvent:  // only while at the menu bar: leave it to open the file
                return InputEvent::ofKey(key::escape);
            default:
                break;
        }
    }
}

bool PageTerminal::inputPending() {
    return q4_page_input_pending() != 0;
}

void PageTerminal::setGreyPalette(bool on) {
    q4_page_grey_palette(on ? 1 : 0);
}

void PageTerminal::ringBell() {
    q4_page_bell();
}

void PageTerminal::setAtMenuBar(bool at) {
    q4_page_at_menu_bar(at ? 1 : 0);
}

std::optional<std::string> PageTerminal::takeOpenRequest() {
    char* path = q4_page_take_open();
    if (!path) return std::nullopt;
    std::string taken(path);
    std::free(path);
    return taken;
}

void announceEnd() {
    q4_page_ended();
}

void announceUnsaved(bool unsaved) {
    q4_page_unsaved(unsaved ? 1 : 0);
}

void announceSavedUnchanged(const std::string& path) {
    q4_page_saved_unchanged(path.c_str());
}

}  // namespace q4::web

// The page asks this for every keydown: the key code to deliver, or 0 to
// leave the key to the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int q4_browser_key(const char* key, const char* code,
                                                   int modifiers) {
    return q4::web::browserKey(key, code, modifiers);
}

// The page reads the screen's characters through the one code page 437 table.
extern "C" EMSCRIPTEN_KEEPALIVE int q4_cp437_to_unicode(int c) {
    return static_cast<int>(q4::cp437ToUnicode(static_cast<std::uint8_t>(c)));
}
