// The music player's cost: a three-voice song at tempo 240 (2000 timer ticks
// a second, the busiest the player gets) played for 60 s of machine time,
// with the beeper's changes drained every retrace as a host does. The wall
// time this takes, as a fraction of the 60 s played, is the share of the CPU
// the music needs. Target: under 0.1%.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/beeper.h"
#include "machine/clock.h"
#include "music/music.h"
#include "music/player.h"
#include "spread.h"
#include "support/folders.h"

namespace {

// Short notes in all three voices, so the reader and the beeper work hard.
const char* const kSong = "t240 o5 l16 cdefgab>c<bagfedc8. n1 e+f+g+a+ n0 c32d32e32f32 r16 c4\n"
                          ", o3 l8 c g c g < a > e < a > e f4 g4 c2\n"
                          ", o4 l16 egegegeg cececece a8 b8 > c4 < g4 c4\n";

constexpr double kPlayedSeconds = 60.0;
constexpr double kTarget = 0.001;

struct Run {
    double seconds = 0;
    std::uint64_t ticks = 0;
    std::size_t beeper_changes = 0;
};

// Plays 60 s of machine time; with `music` false only the retrace runs, the
// machine's own cost that the music does not add.
Run play(const std::string& path, bool music) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    if (music) {
        music_init(8192);
        if (music_load(path.c_str(), 0, 0) != 0) std::fprintf(stderr, "cannot load the song\n");
        music_select(1);
        music_start();
    }
    const machine::Clocks until = static_cast<machine::Clocks>(kPlayedSeconds * machine::timer_clock_hz());
    std::vector<machine::BeeperEvent> changes;
    Run run;
    const std::uint64_t retraces = machine::retraces();
    const auto begin = std::chrono::steady_clock::now();
    std::uint64_t seen = retraces;
    while (machine::now() < until) {
        machine::idle();
        if (machine::retraces() != seen) {
            seen = machine::retraces();
            machine::beeper_drain(changes);
            run.beeper_changes += changes.size();
            changes.clear();
        }
    }
    const auto end = std::chrono::steady_clock::now();
    run.seconds = std::chrono::duration<double>(end - begin).count();
    run.ticks = music::player.sequencer.ticks;
    if (music) music_term();
    return run;
}

}  // namespace

int main() {
    const test_support::TestFolder folder("bench-music-sequencer");
    folder.write("song.bgm", kSong);
    const std::string path = (folder / "song.bgm").string();
    // Each run plays the minute with and without the music, side by side;
    // the difference is the sequencer's own share.
    std::vector<double> shares;
    Run last;
    for (int i = 0; i < 7; ++i) {
        const Run m = play(path, true);
        const Run idle = play(path, false);
        shares.push_back(std::max(0.0, m.seconds - idle.seconds) / kPlayedSeconds * 100);
        last = m;
    }

    std::printf("music sequencer at tempo 240, three voices, %.0f s played: %llu timer ticks, "
                "%zu beeper changes, 7 runs\n",
                kPlayedSeconds, static_cast<unsigned long long>(last.ticks), last.beeper_changes);
    const bool ok = bench::figure_print("music sequencer at tempo 240, three voices, share of real time",
                                        bench::spread_of(shares), "%", bench::Goal::kBelow, kTarget * 100);
    return ok ? 0 : 1;
}
