/*
 * Translates SDL keycodes for handle_key, which types only nonzero results.
 */
#include "host/sdl/key_map.h"

#include "machine/input.h"

namespace host::sdl {

std::uint16_t key_code_of(SDL_Keycode key) {
    // Needs both F-key ranges to be consecutive: SDLK_F3 gives kKeyF1 + 2. F11 and F12 end at 0.
    if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<std::uint16_t>(machine::kKeyF1 + (key - SDLK_F1));
    switch (key) {
    case SDLK_ESCAPE: return machine::kKeyEsc;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return machine::kKeyEnter;
    // handle_event drops 0x20 from text input, so space is typed through here.
    case SDLK_SPACE: return machine::kKeySpace;
    case SDLK_TAB: return machine::kKeyTab;
    case SDLK_BACKSPACE: return machine::kKeyBackspace;
    case SDLK_UP: return machine::kKeyUp;
    case SDLK_DOWN: return machine::kKeyDown;
    case SDLK_LEFT: return machine::kKeyLeft;
    case SDLK_RIGHT: return machine::kKeyRight;
    case SDLK_INSERT: return machine::kKeyInsert;
    case SDLK_DELETE: return machine::kKeyDelete;
    case SDLK_HOME: return machine::kKeyHome;
    case SDLK_END: return machine::kKeyHelp;  // where the PC-98 has HELP
    // ROLL DOWN moves the text down, showing what is above, hence the crossed names.
    case SDLK_PAGEUP: return machine::kKeyRollDown;
    case SDLK_PAGEDOWN: return machine::kKeyRollUp;
    default: return 0;
    }
}

}  // namespace host::sdl
