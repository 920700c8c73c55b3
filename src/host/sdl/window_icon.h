// The game's icon for the window itself (the window manager shows it in the
// title bar and the task switcher), made at build time from assets/icon.
#pragma once

#include <cstdint>

namespace host::sdl {

constexpr int kWindowIconSize = 64;
// kWindowIconSize x kWindowIconSize pixels, 0xAARRGGBB, row by row.
extern const std::uint32_t kWindowIcon[kWindowIconSize * kWindowIconSize];

}  // namespace host::sdl
