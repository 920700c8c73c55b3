/*
 * Looks for a window manager through a property on the X root window, and places the window with
 * direct Xlib requests. Both entry points start from SDL's native handles; off X11 one answers
 * false and the other does nothing.
 */
#include "host/sdl/bare_x11.h"

#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host::sdl {
namespace {

bool x11_of(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL checks this version against its own struct layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

bool bare_x11(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11_of(window, info)) return false;
    Display* display = info.info.x11.display;
    // A running window manager names its check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The lookup creates no atom, so None means no client has ever named it on this server.
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &after, &data);
    // A missing property also returns Success, but with type None and zero items.
    const bool found = status == Success && type == XA_WINDOW && items == 1;
    if (data) XFree(data);
    return !found;
}

void bare_x11_follow(SDL_Window* window, const SDL_Rect& windowed) {
    SDL_SysWMinfo info;
    if (!x11_of(window, info)) return;
    int x = 0, y = 0, w = 0, h = 0;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
        x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
    } else {
        x = windowed.x, y = windowed.y, w = windowed.w, h = windowed.h;
        SDL_SetWindowSize(window, w, h);
        SDL_SetWindowPosition(window, x, y);
    }
    Display* display = info.info.x11.display;
    XMoveResizeWindow(display, info.info.x11.window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XRaiseWindow(display, info.info.x11.window);
    // Xlib buffers requests; without the flush the move could wait for later X traffic.
    XFlush(display);
}

}  // namespace host::sdl
