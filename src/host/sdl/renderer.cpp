#include "host/sdl/renderer.h"

#include <X11/Xlib.h>

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace host::sdl {
namespace {

// An X server that offers no direct rendering (DRI2 or DRI3: a virtual X
// server, a remote display) gets OpenGL only in software. Asked before any
// OpenGL is loaded: a software OpenGL costs tens of megabytes of memory
// and a good part of the start-up even when it is then not used.
bool x_server_lacks_direct_rendering(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    int opcode = 0, event = 0, error = 0;
    Display* display = info.info.x11.display;
    return !XQueryExtension(display, "DRI3", &opcode, &event, &error) &&
           !XQueryExtension(display, "DRI2", &opcode, &event, &error);
}

// True for OpenGL done in software (no graphics card, a virtual machine, a
// virtual X server): there SDL's own software renderer shows a frame for a
// twentieth of the CPU.
bool renderer_is_software_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* name = get_string ? reinterpret_cast<const char*>(get_string(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

}  // namespace

SDL_Renderer* renderer_open_accelerated(SDL_Window* window, bool vsync) {
    // SDL_RENDER_DRIVER still chooses any renderer.
    const bool chosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    if (!chosen && x_server_lacks_direct_rendering(window)) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer && !chosen && renderer_is_software_gl(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return renderer;
}

void window_surface_direct() {
    // Straight to the window, not through OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SDL_Renderer* renderer_open(SDL_Window* window, bool vsync) {
    if (SDL_Renderer* renderer = renderer_open_accelerated(window, vsync)) return renderer;
    window_surface_direct();
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace host::sdl
