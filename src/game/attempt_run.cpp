// The run of the attempt: from the start signal, one pass per frame tick
// judges the input snapshot against the step table, counts crossings and
// keeps the split and lap times, until 20 crossings or the time limit.
#include "display/glyph.h"
#include "display/graphics.h"
#include "display/keyboard.h"
#include "display/mouse.h"
#include "game/attempt.h"
#include "game/layout.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "game/songs.h"
#include "game/step_table.h"
#include "music/music.h"
#include "records/tick_time.h"

namespace {

constexpr std::uint16_t kTimeLimit = 60 * kTicksPerSecond;  // 3360
constexpr std::uint16_t kCrossings = 20;
constexpr int kCrossingsPerSplit = 5;
constexpr int kSplits = kCrossings / kCrossingsPerSplit;

struct Run {
    int state = 0;
    std::uint16_t gain = 0;
    std::uint16_t lost = 0;
    bool split_taken[kSplits] = {false, false, false, false};
};

// One step of the step table, if the snapshot makes it; true when it did.
bool step_judge(Run& run, bool& counted) {
    const StepRow& row = step_table[run.state];
    if (play.input_snapshot.buttons != row.buttons || play.zone != row.zone) return false;
    box_paint(row.erase_x1, layout::kField.y1, row.erase_x2, layout::kField.y2, kPlayfieldColour);
    figure_half_put(row.left_x, row.left_pattern);
    figure_half_put(row.right_x, row.right_pattern);
    if (row.counts) {
        ++run.gain;
        counted = true;
        line_markers_draw(row.line_colours[0], row.line_colours[1], row.line_colours[2]);
    }
    run.state = row.next;
    return true;
}

// Split i (0..3) taken at tick t, with its lap.
void split_take(Run& run, int i, std::uint16_t t) {
    std::uint16_t* const result = play.attempt_result;
    result[kSplit + i] = t;
    result[kLap + i] = i == 0 ? t : std::uint16_t(t - result[kSplit + i - 1]);
    tick_numbers_put(layout::split_column(i), layout::kSplitRow, t, kCyan);
    if (i > 0) tick_numbers_put(layout::lap_column(i), layout::kLapRow, result[kLap + i], kCyan);
    run.split_taken[i] = true;
}

// The splits at 5, 10 and 15 crossings; the 20th ends the run.
void splits_check(Run& run, std::uint16_t t) {
    for (int i = 0; i < kSplits - 1; ++i)
        if (run.gain >= kCrossingsPerSplit * (i + 1) && !run.split_taken[i]) split_take(run, i, t);
}

}  // namespace

int attempt_run() {
    song_start(kSongStart);
    music_repeat_off();
    line_markers_draw(kTargetLineColour, kLineColour, kLineColour);
    message_put("GO!");

    kit.frame_counter = 0;
    Run run;
    std::uint16_t t = 0;
    while (kit.frame_counter < kTimeLimit && run.gain < kCrossings) {
        if (escape_read()) {
            play.attempt_end = AttemptEnd::kAbandoned;
            key_flush();
            return 0;
        }
        t = kit.frame_counter;
        tick_time_put(layout::kClock.column, layout::kClock.row, t, kGreen);
        counters_put(run.gain, run.lost);

        bool counted = false;
        const bool stepped = step_judge(run, counted);
        if (counted) splits_check(run, t);
        if (play.input_snapshot.buttons != 0 && !stepped) ++run.lost;

        // One pass per frame tick: the next snapshot is the next tick's.
        frame_wait();
        snapshot_take();
    }

    if (run.gain >= kCrossings) {
        gain_put(run.gain);
        split_take(run, kSplits - 1, t);
        play.attempt_end = AttemptEnd::kComplete;
        return 0;
    }
    play.attempt_end = AttemptEnd::kTimeUp;
    message_put("TIME UP!                       ");
    song_start(kSongFailure);
    music_wait_end();
    music_stop();
    return 0;
}
