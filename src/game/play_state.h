// The play state: the attempt result, the input snapshot and the zone, kept
// for the whole run, and the input helpers that fill it.
#pragma once

#include <cstdint>

// Split times at 5, 10, 15 and 20 crossings, then the four lap times, in
// frame ticks from the start signal; 0 where the attempt never got that far.
// Same order and meaning as the first eight record table entries.
constexpr int kAttemptFields = 8;
constexpr int kSplit = 0;
constexpr int kLap = 4;

struct InputSnapshot {
    std::int16_t x;
    std::int16_t y;
    std::uint16_t buttons;  // bit 0 left held, bit 1 right held
};

// How the attempt last begun ended; kRunning while it runs.
enum class AttemptEnd : std::uint8_t { kRunning, kComplete, kFalseStart, kTimeUp, kAbandoned };

struct PlayState {
    std::uint16_t attempt_result[kAttemptFields] = {};
    // Counted for whoever records or checks a run: attempts set up at
    // READY! (the player placed), attempts begun (the starting click took
    // them into the countdown), and how the last one begun ended.
    std::uint32_t attempts_ready = 0;
    std::uint32_t attempts_begun = 0;
    AttemptEnd attempt_end = AttemptEnd::kRunning;
    InputSnapshot input_snapshot = {0, 0, 0};
    // The zone 1..4 of the snapshot's x, as the zone indicator returned it;
    // zone 3 holds the player's start position.
    int zone = 3;
};

extern PlayState play;

// As a freshly loaded program finds it: no result, the player at rest.
void play_state_reset();

// Copies the mouse state into the snapshot (all three values of one tick).
void snapshot_copy();
// Copies the snapshot and redraws the zone indicator for it.
void snapshot_take();
// True when a key was waiting and it was ESC; any other key is dropped.
bool escape_read();

enum class Snapshot { kCopy, kWithZone };
// Waits for a click: a press of any button and its release, a fresh
// snapshot at every interrupt (with the zone indicator following the mouse
// for kWithZone). False when ESC was read before a button went down.
bool click_wait(Snapshot snapshot);
