#include "game/opening.h"

#include "display/glyph.h"
#include "display/keyboard.h"
#include "display/mouse.h"
#include "display/pattern.h"
#include "display/system.h"
#include "game/screen.h"
#include "game/songs.h"
#include "music/music.h"

namespace {

// SHIFT is key 0x70 of the key-state map: group 14, bit 0.
constexpr int kShiftGroup = 14;
constexpr std::uint8_t kShiftBit = 0x01;
// The picture: 9 x 3 tiles of 32 x 64 pixels, centred across the screen.
constexpr int kTileColumns = 9;
constexpr int kPictureLeft = 176;
constexpr int kPictureTop = 102;
constexpr int kTileWidth = 32;
constexpr int kTileHeight = 64;
// Ticks the picture stands before the text (SHIFT still skips).
constexpr std::uint16_t kPauseTicks = 80;

bool shift_held() { return (key_state_read(kShiftGroup) & kShiftBit) != 0; }

void picture_draw() {
    for (int c = 0; c < kTileColumns; ++c)
        for (int r = 0; r < 3; ++r)
            pattern_put_opaque(kPictureLeft + kTileWidth * c, kPictureTop + kTileHeight * r,
                               kTileColumns * r + c);
}

}  // namespace

void opening() {
    if (shift_held()) return;
    song_start(kSongOpening);
    picture_draw();

    kit.frame_counter = 0;
    while (kit.frame_counter < kPauseTicks) {
        if (shift_held()) {
            music_stop();
            return;
        }
        interrupt_wait();
    }
    glyph_put_string(17, 23, "TOLVAR PROJECT PRESENTS", kGreen);
    music_wait_end();
    music_stop();
    glyph_put_string(17, 23, "                       ", kGreen);
}
