// What a resting sound card costs the sound server, whatever the game does:
// the floor program showing a still picture under a private X server, with
// the window host's own card module on a PulseAudio null sink of our own:
// SDL's card playing silence, paused with SDL, held at its callback (the
// host's way of resting on SDL's card), the PulseAudio card playing silence
// and corked as the host corks it in a rest (the host's way on a PulseAudio
// server), or no card open at all. The sound server's CPU in % of one core,
// min / median / max.
//
//   bench_sound_rest [RUNS]     (default 5)
//
// Needs Xvfb and pulseaudio; prints nothing without them.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "spread.h"
#include "x_session.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

struct Way {
    const char* name;
    std::vector<std::string> flags;  // for the floor program
};

const Way kWays[] = {{"SDL's, playing silence", {"--card", "sdl"}},
                     {"SDL's, paused with SDL", {"--card", "sdl", "--paused"}},
                     {"SDL's, held at its callback", {"--card", "sdl", "--held"}},
                     {"PulseAudio's, playing silence", {"--card", "pulse"}},
                     {"PulseAudio's, corked in a rest (the game's way)", {"--card", "pulse", "--held"}},
                     {"none open", {"--mute"}}};
// The card settles for a few seconds after it opens (and the floor holds
// or pauses it after one): measured after that, for as long as a still
// picture is measured in bench_sdl_timing.
constexpr double kSettleS = 4.5;
constexpr double kMeasureS = 6.0;

double sound_server_share(const fs::path& floor, const Way& way, pid_t pulse) {
    std::vector<std::string> args{floor.string(), "--idle"};
    args.insert(args.end(), way.flags.begin(), way.flags.end());
    args.push_back(std::to_string(kSettleS + kMeasureS + 1.0));
    const pid_t pid = spawn(args, {});
    sleep_s(kSettleS);
    const long long wall0 = now_ns(), cpu0 = task_cpu_ns(pulse);
    sleep_s(kMeasureS);
    const double share = 100.0 * double(task_cpu_ns(pulse) - cpu0) / double(now_ns() - wall0);
    reap(pid);
    return share;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!installed("Xvfb") || !installed("pulseaudio")) {
        std::printf("bench_sound_rest: needs Xvfb and pulseaudio; nothing measured\n");
        return 0;
    }
    const fs::path folder = fs::temp_directory_path() / ("quindel-bench-rest-" + std::to_string(getpid()));
    fs::create_directories(folder / "home");
    setenv("HOME", (folder / "home").c_str(), 1);
    for (const char* xdg :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_PICTURES_DIR"})
        unsetenv(xdg);
    const fs::path floor = fs::path(QUINDEL_BINARY).parent_path() / "window_floor";
    const pid_t pulse = start_pulseaudio(folder);
    const pid_t xvfb = start_xvfb();
    if (pulse < 0 || xvfb < 0) {
        std::fprintf(stderr, "bench_sound_rest: cannot start the servers\n");
        server_stop(xvfb);
        server_stop(pulse);
        fs::remove_all(folder);
        return 1;
    }
    std::vector<std::vector<double>> shares(std::size(kWays));
    for (int run = 0; run < runs; ++run)
        for (std::size_t w = 0; w < std::size(kWays); ++w) {
            std::fprintf(stderr, "bench_sound_rest: run %d of %d, %s\n", run + 1, runs, kWays[w].name);
            shares[w].push_back(sound_server_share(floor, kWays[w], pulse));
        }
    server_stop(xvfb);
    server_stop(pulse);
    fs::remove_all(folder);
    std::printf("bench_sound_rest: %d runs each; the sound server's CPU in %% of one core while a still\n"
                "  picture is shown and the card rests\n",
                runs);
    for (std::size_t w = 0; w < std::size(kWays); ++w)
        figure_print(std::string("floor, sound server CPU, card ") + kWays[w].name, spread_of(shares[w]), "%",
                     Goal::kNone, 0);
    return 0;
}
