// Window events: the mouse (relative while held: a click in the window
// takes it, Ctrl+F10 or losing focus frees it), the keyboard, focus and
// closing. Input is gathered here and given to the machine only just before
// a retrace, so each retrace sees everything that happened before it.
#include "machine/input.h"
#include "host/sdl/key_map.h"
#include "host/sdl/sdl_host.h"

namespace host::sdl {
namespace {

std::uint8_t button_bit(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return machine::kButtonLeft;
    if (button == SDL_BUTTON_RIGHT) return machine::kButtonRight;
    return 0;
}

}  // namespace

void SdlHost::handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: quit_.ask(); break;
    case SDL_WINDOWEVENT:
        if (!win_.window || e.window.windowID != SDL_GetWindowID(win_.window)) break;
        switch (e.window.event) {
        // Focus alone does not take the mouse: the player clicks for it.
        case SDL_WINDOWEVENT_FOCUS_GAINED: win_.focused = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            win_.focused = false;
            mouse_hold(false);
            input_.shift_release();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: window_layout(); break;
        case SDL_WINDOWEVENT_EXPOSED: win_.needs_present = true; break;
        case SDL_WINDOWEVENT_CLOSE: quit_.ask(); break;
        default: break;
        }
        break;
    case SDL_MOUSEMOTION:
        if (win_.mouse_held) {
            int cx = 0;
            int cy = 0;
            window_input_.scaler.scale(e.motion.xrel, e.motion.yrel, window_input_.scale_screen, cx, cy);
            input_.motion(cx, cy);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (!win_.mouse_held) {
            // This click only hands the mouse back to the game.
            mouse_hold(true);
            break;
        }
        input_.button(button_bit(e.button.button), true);
        if (press_wall_ == 0) press_wall_ = wall_now();
        break;
    case SDL_MOUSEBUTTONUP: input_.button(button_bit(e.button.button), false); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: handle_key(e.key); break;
    case SDL_TEXTINPUT:
        for (const char* c = e.text.text; *c; ++c)
            if (*c > 0x20 && *c < 0x7F) input_.key(static_cast<std::uint8_t>(*c));
        break;
    default: break;
    }
}

void SdlHost::handle_key(const SDL_KeyboardEvent& key) {
    const bool down = key.state == SDL_PRESSED;
    const SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_LSHIFT) input_.shift(ShiftKey::kLeft, down);
    if (sym == SDLK_RSHIFT) input_.shift(ShiftKey::kRight, down);
    if (!down) return;
    if (replay_ && sym == SDLK_ESCAPE) {
        quit_.ask();
        return;
    }
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT)) {
        if (!key.repeat) window_toggle_fullscreen();
        return;
    }
    if (sym == SDLK_F12) {
        if (!key.repeat) screenshot();
        return;
    }
    // Ctrl+F10 frees the mouse (or takes it back), as in DOSBox.
    if (sym == SDLK_F10 && (key.keysym.mod & KMOD_CTRL)) {
        if (!key.repeat) mouse_hold(!win_.mouse_held);
        return;
    }
    // Held keys repeat, as the PC-98 keyboard's do.
    if (const std::uint16_t code = key_code_of(sym)) input_.key(code);
}

}  // namespace host::sdl
