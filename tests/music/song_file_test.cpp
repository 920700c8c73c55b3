// The game's own music file, as built beside the executable: it loads, holds
// a song for every moment of the game, and each song keeps to its time.
#include <algorithm>

#include "music_fixture.h"

namespace music_test {
namespace {

struct SongLength {
    int song;
    double min_seconds, max_seconds;
};

void PrintTo(const SongLength& s, std::ostream* os) { *os << "song " << s.song; }

class GameSongs : public MusicTest, public ::testing::WithParamInterface<SongLength> {};

TEST_P(GameSongs, LastAsLongAsTheirMomentAllows) {
    const std::string path = std::string(QUINDEL_BUILD_DIR) + "/quindel.BGM";
    for (auto clock : {machine::TimerClock::k2_4576MHz, machine::TimerClock::k1_9968MHz}) {
        install(clock);
        ASSERT_EQ(music_load(path.c_str(), 0, 0), 0) << path;
        EXPECT_GE(music::player.store.song_count, 7);
        ASSERT_EQ(music_select(static_cast<std::int16_t>(GetParam().song)), 0);
        const machine::Clocks start = machine::now();
        const Played played = play_once();
        const double seconds = double(machine::now() - start) / machine::timer_clock_hz();
        EXPECT_GE(seconds, GetParam().min_seconds);
        EXPECT_LE(seconds, GetParam().max_seconds);
        // Every song sounds: some slice holds an audible tone (below 20 kHz).
        const std::uint32_t audible = machine::timer_clock_hz() / 20'000;
        EXPECT_TRUE(std::any_of(played.slices.begin(), played.slices.end(),
                                [&](std::uint16_t count) { return count > audible; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, GameSongs,
                         ::testing::Values(SongLength{1, 10.0, 20.0},  // opening, repeating
                                           SongLength{2, 0.05, 0.5},   // one count: 56 ticks
                                           SongLength{3, 0.2, 1.5},    // start signal
                                           SongLength{4, 0.5, 3.0},    // false start, time up
                                           SongLength{5, 0.5, 4.0},    // results
                                           SongLength{6, 0.5, 4.0}, SongLength{7, 0.5, 4.0}));

}  // namespace
}  // namespace music_test
