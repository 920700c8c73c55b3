/*
 * Shows the tiled picture over its song, pauses, then puts up a line of text and blanks it when
 * the music is over. Holding SHIFT on entry skips everything; during the pause it stops the music
 * and returns. Once the text is up, this code no longer tests SHIFT.
 */
#include "game/opening.h"

#include "display/glyph.h"
#include "display/keyboard.h"
#include "display/mouse.h"
#include "display/pattern.h"
#include "display/system.h"
#include "game/layout.h"
#include "game/screen.h"
#include "game/songs.h"
#include "music/music.h"

namespace {

// Ticks the picture stands before the text (SHIFT still skips).
constexpr std::uint16_t kPauseTicks = 80;

bool shift_held() { return (key_state_read(kShiftGroup) & kShiftBit) != 0; }

void picture_draw() {
    // Patterns are numbered row by row: column 2 of row 1 takes pattern 9 + 2 = 11, at (240, 166).
    const layout::TileGrid& grid = layout::kPicture;
    for (int c = 0; c < grid.columns; ++c)
        for (int r = 0; r < grid.rows; ++r)
            pattern_put_opaque(grid.left + grid.tile_width * c, grid.top + grid.tile_height * r,
                               grid.columns * r + c);
}

void presents_put(const char* text) {
    glyph_put_string(layout::kPresents.column, layout::kPresents.row, text, kGreen);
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
    presents_put("TOLVAR PROJECT PRESENTS");
    music_wait_end();
    music_stop();
    presents_put("                       ");
}
