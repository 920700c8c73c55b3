// The renderer the window host shows its frames through, chosen so that a
// frame costs the least: OpenGL where a graphics card draws it, else SDL's
// software renderer straight into the window. (Also used by the window
// benchmark's floor program, so both show frames the same way.)
#pragma once

#include <SDL.h>

namespace host::sdl {

// nullptr, with SDL's error set, when no renderer can be made.
SDL_Renderer* renderer_open(SDL_Window* window, bool vsync);

}  // namespace host::sdl
