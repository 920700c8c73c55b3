// Sleeping until a retrace is due while still hearing the window: on X the
// wait is on the display's connection itself, to the nanosecond, so an
// idle game wakes once a retrace (SDL's own wait counts whole milliseconds
// and needs a second, exact sleep after it).
#pragma once

#include "host/real_time/pacing.h"

namespace host::sdl {

// Waits until `when` on the monotonic clock or until the Xlib display
// `display` (a Display*) has events to read, whichever is first. True when
// events are waiting.
bool x11_wait(void* display, WallNs when);

}  // namespace host::sdl
