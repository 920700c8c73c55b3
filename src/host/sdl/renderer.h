// The renderer the window host shows its frames through where a graphics
// card draws them (OpenGL), and SDL's software renderer straight into the
// window otherwise. (Also used by the window benchmark's floor programs, so
// they show frames the way the host does.)
#pragma once

#include <SDL.h>

namespace host::sdl {

// A renderer that a graphics card draws for (or the one SDL_RENDER_DRIVER
// names); nullptr where there is none, and frames cost the least when the
// program writes them into the window surface itself.
SDL_Renderer* renderer_open_accelerated(SDL_Window* window, bool vsync);

// The accelerated renderer, else SDL's software one; nullptr, with SDL's
// error set, when no renderer can be made.
SDL_Renderer* renderer_open(SDL_Window* window, bool vsync);

// Makes SDL_GetWindowSurface give the window's own pixels (shared memory
// with the X server), not a texture of a renderer of its own.
void window_surface_direct();

}  // namespace host::sdl
