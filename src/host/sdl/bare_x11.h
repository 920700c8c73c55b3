// Fullscreen on an X server without a window manager (a kiosk, a bare
// session): nobody acts on the window's fullscreen request there, so the
// window would keep its size while SDL lays out for the whole screen. The
// host then moves and sizes the window itself.
#pragma once

#include <SDL.h>

namespace host::sdl {

// True for a window on X11 whose screen has no window manager running.
bool bare_x11(SDL_Window* window);
// Fullscreen: gives the X window the whole display. Windowed: puts it back
// at `windowed`, where it stood before.
void bare_x11_follow(SDL_Window* window, const SDL_Rect& windowed);

}  // namespace host::sdl
