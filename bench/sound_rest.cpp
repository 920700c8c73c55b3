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
// Then, on the bare server, the PulseAudio card's buffer for its rests: the
// game's and two shorter ones. For each, the server's CPU while the card is
// corked, and how late the server starts again when the card is let go
// after a rest of about a second, as around the beeper's rests in play (the
// sink rendered silence ahead while it rested, and takes back only as much
// as its new latency): the latest start of each run, and the least peak of
// the sound's delay that start leaves any program that makes its sound a
// retrace at a time, as the game does (the start, a retrace, and the card's
// buffer, as bench_sdl_timing counts the delay).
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

#include "host/sdl/sound_card.h"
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

// The rest buffers weighed, the game's first.
const double kRestBuffers[] = {host::sdl::kPulseRestBufferS, 0.07, 0.05};
// Let go every second or so, for half a second, for this long: a dozen
// starts.
constexpr double kStartsS = 20.0;
constexpr double kRetraceMs = 17.723;
constexpr double kCardBufferMs = 512 / 48.0;

double sound_server_share(const fs::path& floor, const std::vector<std::string>& flags, pid_t pulse) {
    std::vector<std::string> args{floor.string(), "--idle"};
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back(std::to_string(kSettleS + kMeasureS + 1.0));
    const pid_t pid = spawn(args, {});
    sleep_s(kSettleS);
    const long long wall0 = now_ns(), cpu0 = task_cpu_ns(pulse);
    sleep_s(kMeasureS);
    const double share = 100.0 * double(task_cpu_ns(pulse) - cpu0) / double(now_ns() - wall0);
    reap(pid);
    return share;
}

// The latest of the server's starts in one run, in ms; NaN if none.
double latest_start(const fs::path& floor, double rest_buffer, const fs::path& folder) {
    const fs::path starts = folder / "starts.txt";
    const pid_t pid = spawn({floor.string(), "--idle", "--rest-buffer", std::to_string(rest_buffer),
                             "--resume-every", "1", "--starts", starts.string(), std::to_string(kStartsS)},
                            {});
    reap(pid);
    double latest = NAN;
    std::FILE* f = std::fopen(starts.c_str(), "r");
    for (double ms = 0; f && std::fscanf(f, "%lf", &ms) == 1;)
        latest = std::isnan(latest) ? ms : std::max(latest, ms);
    if (f) std::fclose(f);
    fs::remove(starts);
    return latest;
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
    // For each rest buffer: the server's CPU while corked, and its latest
    // start of each run.
    std::vector<std::vector<double>> corked(std::size(kRestBuffers)), starts(std::size(kRestBuffers));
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
                shares[s][w].push_back(sound_server_share(floor, kWays[w].flags, pulse));
            }
        if (kServers[s].idle == IdleSink::kKept)
            for (int run = 0; run < runs; ++run)
                for (std::size_t b = 0; b < std::size(kRestBuffers); ++b) {
                    const std::string buffer = std::to_string(kRestBuffers[b]);
                    std::fprintf(stderr, "bench_sound_rest: %s, run %d of %d, rest buffer %s s\n", kServers[s].name,
                                 run + 1, runs, buffer.c_str());
                    corked[b].push_back(
                        sound_server_share(floor, {"--card", "pulse", "--held", "--rest-buffer", buffer}, pulse));
                    starts[b].push_back(latest_start(floor, kRestBuffers[b], own));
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
    for (std::size_t b = 0; b < std::size(kRestBuffers); ++b) {
        char name[96];
        std::snprintf(name, sizeof name, "floor, bare server, PulseAudio card, rest buffer %.2f s%s",
                      kRestBuffers[b], b == 0 ? " (the game's)" : "");
        figure_print(std::string(name) + ": sound server CPU corked", spread_of(corked[b]), "%", Goal::kNone, 0);
        figure_print(std::string(name) + ": its start when let go, latest", spread_of(starts[b]), "ms", Goal::kNone,
                     0);
        std::vector<double> least_peak;
        for (const double ms : starts[b]) least_peak.push_back(ms + kRetraceMs + kCardBufferMs);
        figure_print(std::string(name) + ": least sound delay peak it leaves", spread_of(least_peak), "ms",
                     Goal::kNone, 0);
    }
    return 0;
}
