// The run of the attempt: from the start signal, one pass per frame tick
// judges the input snapshot against the step table, counts crossings and
// keeps the split and lap times, until 20 crossings or the time limit.
#include "display/glyph.h"
#include "display/graphics.h"
#include "display/keyboard.h"
#include "display/mouse.h"
#include "display/pattern.h"
#include "game/attempt.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "game/songs.h"
#include "game/step_table.h"
#include "music/music.h"

namespace {

constexpr std::uint16_t kTimeLimit = 3360;  // 60 seconds
constexpr std::uint16_t kCrossings = 20;
constexpr int kSplitRow = 15;
constexpr int kLapRow = 16;

struct Run {
    int state = 0;
    std::uint16_t gain = 0;
    std::uint16_t lost = 0;
    bool split_taken[3] = {false, false, false};  // at 5, 10, 15 crossings
};

void counters_put(const Run& run) {
    glyph_put_number(62, 10, run.gain, 2, kCyan);
    glyph_put_number(62, 11, run.lost, 5, kCyan);
}

// One step of the step table, if the snapshot makes it; true when it did.
bool step_judge(Run& run, bool& counted) {
    const StepRow& row = step_table[run.state];
    if (input_snapshot.buttons != row.buttons || zone != row.zone) return false;
    box_paint(row.erase_x1, 48, row.erase_x2, 175, kPlayfieldColour);
    pattern_put(row.left_x, kFigureY, row.left_pattern, kFigureScale);
    pattern_put(row.right_x, kFigureY, row.right_pattern, kFigureScale);
    if (row.counts) {
        ++run.gain;
        counted = true;
        line_markers_draw(row.line_colours[0], row.line_colours[1], row.line_colours[2]);
    }
    run.state = row.next;
    return true;
}

// Split i (0..2) taken at tick t, with its lap.
void split_take(Run& run, int i, std::uint16_t t) {
    attempt_result[kSplit + i] = t;
    attempt_result[kLap + i] = i == 0 ? t : std::uint16_t(t - attempt_result[kSplit + i - 1]);
    tick_numbers_put(18 + 17 * i, kSplitRow, t, kCyan);
    if (i > 0) tick_numbers_put(10 + 17 * i, kLapRow, attempt_result[kLap + i], kCyan);
    run.split_taken[i] = true;
}

void splits_check(Run& run, std::uint16_t t) {
    for (int i = 0; i < 3; ++i)
        if (run.gain >= 5 * (i + 1) && !run.split_taken[i]) split_take(run, i, t);
}

}  // namespace

int attempt_run() {
    song_start(kSongStart);
    music_repeat_off();
    line_markers_draw(kTargetLineColour, kLineColour, kLineColour);
    glyph_put_string(kMessageColumn, kMessageRow, "GO!", kWhite);

    kit.frame_counter = 0;
    Run run;
    std::uint16_t t = 0;
    while (kit.frame_counter < kTimeLimit && run.gain < kCrossings) {
        if (escape_read()) {
            key_flush();
            return 0;
        }
        t = kit.frame_counter;
        tick_time_put(18, kMessageRow, t, kGreen);
        counters_put(run);

        bool counted = false;
        const bool stepped = step_judge(run, counted);
        if (counted) splits_check(run, t);
        if (input_snapshot.buttons != 0 && !stepped) ++run.lost;

        // One pass per frame tick: the next snapshot is the next tick's.
        frame_wait();
        snapshot_take();
    }

    if (run.gain >= kCrossings) {
        glyph_put_number(62, 10, run.gain, 2, kCyan);
        attempt_result[kSplit + 3] = t;
        attempt_result[kLap + 3] = std::uint16_t(t - attempt_result[kSplit + 2]);
        tick_numbers_put(69, kSplitRow, t, kCyan);
        tick_numbers_put(61, kLapRow, attempt_result[kLap + 3], kCyan);
        return 0;
    }
    glyph_put_string(kMessageColumn, kMessageRow, "TIME UP!                       ", kWhite);
    song_start(kSongFailure);
    music_wait_end();
    music_stop();
    return 0;
}
