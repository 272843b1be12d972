// Runs q4edit's real shell on a terminal that follows a key list, and prints the
// screen it showed at each checkpoint as JSON: what the browser tests compare the
// page's screens with, key for key.
//
//   scenario_screens [--open FILE] STEP...
//
// FILE is opened once the menu bar is up, as a file given to the program then
// (relative to the working directory, so the status line names it as given). A STEP is a key name
// (Enter, Esc, Tab, Shift+Tab, Space, Backspace, Insert, Delete, Up, Down, Left, Right, Home, End,
// PgUp, PgDn, F1 ... F12), Alt+LETTER, type:TEXT (UTF-8, one key per character) or =NAME (a
// checkpoint: the screen the program shows once it waits for the next key). When the steps are used
// up the program is asked to end. Output: {"checkpoints": [{"name", "rows", "bytes", "attrs",
// "cursor"}, ...]}.
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix_file_services.h"
#include "screen/cp437.h"
#include "screen/key_codes.h"
#include "screen/terminal.h"
#include "shell/app.h"
#include "shell/command_loop.h"
#include "shell/file_commands.h"
#include "terminal/key_decoder.h"
#include "toolkit/toolkit.h"

namespace {

using q4::InputEvent;
using q4::Screen;

struct Step {
    InputEvent event;
    std::string checkpoint;  // not empty: take the screen here instead of an event
};

struct Checkpoint {
    std::string name;
    Screen screen;
};

class CheckpointTerminal : public q4::Terminal {
  public:
    explicit CheckpointTerminal(std::deque<Step> steps) : steps_(std::move(steps)) {}

    void present(const Screen& screen) override { shown_ = screen; }
    InputEvent waitEvent() override {
        // The program presents before it waits with nothing queued, so `shown_` is
        // what the user sees at a checkpoint.
        while (!steps_.empty() && !steps_.front().checkpoint.empty()) {
            taken_.push_back({steps_.front().checkpoint, shown_});
            steps_.pop_front();
        }
        if (steps_.empty()) return InputEvent::ofQuit();
        InputEvent event = steps_.front().event;
        steps_.pop_front();
        return event;
    }
    bool inputPending() override { return !steps_.empty() && steps_.front().checkpoint.empty(); }
    void setGreyPalette(bool) override {}
    void ringBell() override {}

    // Checkpoints still in the list when the program ended were never reached.
    std::vector<std::string> unreached() const {
        std::vector<std::string> names;
        for (const Step& s : steps_)
            if (!s.checkpoint.empty()) names.push_back(s.checkpoint);
        return names;
    }
    const std::vector<Checkpoint>& checkpoints() const { return taken_; }

