// Drawing state shared by the graphics and pattern operations (not part of
// the kit's interface).
#pragma once

namespace display {

// Fill colour off, clip rectangle the whole screen.
void drawing_state_reset();
// Counts one drawing operation on the graphics page (graphics_draw_count).
void graphics_drawn();

}  // namespace display
