#include "game/results.h"

#include "display/glyph.h"
#include "game/indicators.h"
#include "game/layout.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "game/songs.h"
#include "music/music.h"
#include "records/record_file.h"
#include "records/record_table.h"

namespace {

using namespace layout;

enum class Outcome { kNoUpdate, kRecord, kBestLap };

std::uint16_t* const RS = records.record_table + kRecordSplit;
std::uint16_t* const RL = records.record_table + kRecordLap;
std::uint16_t* const B = records.record_table + kBestLap;
const std::uint16_t* const split = play.attempt_result + kSplit;
const std::uint16_t* const lap = play.attempt_result + kLap;

void best_lap_put(int i, std::uint16_t attribute) {
    if (i == 0) tick_time_put(split_column(0), kFirstBestLapRow, B[0], attribute);
    else tick_time_put(lap_column(i), kBestLapRow, B[i], attribute);
}

// The record block as the play screen shows it, in green.
void record_block_put() {
    for (int i = 0; i < 4; ++i) tick_time_put(split_column(i), kRecordRow, RS[i], kGreen);
    for (int i = 1; i < 4; ++i) {
        tick_time_put(lap_column(i), kRecordLapRow, RL[i], kGreen);
        best_lap_put(i, kGreen);
    }
    best_lap_put(0, kGreen);
    lap_display();
}

// A tie is no record.
Outcome record_test() {
    if (RS[3] != 0 && split[3] >= RS[3]) return Outcome::kNoUpdate;
    for (int i = 0; i < 4; ++i) {
        RS[i] = split[i];
        RL[i] = lap[i];
    }
    for (int i = 0; i < 4; ++i) tick_time_put(split_column(i), kRecordRow, RS[i], kYellow);
    for (int i = 1; i < 4; ++i) tick_time_put(lap_column(i), kRecordLapRow, RL[i], kYellow);
    return Outcome::kRecord;
}

// Each lap on its own, laps 2 to 4 first, then lap 1; a tie is no update.
void best_laps_test(Outcome& outcome) {
    static constexpr int kOrder[4] = {1, 2, 3, 0};
    for (int i : kOrder) {
        if (B[i] != 0 && (lap[i] == 0 || lap[i] >= B[i])) continue;
        if (outcome == Outcome::kNoUpdate) outcome = Outcome::kBestLap;
        B[i] = lap[i];
        best_lap_put(i, kYellow);
    }
}

void outcome_show(Outcome outcome) {
    switch (outcome) {
    case Outcome::kNoUpdate:
        song_start(kSongNoUpdate);
        message_put("CAN NOT UPDATE THE RECORD");
        break;
    case Outcome::kRecord:
        song_start(kSongRecord);
        message_put("YOU UPDATE THE RECORD!");
        lap_display();
        break;
    case Outcome::kBestLap:
        song_start(kSongBestLap);
        message_put("YOU UPDATE THE LAPTIME!");
        lap_display();
        break;
    }
    music_wait_end();
    music_stop();
}

void colours_restore() {
    for (int i = 0; i < 4; ++i) {
        tick_numbers_put(split_column(i), kSplitRow, 0, kCyan);
        tick_time_put(split_column(i), kRecordRow, RS[i], kGreen);
    }
    for (int i = 1; i < 4; ++i) {
        tick_numbers_put(lap_column(i), kLapRow, 0, kCyan);
        tick_time_put(lap_column(i), kRecordLapRow, RL[i], kGreen);
        best_lap_put(i, kGreen);
    }
    best_lap_put(0, kGreen);
}

}  // namespace

int results() {
    if (split[3] == 0) return 0;
    // Another copy of the game sharing the record file may have done better
    // meanwhile: this attempt is measured against that.
    if (record_file_refresh()) record_block_put();
    Outcome outcome = record_test();
    best_laps_test(outcome);
    // Saved at once: a record that was shown is never lost, whatever ends
    // the run from here.
    if (outcome != Outcome::kNoUpdate) record_file_write();
    outcome_show(outcome);
    // No zone indicator here: the strip keeps what the run left.
    if (!click_wait(Snapshot::kCopy)) return 1;
    colours_restore();
    return 0;
}
