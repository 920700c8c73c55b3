// The music operations. The playing flag guards everything the timer
// interrupt touches: it is cleared before the voices or the beeper change and
// set last, once a song is ready.
#include "music/music.h"

#include "music/machine_calls.h"
#include "music/music_file.h"
#include "music/player.h"
#include "music/sequencer.h"

using namespace music;

namespace {

int answer(MusicResult result) { return static_cast<int>(result); }

// The music timer's interrupt routine.
void tick_handler() { sequencer_tick(player.sequencer); }

}  // namespace

int music_init(std::int16_t size) {
    if (player.initialised) return answer(MusicResult::kDone);
    const int store_size = size > 0 ? size : kDefaultStoreSize;
    if (!song_store_take(player.store, store_size)) return answer(MusicResult::kNoRoom);
    song_store_clear(player.store);

    Sequencer& sequencer = player.sequencer;
    sequencer = Sequencer{};
    sequencer.clock_constant = timer_clock_query() == TimerClock::k1_9968MHz ? 1996 : 2458;
    sequencer.tempo_product = 120u * sequencer.clock_constant;
    tempo_set(sequencer, 120);
    for (int v = 0; v < kVoices; ++v) {
        sequencer.voice[v].base = player.store.buffer[v].get();
        voice_reset(sequencer.voice[v], 0);
    }

    tick_hook(tick_handler, sequencer.tick_count);
    beeper_init(default_tone_count());
    player.initialised = true;
    return answer(MusicResult::kDone);
}

// Called while no song plays: the format test leaves the voices at the
// selected song, first events read.
int music_load(const char* name, std::int16_t tempo, std::int16_t echo) {
    Sequencer& sequencer = player.sequencer;
    const FileLoad load = music_file_load(player.store, name, tempo, echo == 1 ? player.echo_writer : nullptr,
                                          sequencer.selected);
    if (load.checked) {
        for (int v = 0; v < kVoices; ++v) sequencer.voice[v] = load.voice[v];
    }
    if (load.tempo != 0) tempo_set(sequencer, load.tempo);
    return answer(load.result);
}

int music_select(std::int16_t song) {
    const SongStore& store = player.store;
    Sequencer& sequencer = player.sequencer;
    if (song < 1 || song > store.song_count) return answer(MusicResult::kNoSuchSong);
    sequencer.playing = 0;
    beeper_silence();
    sequencer.selected = static_cast<std::uint16_t>(song);
    sequencer.song_start = song_offset(store, song);
    tempo_set(sequencer, store.song_tempo[song - 1]);
    sequencer.ended = 0;
    voices_to_song_start(sequencer);
    return answer(MusicResult::kDone);
}

int music_start() {
    Sequencer& sequencer = player.sequencer;
    if (music_select(static_cast<std::int16_t>(sequencer.selected)) != answer(MusicResult::kDone))
        return answer(MusicResult::kNoSuchSong);
    sequencer.repeat = 1;
    sequencer.playing = 1;
    return answer(MusicResult::kDone);
}

void music_repeat_off() { player.sequencer.repeat = 0; }

int music_wait_end() {
    Sequencer& sequencer = player.sequencer;
    if (sequencer.playing == 0) return answer(MusicResult::kNotPlaying);
    const std::uint16_t kept = sequencer.repeat;
    sequencer.repeat = 0;
    // The timer interrupt clears the flag while the machine halts, so it is
    // read afresh on every pass.
    while (sequencer.playing != 0) interrupt_wait();
    sequencer.repeat = kept;
    return answer(MusicResult::kDone);
}

int music_stop() {
    Sequencer& sequencer = player.sequencer;
    if (sequencer.playing != 1) return answer(MusicResult::kNotPlaying);
    sequencer.playing = 0;
    beeper_silence();
    return answer(MusicResult::kDone);
}

void music_term() {
    if (player.initialised) {
        music_stop();
        tick_unhook();
    }
    player_reset();
}
