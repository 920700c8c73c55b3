// The sequencer: at every 20th tick of the music timer one voice takes its
// turn, and the three voices of the selected song share the single beeper.
// Plain functions on the sequencer state they are given.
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
    std::uint16_t song_start = 0;  // offset of the selected song's voice texts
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

// The current tempo becomes `tempo` and the tick count follows at once; the
// timer takes it at its next tick.
void tempo_set(Sequencer& sequencer, std::uint16_t tempo);
// Reads voice v's next event; a tempo command on the way becomes the tempo.
bool voice_read(Sequencer& sequencer, int v);
// Voices 0, 1, 2 in turn back at the start of the selected song, each with
// its first event read.
void voices_to_song_start(Sequencer& sequencer);

// One timer tick: the reload, and every 20th tick a sequencer step.
void sequencer_tick(Sequencer& sequencer);
void sequencer_step(Sequencer& sequencer);
// One voice's turn; true when it ends the song (the voices are then already
// back at its start).
bool voice_turn(Sequencer& sequencer, int k);

// The beeper count that sounds the voice's note on the current timer clock.
std::uint16_t voice_count(const Voice& voice);
void voice_sound(const Voice& voice);
void beeper_silence();
// The beeper's 2 kHz resting tone on the current timer clock.
std::uint16_t default_tone_count();

}  // namespace music
