/*
 * Runs the player on the emulated machine and turns the beeper's change log into tones. install()
 * comes first, since it boots the machine and sets up the song store; load() then passes a song
 * through a real file, and play_once() or run_steps() idles the machine while the sequencer
 * advances. drain() empties the log, so each change is handed out once.
 */
#include "music_fixture.h"

#include <atomic>

#include "support/folders.h"

namespace music_test {

Tone tone_at(const std::vector<machine::BeeperEvent>& log, machine::Clocks time) {
    Tone tone;
    for (const auto& event : log) {
        // The log must be in time order, as the first later event ends the search.
        if (event.time > time) break;
        switch (event.kind) {
        case machine::BeeperChange::kInit:
        case machine::BeeperChange::kCount: tone.count = event.count; break;
        case machine::BeeperChange::kOn: tone.on = true; break;
        case machine::BeeperChange::kOff: tone.on = false; break;
        }
    }
    return tone;
}

std::string write_file(const std::string& bytes) {
    // Numbers the files, so that two loads in one test do not overwrite each other.
    static std::atomic<int> serial{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info ? info->name() : "music") + "_" + std::to_string(serial++) + ".bgm";
    for (char& c : name) {
        // Names of parameterised tests hold a slash, which would be taken for a folder.
        if (c == '/') c = '_';
    }
    // One scratch folder for the test program, removed when it ends.
    static const test_support::TestFolder folder("music");
    folder.write(name, bytes);
    EXPECT_TRUE(folder.exists(name)) << name;
    return (folder / name).string();
}

void MusicTest::install(machine::TimerClock clock, std::int16_t size) {
    // A test may call this after SetUp has installed a player, so the old one goes before the
    // machine is booted again.
    music_term();
    machine::boot(clock, nullptr);
    ASSERT_EQ(music_init(size), 0);
}

int MusicTest::load(const std::string& text, std::int16_t tempo, std::int16_t echo) {
    const std::string path = write_file(text);
    return music_load(path.c_str(), tempo, echo);
}

void MusicTest::load_and_select(const std::string& text) {
    ASSERT_EQ(load(text), 0);
    ASSERT_EQ(music_select(1), 0);
}

std::vector<machine::BeeperEvent> MusicTest::drain() {
    std::vector<machine::BeeperEvent> log;
    machine::beeper_drain(log);
    return log;
}

MusicTest::Played MusicTest::play_once() {
    Played played;
    const std::uint64_t start_ticks = music::player.sequencer.ticks;
    EXPECT_EQ(music::player.sequencer.tick_phase, 0) << "the song must start at tick phase 0";
    EXPECT_EQ(music_start(), 0);
    music_repeat_off();
    // Drops the changes logged so far; tone_at() then starts from a closed gate and count 0.
    drain();
    // A song of 16 whole notes is far longer than any test song.
    for (int guard = 0; music::player.sequencer.playing != 0 && guard < 10'000'000; ++guard) {
        const std::uint64_t before = music::player.sequencer.ticks;
        machine::idle();
        // A step falls where the tick phase comes round to 0. The tick count must have moved too,
        // or an idle() without a tick would count the same step twice.
        if (music::player.sequencer.ticks != before && music::player.sequencer.tick_phase == 0)
            played.steps.push_back(machine::now());
    }
    EXPECT_EQ(music::player.sequencer.playing, 0) << "the song never ended";
    played.ticks = music::player.sequencer.ticks - start_ticks;
    played.log = drain();
    for (const machine::Clocks step : played.steps) played.slices.push_back(heard(tone_at(played.log, step)));
    return played;
}

void MusicTest::run_steps(int count) {
    for (int done = 0; done < count;) {
        const std::uint64_t before = music::player.sequencer.ticks;
        machine::idle();
        if (music::player.sequencer.ticks != before && music::player.sequencer.tick_phase == 0) ++done;
    }
}

}  // namespace music_test
