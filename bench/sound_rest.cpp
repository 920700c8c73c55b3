// What a resting sound card costs the sound server, whatever the game does:
// the floor program showing a still picture under a private X server, with
// the window host's own card module on a PulseAudio null sink of our own:
// SDL's card playing silence, paused with SDL, held at its callback (the
// host's way of resting on SDL's card), the PulseAudio card playing silence
// and corked as the host corks it in a rest (the host's way on a PulseAudio
// server), or no card open at all. Each on a server that suspends an idle
// sink after five seconds, as Debian's does; the PulseAudio card's ways and
// no card also on a bare server that keeps it running. The sound server's
// CPU in % of one core over the same stretch as the game's "READY!" in
// bench_sdl_timing (from 4.5 s after the start, for 6 s), min / median /
// max.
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
    bool on_bare;                    // measured on the bare server too
};

const Way kWays[] = {{"SDL's, playing silence", {"--card", "sdl"}, false},
                     {"SDL's, paused with SDL", {"--card", "sdl", "--paused"}, false},
                     {"SDL's, held at its callback", {"--card", "sdl", "--held"}, false},
                     {"PulseAudio's, playing silence", {"--card", "pulse"}, true},
                     {"PulseAudio's, corked in a rest (the game's way)", {"--card", "pulse", "--held"}, true},
                     {"none open", {"--mute"}, true}};

struct Server {
    const char* name;
    IdleSink idle;
};
const Server kServers[] = {{"idle sink suspended (as Debian's)", IdleSink::kSuspended},
                           {"bare, idle sink kept running", IdleSink::kKept}};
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
    const pid_t xvfb = start_xvfb();
    if (xvfb < 0) {
        std::fprintf(stderr, "bench_sound_rest: cannot start Xvfb\n");
        fs::remove_all(folder);
        return 1;
    }
    // shares[server][way], for the ways measured on that server.
    std::vector<std::vector<std::vector<double>>> shares(std::size(kServers),
                                                         std::vector<std::vector<double>>(std::size(kWays)));
    for (std::size_t s = 0; s < std::size(kServers); ++s) {
        const fs::path own = folder / ("server-" + std::to_string(s));
        fs::create_directories(own);
        const pid_t pulse = start_pulseaudio(own, kServers[s].idle);
        if (pulse < 0) {
            std::fprintf(stderr, "bench_sound_rest: cannot start the sound server\n");
            server_stop(xvfb);
            fs::remove_all(folder);
            return 1;
        }
        for (int run = 0; run < runs; ++run)
            for (std::size_t w = 0; w < std::size(kWays); ++w) {
                if (kServers[s].idle == IdleSink::kKept && !kWays[w].on_bare) continue;
                std::fprintf(stderr, "bench_sound_rest: %s, run %d of %d, %s\n", kServers[s].name, run + 1, runs,
                             kWays[w].name);
                shares[s][w].push_back(sound_server_share(floor, kWays[w], pulse));
            }
        server_stop(pulse);
    }
    server_stop(xvfb);
    fs::remove_all(folder);
    std::printf("bench_sound_rest: %d runs each; the sound server's CPU in %% of one core while a still\n"
                "  picture is shown and the card rests\n",
                runs);
    for (std::size_t s = 0; s < std::size(kServers); ++s)
        for (std::size_t w = 0; w < std::size(kWays); ++w)
            if (!shares[s][w].empty())
                figure_print(std::string("floor, sound server ") + kServers[s].name + ", card " + kWays[w].name,
                             spread_of(shares[s][w]), "%", Goal::kNone, 0);
    return 0;
}
