// The window's own surface as the way frames reach the screen where no
// graphics card draws them: the host scales only the rows that changed
// into it and sends only those to the display server.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/real_time/layout.h"

namespace host::sdl {

// Paints `surface` black and the whole 640x400 `picture` into it at
// `screen` (a whole scale of it).
void surface_paint_all(SDL_Surface* surface, const Rect& screen, const std::uint32_t* picture,
                       std::vector<std::uint32_t>& scratch);

// Paints the picture's lines [y, y + lines) into `surface` at `screen` and
// returns the part of the window they cover.
SDL_Rect surface_paint_rows(SDL_Surface* surface, const Rect& screen, const std::uint32_t* picture, int y,
                            int lines, std::vector<std::uint32_t>& scratch);

}  // namespace host::sdl