  private:
    std::deque<Step> steps_;
    std::vector<Checkpoint> taken_;
    Screen shown_;
};

const std::map<std::string_view, q4::KeyCode>& namedKeys() {
    namespace key = q4::key;
    static const std::map<std::string_view, q4::KeyCode> keys = {
        {"Enter", key::enter},   {"Esc", key::escape},
        {"Tab", key::tab},       {"Shift+Tab", key::shiftTab},
        {"Space", key::space},   {"Backspace", key::backspace},
        {"Insert", key::insert}, {"Delete", key::del},
        {"Up", key::up},         {"Down", key::down},
        {"Left", key::left},     {"Right", key::right},
        {"Home", key::home},     {"End", key::end},
        {"PgUp", key::pageUp},   {"PgDn", key::pageDown},
        {"F1", key::f1},         {"F2", key::f2},
        {"F3", key::f3},         {"F4", key::f4},
        {"F5", key::f5},         {"F6", key::f6},
        {"F7", key::f7},         {"F8", key::f8},
        {"F9", key::f9},         {"F10", key::f10},
        {"F11", key::f11},       {"F12", key::f12},
    };
    return keys;
}

// click:R,C, dblclick:R,C, wheel-up:R,C and wheel-down:R,C as the mouse reports
// them (a double click: two clicks, then the double click itself); none for
// another step.
std::vector<q4::MouseEvent> mouseSteps(std::string_view arg) {
    using Button = q4::MouseEvent::Button;
    using Action = q4::MouseEvent::Action;
    const auto colon = arg.find(':');
    int row = 0, col = 0;
    if (colon == std::string_view::npos ||
        std::sscanf(std::string(arg.substr(colon + 1)).c_str(), "%d,%d", &row, &col) != 2 ||
        !Screen::contains(row, col))
        return {};
    const std::string_view what = arg.substr(0, colon);
    const auto at = [row, col](Button b, Action a) { return q4::MouseEvent{row, col, b, a}; };
    const q4::MouseEvent press = at(Button::left, Action::press);
    const q4::MouseEvent release = at(Button::left, Action::release);
    if (what == "click") return {press, release};
    if (what == "dblclick")
        return {press, release, press, release, at(Button::left, Action::doubleClick)};
    if (what == "wheel-up") return {at(Button::wheelUp, Action::press)};
    if (what == "wheel-down") return {at(Button::wheelDown, Action::press)};
    return {};
}

struct BadStep : std::exception {
    explicit BadStep(std::string step) : text("unknown step: " + std::move(step)) {}
    const char* what() const noexcept override { return text.c_str(); }
    std::string text;
};

void addStep(std::deque<Step>& steps, std::string_view arg) {
    const auto keyEvent = [](q4::KeyCode k) { return Step{InputEvent::ofKey(k), {}}; };
    if (arg.starts_with("=") && arg.size() > 1) {
        Step checkpoint;
        checkpoint.checkpoint = arg.substr(1);
        steps.push_back(std::move(checkpoint));
    } else if (arg.starts_with("paste:")) {
        // As a terminal pastes it (bracketed paste), through the real key decoder.
        const std::string bytes = "\x1b[200~" + std::string(arg.substr(6)) + "\x1b[201~";
        for (const InputEvent& e : q4::KeyDecoder().feed(bytes, q4::KeyDecoder::Duration{0}))
            steps.push_back(Step{e, {}});
    } else if (arg.starts_with("type:")) {
        for (char c : q4::toCp437(arg.substr(5)))
            steps.push_back(keyEvent(q4::typedKey(static_cast<std::uint8_t>(c))));
    } else if (arg.starts_with("Alt+") && arg.size() > 4) {
        const std::string letter = q4::toCp437(arg.substr(4));
        const q4::KeyCode k =
            letter.size() == 1 ? q4::altKey(static_cast<std::uint8_t>(letter[0])) : 0;
        if (k == 0) throw BadStep(std::string(arg));
        steps.push_back(keyEvent(k));
    } else if (const auto mouse = mouseSteps(arg); !mouse.empty()) {
        for (const q4::MouseEvent& m : mouse) steps.push_back(Step{InputEvent::ofMouse(m), {}});
    } else if (auto named = namedKeys().find(arg); named != namedKeys().end()) {
        steps.push_back(keyEvent(named->second));
    } else {
        throw BadStep(std::string(arg));
    }
}

// JSON text of UTF-8 bytes: quotes, backslashes and control characters escaped.
std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <typename CellValue>
std::string rowsOf(const Screen& screen, CellValue value) {
    std::string out = "[";
    for (int row = 1; row <= Screen::rows; ++row) {
        out += row > 1 ? ",[" : "[";
        for (int col = 1; col <= Screen::cols; ++col) {
            if (col > 1) out += ',';
            out += std::to_string(value(screen.cell(row, col)));
        }
        out += ']';
    }
    return out + "]";
}

std::string checkpointJson(const Checkpoint& c) {
    const Screen& s = c.screen;
    std::string rows = "[";
    for (int row = 1; row <= Screen::rows; ++row) {
        if (row > 1) rows += ',';
        rows += jsonString(q4::cp437ToUtf8(s.text(row, 1, Screen::cols)));
    }
    rows += "]";
    return "{\"name\":" + jsonString(c.name) + ",\"rows\":" + rows +
           ",\"bytes\":" + rowsOf(s, [](q4::Cell cell) { return int(cell.ch); }) +
           ",\"attrs\":" + rowsOf(s, [](q4::Cell cell) { return int(cell.attr); }) +
           ",\"cursor\":{\"row\":" + std::to_string(s.cursor.row) +
           ",\"col\":" + std::to_string(s.cursor.col) +
           ",\"visible\":" + (s.cursor.visible ? "true" : "false") + "}}";
}

}  // namespace

int main(int argc, char** argv) {
    std::string openFile;
    std::deque<Step> steps;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (arg == "--open" && i + 1 < argc)
                openFile = argv[++i];
            else
                addStep(steps, arg);
        }
    } catch (const BadStep& e) {
        std::fprintf(stderr, "scenario_screens: %s\n", e.what());
        return 2;
    }

    CheckpointTerminal terminal(std::move(steps));
    q4::Toolkit toolkit(terminal);
    q4::PosixFileServices files;
    q4::App app(toolkit, files);
    q4::startUp(app);
    // Opened between two commands, as a front end opens a file given to it while
    // the menu bar waits: over the first status line.
    q4::commandLoop(app, q4::commandMenus(), [&openFile](q4::App& a) {
        if (openFile.empty()) return false;
        q4::useDialogDisplaySettings(a);
        q4::openIntoApp(a, std::exchange(openFile, {}));
        return true;
    });

    const std::vector<std::string> unreached = terminal.unreached();
    for (const std::string& name : unreached)
        std::fprintf(stderr, "scenario_screens: checkpoint %s not reached: the program ended\n",
                     name.c_str());
    std::string out = "{\"checkpoints\":[";
    for (const Checkpoint& c : terminal.checkpoints()) {
        if (&c != &terminal.checkpoints().front()) out += ',';
        out += checkpointJson(c);
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return unreached.empty() ? 0 : 1;
}
