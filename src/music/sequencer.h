// The sequencer: the music timer's handler plays the three voices of the
// selected song on the single beeper, one voice turn every 20 timer ticks.
#pragma once

#include <cstdint>

#include "music/music_file.h"

namespace music {

constexpr int kTicksPerStep = 20;

// State shared by the timer interrupt and the music operations.
struct Sequencer {
    std::uint16_t playing = 0;
    std::uint16_t repeat = 1;
    std::uint16_t selected = 0;
    std::uint16_t tempo = 120;
    std::uint16_t clock_constant = 2458;
    std::uint32_t tempo_product = 120 * 2458;
    std::uint16_t tick_count = 2458;
    std::uint16_t tick_phase = 0;
    std::uint16_t turn = 0;
    std::uint16_t ended = 0;  // bit v: voice v's text is exhausted
    Voice voice[kVoices];
    std::uint64_t ticks = 0;  // timer ticks since the player was installed
};

extern Sequencer sequencer;

// The current tempo becomes `tempo` and the tick count follows at once; the
// timer takes it at its next tick.
void tempo_set(std::uint16_t tempo);

void tick_handler();
void sequencer_step();
// One voice's turn; true when it ends the song (the voices are then already
// back at its start).
bool voice_turn(int k);
// The beeper count that sounds the voice's note on the current timer clock.
std::uint16_t voice_count(const Voice& voice);
void voice_sound(const Voice& voice);
void beeper_silence();
// The beeper's 2 kHz resting tone on the current timer clock.
std::uint16_t default_tone_count();

}  // namespace music
