// The mouse: the retrace handler with the frame counter and the mouse
// position rule, and the mouse state it keeps.
#pragma once

#include <cstdint>

struct MouseState {
    std::int16_t x;
    std::int16_t y;
    std::uint16_t buttons;  // bit 0 left, bit 1 right
};

// Advanced by the retrace handler once per frame tick.
extern volatile std::uint16_t frame_counter;
// Written by the retrace handler; copy it as a whole.
extern volatile MouseState mouse_state;

// Installs the retrace handler (frame counter 0, pointer hidden); the two
// colours are those of the (never shown) pointer.
void mouse_start(int colour0, int colour1);
void mouse_end();
void mouse_set_position(int x, int y);
void mouse_set_ratio(int ratio_x, int ratio_y);
void mouse_set_range(int x1, int y1, int x2, int y2);
// The mouse state as one copy, as if taken with interrupts masked.
MouseState mouse_state_copy();
