// The game's shared state: the attempt result, the input snapshot and the
// zone, global for the whole run.
#pragma once

#include <cstdint>

// Split times at 5, 10, 15 and 20 crossings, then the four lap times, in
// frame ticks from the start signal; 0 where the attempt never got that far.
// Same order and meaning as the first eight record table entries.
constexpr int kAttemptFields = 8;
constexpr int kSplit = 0;
constexpr int kLap = 4;
extern std::uint16_t attempt_result[kAttemptFields];

struct InputSnapshot {
    std::int16_t x;
    std::int16_t y;
    std::uint16_t buttons;  // bit 0 left held, bit 1 right held
};
extern InputSnapshot input_snapshot;
// The zone 1..4 of the snapshot's x, as the zone indicator returned it.
extern int zone;

// Copies the mouse state into the snapshot (all three values of one tick).
void snapshot_copy();
// Copies the snapshot and redraws the zone indicator for it.
void snapshot_take();
// True when a key was waiting and it was ESC; any other key is dropped.
bool escape_read();
