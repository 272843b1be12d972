#include "toolkit/input_loop.h"

#include <utility>

namespace q4 {

std::optional<InputEvent> InputLoop::next() {
    if (quit_) return std::nullopt;
    if (!terminal_.inputPending()) {
        if (idle_) {
            const auto idle = idle_;  // the callback may replace itself
            idle();
        }
        terminal_.present(screen_);
    }
    const InputEvent event = terminal_.waitEvent();
    if (event.type == InputEvent::Type::quit) {
        quit_ = true;
        return std::nullopt;
    }
    // A button's release ends the click that came before it (that chose a refused
    // entry, say): it is not yet the next event.
    const bool release =
        event.type == InputEvent::Type::mouse && event.mouse.action == MouseEvent::Action::release;
    if (atNextEvent_ && !release) std::exchange(atNextEvent_, nullptr)();
    return event;
}

void InputLoop::dropTypedAhead() {
    if (quit_) return;
    terminal_.present(screen_);
    while (terminal_.inputPending()) {
        if (terminal_.waitEvent().type == InputEvent::Type::quit) {
            quit_ = true;
            return;
        }
    }
}

}  // namespace q4
