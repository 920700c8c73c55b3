// Graphics mode, the palette table and the frame wait.
#pragma once

#include "display/kit.h"

// The palette table and its brightness are the kit's (kit.h).

// 16-colour 640x400 graphics on, pages 0, clip 0..639 x 0..399, page
// cleared, the default palette shown at brightness 100.
void graphics_start();
// Graphics off, drawing state reset, page cleared.
void graphics_end();
// Every pixel of the access page set to colour 0.
void graphics_clear();
// Sends the palette table to the hardware at the palette brightness.
void palette_show();
// How many drawing operations have written the graphics page so far (any
// fill, pattern or clear). Unchanged means every pixel is as it was, so a
// caller need not paint again what it painted last.
std::uint64_t graphics_draw_count();
// Returns at the start of the next vertical retrace.
void frame_wait();
