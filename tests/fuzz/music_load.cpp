// music_load on any bytes, then every stored song played for a share of a
// few thousand sequencer steps: the loader's results, the song store's
// bounds and the beeper stream's time order must hold whatever the file says.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "machine/beeper.h"
#include "machine/clock.h"
#include "music/music.h"
#include "music/music_file.h"
#include "music/player.h"
#include "music/sequencer.h"

namespace {

// music_load answers 0..4.
bool load_result_known(int result) {
    return result >= int(MusicResult::kDone) && result <= int(MusicResult::kTooManySongs);
}

constexpr std::int16_t kStoreSize = 8192;
constexpr int kStepsInAll = 3000;
constexpr int kStepsPerSongAtLeast = 150;

void echo_nowhere(const char*) {}

std::vector<machine::BeeperEvent> beeper_events;
machine::Clocks last_beeper_time = 0;

void beeper_check() {
    beeper_events.clear();
    machine::beeper_drain(beeper_events);
    for (const auto& event : beeper_events) {
        if (event.time < last_beeper_time) fuzz::fail("beeper changes out of time order");
        last_beeper_time = event.time;
    }
}

void store_check() {
    const auto& store = music::player.store;
    if (store.song_count > music::kMaxSongs) fuzz::fail("more than 16 songs stored");
    if (store.used > store.size) fuzz::fail("the store uses more than its buffers");
    for (int n = 0; n < store.song_count; ++n)
        if (store.song_offset[n] >= store.size) fuzz::fail("a song starts beyond the buffers");
}

void play(int song, int steps) {
    if (MusicResult(music_select(std::int16_t(song))) != MusicResult::kDone)
        fuzz::fail("a stored song cannot be selected");
    if (MusicResult(music_start()) != MusicResult::kDone) fuzz::fail("a selected song cannot be started");
    const music::Sequencer& sequencer = music::player.sequencer;
    const std::uint64_t end = sequencer.ticks + std::uint64_t(steps) * music::kTicksPerStep;
    // The timer runs while the player is installed; the cap only guards
    // against a timer that stopped.
    for (int idles = 0; sequencer.ticks < end && idles < 4 * steps * music::kTicksPerStep; ++idles) {
        machine::idle();
        if ((idles & 1023) == 0) beeper_check();
    }
    music_stop();
    beeper_check();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    const char* name = file.hold(data, size);

    // Both timer clocks, chosen by the input so a crash replays the same way.
    machine::boot(size % 2 ? machine::TimerClock::k1_9968MHz : machine::TimerClock::k2_4576MHz, nullptr);
    last_beeper_time = 0;
    music::echo_writer_set(echo_nowhere);

    if (MusicResult(music_init(kStoreSize)) != MusicResult::kDone) fuzz::fail("music_init failed");
    if (!load_result_known(music_load(name, 0, 0))) fuzz::fail("unknown music_load result");
    store_check();

    const int songs = music::player.store.song_count;
    if (songs > 0) {
        int steps = kStepsInAll / songs;
        if (steps < kStepsPerSongAtLeast) steps = kStepsPerSongAtLeast;
        for (int song = 1; song <= songs; ++song) play(song, steps);
    }
    if (MusicResult(music_select(std::int16_t(songs + 1))) != MusicResult::kNoSuchSong)
        fuzz::fail("a missing song was selected");

    // Loading appends: a second load, with a starting tempo and echo on,
    // stops at 16 songs in all.
    if (!load_result_known(music_load(name, 150, 1))) fuzz::fail("unknown music_load result");
    store_check();

    music_term();
    beeper_check();
    return 0;
}
