// The X display under the window: when the server goes away, or another
// client destroys the window or kills our connection, Xlib would end the
// process at once (exit 1), records unsaved. Watched, the loss is only
// noted, and the host ends the game the orderly way.
#pragma once

#include <string>

namespace host::sdl {

// Watches the Xlib display `display` (a Display*) from now on.
void x11_watch(void* display);
// True once the display is lost; `why` then says how.
bool x11_display_lost(std::string& why);

}  // namespace host::sdl
