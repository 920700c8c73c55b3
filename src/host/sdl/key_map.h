// Which PC-98 key code an SDL key types.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host::sdl {

// The machine's key code for a key that is not a printable character
// (those come as text), 0 for a key the game's keyboard does not have.
std::uint16_t key_code_of(SDL_Keycode key);

}  // namespace host::sdl
