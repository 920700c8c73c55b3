// The resets of the kit's modules' own state, which kit_reset calls in turn
// (not part of the kit's interface).
#pragma once

namespace display {

void mouse_reset();        // the position rule's axes
void keyboard_reset();     // function keys not captured, no sequence half read
void glyph_copy_reset();   // no glyph copy held
void screen_copy_reset();  // no text screen copy held
void system_reset();       // break handling as the program found it

}  // namespace display
