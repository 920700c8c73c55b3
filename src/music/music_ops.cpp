// The music operations. The playing flag guards everything the timer
// interrupt touches: it is cleared before the voices or the beeper change and
// set last, once a song is ready.
#include "music/music.h"

#include "machine/clock.h"
#include "music/machine_calls.h"
#include "music/music_file.h"
#include "music/sequencer.h"

using namespace music;

namespace {

bool initialised = false;

}  // namespace

int music_init(std::int16_t size) {
    if (initialised) return 0;
    const int store_size = size > 0 ? size : kDefaultStoreSize;
    if (!song_store_take(store_size)) return 3;

    sequencer.repeat = 1;
    sequencer.playing = 0;
    sequencer.selected = 0;
    sequencer.turn = 0;
    sequencer.ended = 0;
    sequencer.tick_phase = 0;
    sequencer.ticks = 0;
    song_store_clear();
    sequencer.clock_constant =
        timer_clock_query() == machine::TimerClock::k1_9968MHz ? 1996 : 2458;
    sequencer.tempo_product = 120u * sequencer.clock_constant;
    tempo_set(120);
    for (int v = 0; v < kVoices; ++v) {
        sequencer.voice[v] = Voice{};
        sequencer.voice[v].base = song_store.buffer[v].get();
        voice_reset(sequencer.voice[v]);
    }

    tick_hook(tick_handler, sequencer.tick_count);
    beeper_init(default_tone_count());
    initialised = true;
    return 0;
}

int music_select(std::int16_t song) {
    if (song < 1 || song > song_store.song_count) return 5;
    sequencer.playing = 0;
    beeper_silence();
    sequencer.selected = static_cast<std::uint16_t>(song);
    tempo_set(song_store.song_tempo[song - 1]);
    sequencer.ended = 0;
    for (Voice& voice : sequencer.voice) {
        voice_reset(voice);
        event_read(voice);
    }
    return 0;
}

int music_start() {
    if (music_select(static_cast<std::int16_t>(sequencer.selected)) == 5) return 5;
    sequencer.repeat = 1;
    sequencer.playing = 1;
    return 0;
}

void music_repeat_off() { sequencer.repeat = 0; }

int music_wait_end() {
    if (sequencer.playing == 0) return 6;
    const std::uint16_t kept = sequencer.repeat;
    sequencer.repeat = 0;
    // The timer interrupt clears the flag; the flag is a global that idle()
    // may change, so it is read afresh on every pass.
    while (sequencer.playing != 0) machine::idle();
    sequencer.repeat = kept;
    return 0;
}

int music_stop() {
    if (sequencer.playing != 1) return 6;
    sequencer.playing = 0;
    beeper_silence();
    return 0;
}

void music_term() {
    if (initialised) {
        music_stop();
        tick_unhook();
    }
    song_store_release();
    sequencer.selected = 0;
    for (Voice& voice : sequencer.voice) voice = Voice{};
    initialised = false;
}
