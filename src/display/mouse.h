// The mouse: the retrace handler with the frame counter and the mouse
// position rule, and the mouse state it keeps.
#pragma once

#include "display/kit.h"

// The frame counter and the mouse state are the kit's (kit.h).

// Installs the retrace handler (frame counter 0, pointer hidden); the two
// colours are those of the (never shown) pointer.
void mouse_start(int colour0, int colour1);
void mouse_end();
void mouse_set_position(int x, int y);
void mouse_set_ratio(int ratio_x, int ratio_y);
void mouse_set_range(int x1, int y1, int x2, int y2);
// The remainders the position rule carries to the next count, per axis
// (what a recording of the game from this moment on must start from).
void mouse_carried(int& x, int& y);
// The mouse state as one copy, as if taken with interrupts masked.
MouseState mouse_state_copy();
