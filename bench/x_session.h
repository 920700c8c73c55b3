// What the window benchmarks share: a private X server and sound server,
// the game started and ended as a player's process, and the timing log the
// window host writes on request (--timing-log).
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

inline long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

inline void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// The private X server the programs started here open (":N").
inline std::string display;

inline pid_t spawn(const std::vector<std::string>& args, const fs::path& folder, bool quiet) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
        if (quiet) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

inline int run(const std::vector<std::string>& args) {
    const pid_t pid = spawn(args, {}, true);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool installed(const char* program) {
    return run({"sh", "-c", std::string("command -v ") + program + " >/dev/null"}) == 0;
}

// A PulseAudio server of our own with one null sink; -1 if none started.
inline pid_t start_pulseaudio(const fs::path& folder) {
    const std::string socket = (folder / "pulse-native").string();
    const pid_t pid = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                             "-L", "module-null-sink sink_name=bench rate=48000", "-L",
                             "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                            folder, true);
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) sleep_s(0.05);
    if (!fs::exists(socket)) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    return pid;
}

inline pid_t start_xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", std::to_string(fds[1]).c_str(), "-screen", "0", "1600x1200x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char buf[16];
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10'000) > 0) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return -1;
    display = ":" + std::to_string(std::atoi(number.c_str()));
    return pid;
}

// Ends a server started here (nothing for -1).
inline void server_stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The game as a player has it, copied into `folder`: the program, its
// window module and its data files from beside `program`.
inline void game_copy(const fs::path& program, const fs::path& folder) {
    fs::copy_file(program, folder / "quindel");
    for (const char* data : {"quindel-window.so", "quindel.FNT", "quindel.C32", "quindel.BGM"})
        if (fs::exists(program.parent_path() / data)) fs::copy_file(program.parent_path() / data, folder / data);
}

// Waits for a child and returns its peak memory in MB.
inline double reap(pid_t pid) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct Row {
    long long retrace, virt, due, wall;
    int presented;
    long long cpu;
    unsigned long long written, consumed, starved, dropped, padded, resyncs;
    long long woke;
};

struct TimingLog {
    std::vector<Row> rows;
    std::vector<std::pair<long long, long long>> inputs;  // retrace, wall of the press
    long long window_open = 0;
    int device_frames = 0;
};

inline TimingLog log_read(const fs::path& path) {
    TimingLog log;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "window-open") words >> log.window_open;
        if (word == "audio-device") words >> log.device_frames;
        if (word == "input") {
            long long retrace = 0, wall = 0;
            words >> retrace >> wall;
            log.inputs.push_back({retrace, wall});
        }
        if (word != "retrace") continue;
        Row r{};
        words >> r.retrace >> r.virt >> r.due >> r.wall >> r.presented >> r.cpu >> r.written >> r.consumed >>
            r.starved >> r.dropped >> r.padded >> r.resyncs >> r.woke;
        log.rows.push_back(r);
    }
    return log;
}

// The first row from which the sound is steady: 5 s after the card took its
// fourth buffer. Before that come the window opening, the sound card
// starting (a sound server may take its first buffer and then nothing for a
// second or two) and the rate matching settling. rows.size() if never.
inline std::size_t steady_from(const TimingLog& log) {
    const auto& rows = log.rows;
    std::size_t playing = 0;
    while (playing < rows.size() &&
           !(log.device_frames > 0 && rows[playing].consumed >= 4ull * unsigned(log.device_frames)))
        ++playing;
    const long long steady = (playing < rows.size() ? rows[playing].wall : rows.empty() ? 0 : rows[0].wall) +
                             5'000'000'000;
    std::size_t from = 0;
    while (from < rows.size() && rows[from].wall <= steady) ++from;
    return from;
}

// The sound's delay over rows [from, to): what is queued plus the card's own
// buffer, in ms. The log gives the queue at its low point, just before a
// retrace's sound is added; between two such points it falls evenly from
// the high point (low + the sound added) to the next low point, so it is
// sampled at eight even steps across each retrace.
inline std::vector<double> sound_delay_ms(const TimingLog& log, std::size_t from, std::size_t to) {
    const double device_ms = log.device_frames / 48.0;
    std::vector<double> depth_ms;
    for (std::size_t i = from; i + 1 < to; ++i) {
        const Row& r = log.rows[i];
        const Row& next = log.rows[i + 1];
        const double low_next = double(next.written - next.consumed) / 48.0;
        const double high = double(next.written - r.consumed) / 48.0;
        for (int k = 0; k < 8; ++k) depth_ms.push_back(device_ms + high + (low_next - high) * (k + 0.5) / 8);
    }
    return depth_ms;
}

}  // namespace bench
