/*
 * Draws a control's label relative to the window; a disabled one uses a single colour, so its hot
 * key does not stand out.
 */
#include "toolkit/controls.h"

namespace q4 {

void Control::drawLabel(const ControlView& view) const {
    const DialogColours& c = view.colours;
    const std::uint8_t attr = !view.enabled ? c.disabled : view.focused ? c.labelFocused : c.label;
    const std::uint8_t hot = view.enabled ? c.labelHotKey : c.disabled;
    label_.draw(view.screen, view.originRow + labelRow_, view.originCol + labelCol_, attr, hot);
}

}  // namespace q4
