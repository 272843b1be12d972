// Random terminal input, cut into random reads with random pauses, through the
// KeyDecoder: nothing may crash, every event is well formed (pasted text comes in
// bounded pieces), and once the delays have passed in silence nothing is left
// pending.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/key_decoder.h"

namespace {

using namespace q4;

void require(bool ok) {
    if (!ok) std::abort();
}

void check(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::key:
                require(e.key != 0);
                break;
            case InputEvent::Type::quit:
                break;
            case InputEvent::Type::paste:
                require(!e.text.empty() && e.text.size() <= KeyDecoder::pasteChunk + 16);
                break;
            case InputEvent::Type::mouse:
                require(e.mouse.button >= MouseEvent::Button::left &&
                        e.mouse.button <= MouseEvent::Button::wheelDown);
                require(e.mouse.action >= MouseEvent::Action::press &&
                        e.mouse.action <= MouseEvent::Action::doubleClick);
                break;
        }
    }
}

}  // namespace

// Each read: one byte of length (0..15), one byte of pause in milliseconds, the bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder(size % 2 == 0 ? KeyDecoder::Text::utf8 : KeyDecoder::Text::latin1);
    std::size_t i = 0;
    while (i + 2 <= size) {
        const std::size_t length = std::min<std::size_t>(data[i] % 16, size - i - 2);
        const KeyDecoder::Duration pause{data[i + 1] % 64};
        const std::string_view bytes(reinterpret_cast<const char*>(data + i + 2), length);
        check(decoder.feed(bytes, pause));
        if (const auto limit = decoder.sleepLimit()) {
            require(*limit <= std::max(KeyDecoder::escapeDelay, KeyDecoder::pasteSilence));
        }
        i += 2 + length;
    }
    check(decoder.silence(KeyDecoder::pasteSilence));  // ends an Esc and a paste alike
    require(!decoder.sequencePending());
    require(!decoder.sleepLimit().has_value());
    return 0;
}
