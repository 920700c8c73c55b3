#include "host/sdl/x11_watch.h"

#include <X11/Xlib.h>

namespace host::sdl {
namespace {

bool lost = false;
std::string loss;

void note(const std::string& why) {
    if (lost) return;
    lost = true;
    loss = why;
}

// The connection is gone. Returning lets Xlib go on to the exit handler.
int on_io_error(Display*) {
    note("the connection to the X display broke");
    return 0;
}

// Xlib calls this in place of exit(1); once it returns, every further
// request on the display fails at once, and the program goes on to its end.
void on_io_exit(Display*, void*) {}

// A request the server refused: only ever seen when another client took the
// window away (the window's own requests are sound).
int on_error(Display* display, XErrorEvent* event) {
    char text[128] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    note(std::string("the X display refused a request for the window (") + text + ")");
    return 0;
}

}  // namespace

void x11_watch(void* display) {
    auto* d = static_cast<Display*>(display);
    XSetIOErrorHandler(on_io_error);
    XSetIOErrorExitHandler(d, on_io_exit, nullptr);
    XSetErrorHandler(on_error);
}

bool x11_display_lost(std::string& why) {
    if (lost) why = loss;
    return lost;
}

}  // namespace host::sdl
