// Shared set-up of the music tests: a freshly booted machine (no host) with
// the player installed, song files written to a scratch folder, and the
// beeper's change log read back as "what sounds when".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/beeper.h"
#include "machine/clock.h"
#include "music/music.h"
#include "music/music_file.h"
#include "music/player.h"
#include "music/sequencer.h"

namespace music_test {

// What the speaker does at one moment: the count written last, and the gate.
struct Tone {
    bool on = false;
    std::uint16_t count = 0;
};

// Shorthand for tables: the sounding count, or 0 when the gate is off.
inline std::uint16_t heard(const Tone& tone) { return tone.on ? tone.count : 0; }

// The tone after every change stamped at or before `time`.
Tone tone_at(const std::vector<machine::BeeperEvent>& log, machine::Clocks time);

// Writes `bytes` to a new file in the test's scratch folder; returns its path.
std::string write_file(const std::string& bytes);

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override { install(machine::TimerClock::k2_4576MHz); }
    void TearDown() override {
        music_term();
        music::echo_writer_set(nullptr);
    }

    // Boots the machine on `clock` and installs the player afresh.
    void install(machine::TimerClock clock, std::int16_t size = 8192);
    // Loads `text` as a music file.
    int load(const std::string& text, std::int16_t tempo = 0, std::int16_t echo = 0);
    // Loads one song and selects it.
    void load_and_select(const std::string& text);
    // Changes on the beeper since the last call.
    std::vector<machine::BeeperEvent> drain();

    // Starts the selected song once (no repeat) and lets it finish. Returns
    // what the speaker did in each 20-tick slice, from the first step to the
    // step that ended the song, sampled at every step, and the song's length
    // in timer ticks from the start (which comes at tick phase 0).
    struct Played {
        std::vector<std::uint16_t> slices;
        std::uint64_t ticks = 0;
        std::vector<machine::BeeperEvent> log;
        std::vector<machine::Clocks> steps;  // when each slice began
    };
    Played play_once();
    // Idles until `count` more sequencer steps have run.
    void run_steps(int count);
};

}  // namespace music_test
