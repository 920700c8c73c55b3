#include "host/sdl/x11_wait.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

namespace host::sdl {

bool x11_wait(void* display, WallNs when) {
    auto* d = static_cast<Display*>(display);
    // Events Xlib has already read (while the frame went out, say) would
    // not make the connection readable.
    if (XPending(d) > 0) return true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const WallNs remain = when - (static_cast<WallNs>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
    if (remain <= 0) return false;
    const timespec timeout{static_cast<time_t>(remain / 1'000'000'000), static_cast<long>(remain % 1'000'000'000)};
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    // A signal (the quit request) ends the wait early: the caller waits on.
    return ppoll(&connection, 1, &timeout, nullptr) > 0;
}

}  // namespace host::sdl
