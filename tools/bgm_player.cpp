// Renders one song of a music file to a WAV file through the music player and
// the emulated machine, exactly as the game would play it, and prints its
// length. For whoever writes songs: listen to the WAV, check the length.
//
//   bgm_player [--timer-clock 2.4576|1.9968] [--passes N] FILE SONG OUT.wav
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/beeper.h"
#include "machine/beeper_render.h"
#include "machine/clock.h"
#include "media/wav_file.h"
#include "music/music.h"
#include "music/player.h"

namespace {

const char* const kUsage = "usage: bgm_player [--timer-clock 2.4576|1.9968] [--passes N] FILE SONG OUT.wav\n"
                           "  renders song SONG (1..16) of the music file FILE to OUT.wav, N passes\n"
                           "  of it (default 1), and prints the length of one pass\n";

const char* load_error(int result) {
    switch (static_cast<MusicResult>(result)) {
    case MusicResult::kCannotOpen: return "cannot be opened";
    case MusicResult::kNoFirstNote: return "has no note or rest in voice 0 of its first song";
    case MusicResult::kNoRoom: return "holds a song too long for the voice buffers";
    case MusicResult::kTooManySongs: return "holds more than 16 songs";
    default: return "cannot be loaded";
    }
}

struct Options {
    machine::TimerClock clock = machine::TimerClock::k2_4576MHz;
    int passes = 1;
    const char* file = nullptr;
    int song = 0;
    const char* wav = nullptr;
};

bool parse(int argc, char** argv, Options& options) {
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--timer-clock" && i + 1 < argc) {
            const std::string value = argv[++i];
            if (value == "2.4576") options.clock = machine::TimerClock::k2_4576MHz;
            else if (value == "1.9968") options.clock = machine::TimerClock::k1_9968MHz;
            else return false;
        } else if (arg == "--passes" && i + 1 < argc) {
            options.passes = std::atoi(argv[++i]);
            if (options.passes < 1 || options.passes > 100) return false;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != 3) return false;
    options.file = positional[0];
    options.song = std::atoi(positional[1]);
    options.wav = positional[2];
    return options.song >= 1 && options.song <= 16;
}

// Installs the player on a freshly booted machine and selects the song.
// Returns false (with a message) if that fails.
bool prepare(const Options& options) {
    machine::boot(options.clock, nullptr);
    if (static_cast<MusicResult>(music_init(8192)) != MusicResult::kDone) {
        std::fprintf(stderr, "bgm_player: no memory for the song store\n");
        return false;
    }
    const int loaded = music_load(options.file, 0, 0);
    if (static_cast<MusicResult>(loaded) != MusicResult::kDone) {
        std::fprintf(stderr, "bgm_player: %s %s\n", options.file, load_error(loaded));
        return false;
    }
    if (static_cast<MusicResult>(music_select(static_cast<std::int16_t>(options.song))) != MusicResult::kDone) {
        std::fprintf(stderr, "bgm_player: %s holds no song %d\n", options.file, options.song);
        return false;
    }
    return true;
}

// The length of one pass in timer ticks. The song starts right after
// music_init, at tick phase 0, so the count is exact.
std::uint64_t measure_pass(const Options& options) {
    if (!prepare(options)) return 0;
    const std::uint64_t start = music::player.sequencer.ticks;
    music_start();
    music_wait_end();
    const std::uint64_t ticks = music::player.sequencer.ticks - start;
    music_term();
    return ticks;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::uint64_t pass_ticks = measure_pass(options);
    if (pass_ticks == 0) return 1;

    // Play it again for the recording: repeating, until the last pass ends.
    if (!prepare(options)) return 1;
    const std::uint64_t start = music::player.sequencer.ticks;
    const machine::Clocks start_time = machine::now();
    music_start();
    const std::uint64_t until = (options.passes - 1) * pass_ticks;
    while (music::player.sequencer.ticks - start < until) machine::idle();
    music_wait_end();
    const machine::Clocks end_time = machine::now();
    music_term();

    std::vector<machine::BeeperEvent> events;
    machine::beeper_drain(events);
    machine::BeeperRenderer renderer(machine::timer_clock_hz());
    for (const auto& event : events) renderer.push(event);
    std::vector<float> samples;
    renderer.render(end_time, samples);

    media::WavFile wav;
    if (!wav.open(options.wav, machine::kSampleRate) || !wav.write(samples.data(), samples.size()) ||
        !wav.close()) {
        std::fprintf(stderr, "bgm_player: cannot write %s\n", options.wav);
        return 1;
    }

    const double hz = machine::timer_clock_hz();
    // One pass from its start; with several, the time of all of them.
    const double seconds = (end_time - start_time) / hz / options.passes;
    std::printf("song %d: %llu ticks, %.3f s per pass (%d pass%s, %.3f s written)\n", options.song,
                static_cast<unsigned long long>(pass_ticks), seconds, options.passes,
                options.passes == 1 ? "" : "es", static_cast<double>(samples.size()) / machine::kSampleRate);
    return 0;
}
