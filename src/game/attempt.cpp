// The attempt up to the start signal: set-up, the starting click and the
// countdown with its false-start test.
#include "game/attempt.h"

#include <cstring>

#include "display/glyph.h"
#include "display/graphics.h"
#include "display/keyboard.h"
#include "display/mouse.h"
#include "display/system.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "game/songs.h"
#include "music/music.h"

namespace {

// Frame ticks per count of the countdown.
constexpr std::uint16_t kCountTicks = 56;

void message_put(const char* text) { glyph_put_string(kMessageColumn, kMessageRow, text, kWhite); }

void setup() {
    frame_wait();
    playfield_draw();
    figure_astride_centre();
    std::memset(attempt_result, 0, sizeof attempt_result);
    message_put("READY!                    ");
    frame_wait();
    mouse_set_position(208, 184);
    mouse_set_range(17, 177, 399, 191);
    frame_wait();
    snapshot_copy();
}

// False when ESC was read before a button went down.
bool starting_click() {
    while (input_snapshot.buttons == 0) {
        interrupt_wait();
        snapshot_take();
        if (escape_read()) return false;
    }
    while (input_snapshot.buttons != 0) {
        interrupt_wait();
        snapshot_take();
    }
    return true;
}

enum class Count { kOver, kFalseStart, kEscape };

Count count_wait() {
    kit.frame_counter = 0;
    while (kit.frame_counter < kCountTicks) {
        if (escape_read()) return Count::kEscape;
        snapshot_take();
        if (input_snapshot.buttons != 0) return Count::kFalseStart;
        interrupt_wait();
    }
    return Count::kOver;
}

}  // namespace

int attempt() {
    setup();
    if (!starting_click()) return 1;

    glyph_put_number(62, 10, 0, 2, kCyan);
    glyph_put_number(62, 11, 0, 5, kCyan);
    message_put("                          ");

    for (int n = 3; n >= 1; --n) {
        song_start(kSongCount);
        music_repeat_off();
        glyph_put_number(kMessageColumn, kMessageRow, std::uint16_t(n), 2, kWhite);
        switch (count_wait()) {
        case Count::kEscape:
            key_flush();
            return 0;
        case Count::kFalseStart:
            message_put("FLYING!          ");
            music_stop();
            song_start(kSongFailure);
            music_wait_end();
            music_stop();
            return 0;
        case Count::kOver:
            music_stop();
            break;
        }
    }
    return attempt_run();
}
