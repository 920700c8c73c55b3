#include "display/kit.h"

#include "display/console_state.h"
#include "display/drawing_state.h"
#include "display/kit_parts.h"
#include "display/pattern.h"

Kit kit;

void kit_reset() {
    kit = Kit{};
    display::mouse_reset();
    display::keyboard_reset();
    display::glyph_copy_reset();
    display::screen_copy_reset();
    display::system_reset();
    display::drawing_state_reset();
    pattern_slots_reset();
    console::reset();
}
