// The attempt up to the start signal: set-up, the starting click and the
// countdown with its false-start test.
#include "game/attempt.h"

#include <cstring>

#include "display/glyph.h"
#include "display/graphics.h"
#include "display/keyboard.h"
#include "display/mouse.h"
#include "display/system.h"
#include "game/layout.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "game/songs.h"
#include "music/music.h"
#include "records/tick_time.h"

namespace {

// Frame ticks per count of the countdown: one second.
constexpr std::uint16_t kCountTicks = kTicksPerSecond;

void setup() {
    frame_wait();
    playfield_draw();
    figure_astride_centre();
    std::memset(play.attempt_result, 0, sizeof play.attempt_result);
    message_put("READY!                    ");
    frame_wait();
    mouse_set_position(layout::kMouseStart.x, layout::kMouseStart.y);
    const layout::Range& range = layout::kMouseRange;
    mouse_set_range(range.x1, range.y1, range.x2, range.y2);
    ++play.attempts_ready;
    frame_wait();
}

enum class Count { kOver, kFalseStart, kEscape };

Count count_wait() {
    kit.frame_counter = 0;
    while (kit.frame_counter < kCountTicks) {
        if (escape_read()) return Count::kEscape;
        snapshot_take();
        if (play.input_snapshot.buttons != 0) return Count::kFalseStart;
        interrupt_wait();
    }
    return Count::kOver;
}

}  // namespace

int attempt() {
    setup();
    // The zone indicator follows the mouse while the player gets ready.
    if (!click_wait(Snapshot::kWithZone)) return 1;
    ++play.attempts_begun;
    play.attempt_end = AttemptEnd::kRunning;

    counters_put(0, 0);
    message_put("                          ");

    for (int n = 3; n >= 1; --n) {
        song_start(kSongCount);
        music_repeat_off();
        glyph_put_number(layout::kMessage.column, layout::kMessage.row, std::uint16_t(n), 2, kWhite);
        switch (count_wait()) {
        case Count::kEscape:
            play.attempt_end = AttemptEnd::kAbandoned;
            key_flush();
            return 0;
        case Count::kFalseStart:
            play.attempt_end = AttemptEnd::kFalseStart;
            message_put("FLYING!          ");
            music_stop();
            song_start(kSongFailure);
            music_wait_end();
            music_stop();
            return 0;
        case Count::kOver: music_stop(); break;
        }
    }
    // Nothing has looked at the tick that ended the countdown: the run's
    // first pass judges what the player held then, as the unpaced loop
    // judged it in its first passes.
    snapshot_take();
    return attempt_run();
}
