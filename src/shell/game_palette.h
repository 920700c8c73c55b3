// The game's sixteen colours (red, green, blue, 0..15 each), shown at
// start-up; the art tools match PNG colours against them (as the screen
// shows them: machine::palette_rgb).
#pragma once

#include <cstdint>

constexpr std::uint8_t kGamePalette[16][3] = {
    {0, 0, 0}, {0, 0, 12}, {11, 3, 0}, {8, 0, 12},   {4, 12, 5},   {0, 14, 14}, {15, 13, 0}, {15, 12, 11},
    {9, 9, 9}, {0, 0, 15}, {14, 4, 0}, {13, 13, 13}, {12, 15, 12}, {8, 6, 5},   {13, 9, 6},  {15, 15, 15},
};
