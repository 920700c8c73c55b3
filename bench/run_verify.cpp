// Runs as players make them, and their check: sessions of one attempt of 20
// crossings played headless with a player's kind of mouse (the motion of
// each step spread over several retraces, shaking a little, the buttons
// held a few retraces), the record run each kept beside its record file
// measured as text and as the page's share link carries it (raw deflate,
// base64url), and `quindel --verify` of each timed as a whole process: its
// CPU time, and the machine time it replayed in that CPU time, for the whole
// process and for the replay alone (beside a run with no input, whose CPU
// time is the program's start and end).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "spread.h"
#include "support/folders.h"
#include "support/walk.h"

namespace fs = std::filesystem;
using bench::Goal;
using bench::spread_of;

namespace {

constexpr int kPlayers = 7;
constexpr int kVerifies = 5;  // of each run

// One attempt as a player plays it, about `seconds` long. At the default
// sensitivity a count is a pixel; the hand shakes a little, and each step's
// motion ends on the walk's x.
std::string player_session(std::mt19937& random, double seconds) {
    std::uniform_int_distribution<int> jitter(-2, 2);
    const auto move = [](int dx, int dy) {
        return "move " + std::to_string(dx) + " " + std::to_string(dy) + "\nwait 1\n";
    };
    std::string s = "shift down\nwait 2\nshift up\nwait-text READY!\nwait 3\n";
    // Waiting at READY! (the player stays in zone 3, right of x 208).
    int x = test_support::kWalkStartX;
    for (int i = 0; i < 40; ++i) {
        const int dx = i % 2 ? -1 : 1 + (jitter(random) > 0);
        x += dx;
        s += move(dx, jitter(random));
    }
    s += "press left\nwait 3\nrelease left\nwait-text GO!\n";
    const int per_step = int(seconds * 56.42 / 40);
    test_support::Walk walk;
    for (int i = 0; i < 40; ++i) {
        const test_support::WalkStep step = walk.next();
        const int moving = std::max(2, per_step / 2 + jitter(random));
        for (int k = 0; k < moving; ++k) {
            const int part = k + 1 == moving ? step.x - x : (step.x - x) / (moving - k) + jitter(random);
            x += part;
            s += move(part, jitter(random));
        }
        s += std::string("press ") + (step.left ? "left" : "right") + "\n";
        const int hold = std::max(1, per_step / 4 + jitter(random));
        for (int k = 0; k < hold; ++k) {
            const int shake = k % 2 ? -1 : 1;
            x += shake;
            s += move(shake, 0);
        }
        s += "release all\n";
        const int gap = std::max(1, per_step - moving - hold);
        s += "wait " + std::to_string(gap) + "\n";
    }
    return s + "wait-text UPDATE THE\nwait 300\npress left\nwait 1\nrelease left\nwait 2\n";
}

std::string base64url(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = std::uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= std::uint8_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= std::uint8_t(bytes[i + 2]);
        const std::size_t n = std::min<std::size_t>(4, (bytes.size() - i) * 4 / 3 + 1);
        for (std::size_t k = 0; k < n; ++k) out += kAlphabet[(v >> (18 - 6 * k)) & 63];
    }
    return out;
}

// As CompressionStream("deflate-raw") makes it, at zlib's default level.
std::string deflate_raw(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Timed {
    int status = -1;
    double cpu_s = 0;
};

// A whole process: its exit status and CPU time (user and system).
Timed process(const fs::path& folder, const fs::path& home, const std::vector<std::string>& args,
              const char* out = "/dev/null") {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        setenv("HOME", home.c_str(), 1);
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) unsetenv(v);
        if (chdir(folder.c_str()) != 0 || !std::freopen(out, "w", stdout)) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

}  // namespace

int main() {
    std::printf("bench_run_verify: %d players' record runs of one attempt, each verified %d times\n", kPlayers,
                kVerifies);
    std::vector<double> text_kb, link_kb, cpu_ms, whole_speed, speed;
    for (int player = 0; player < kPlayers; ++player) {
        test_support::GameFolder game("bench-run-" + std::to_string(player), [] {
            test_support::GameCopy copy;
            copy.player_records = true;
            return copy;
        }());
        fs::create_directories(game.home());  // the player's home, which the game does not make
        std::mt19937 random(1234 + player);
        const double seconds = 12.0 + player;  // 12 to 18 s of walking
        game.write("play.script", player_session(random, seconds));
        const std::string program = game.program().string();
        if (process(game.path(), game.home(), {program, "--headless", "--script", "play.script"}).status != 0) {
            std::fprintf(stderr, "bench_run_verify: a session did not play through\n");
            return 1;
        }
        const fs::path run = game.home() / ".local/share/quindel/quindel.run";
        const std::string text = test_support::read_file(run);
        if (text.empty()) {
            std::fprintf(stderr, "bench_run_verify: no record run was kept\n");
            return 1;
        }
        text_kb.push_back(text.size() / 1024.0);
        link_kb.push_back(base64url(deflate_raw(text)).size() / 1024.0);
        // The machine time the replay covers: the retraces it reports.
        process(game.path(), game.home(), {program, "--verify", run.string(), "--json"}, "verify.json");
        const std::string report = game.read("verify.json");
        const auto at = report.find("\"retraces\": ");
        const double retraces = at == std::string::npos ? NAN : std::stod(report.substr(at + 12));
        const double machine_s = retraces * machine::kRetracePeriod24576 / machine::kClockHz24576;
        // The same start and end with no input: the game starts, is asked to
        // quit at once and ends. Its CPU time beside the run's leaves the
        // replay's own.
        game.write("empty.run", text.substr(0, text.find("\n#@ attempt")) + "\n#@ record none\n");
        for (int i = 0; i < kVerifies; ++i) {
            const Timed t = process(game.path(), game.home(), {program, "--verify", run.string()});
            const Timed empty = process(game.path(), game.home(), {program, "--verify", "empty.run"});
            if (t.status != 0 || empty.status != 0) {
                std::fprintf(stderr, "bench_run_verify: a kept run did not verify (status %d)\n", t.status);
                return 1;
            }
            cpu_ms.push_back(t.cpu_s * 1000);
            whole_speed.push_back(machine_s / t.cpu_s);
            speed.push_back(machine_s / std::max(1e-6, t.cpu_s - empty.cpu_s));
        }
    }
    bench::figure_print("record run of one attempt, text", spread_of(text_kb), "KB", Goal::kNone, 0);
    bench::figure_print("record run as a share link (deflate-raw, base64url)", spread_of(link_kb), "KB",
                        Goal::kBelow, 4);
    bench::figure_print("--verify of a record run, CPU time (whole process)", spread_of(cpu_ms), "ms", Goal::kNone,
                        0);
    bench::figure_print("--verify, machine time replayed per CPU time (whole process)", spread_of(whole_speed), "x",
                        Goal::kNone, 0);
    bench::figure_print("--verify, machine time replayed per CPU time of the replay (start and end apart)",
                        spread_of(speed), "x", Goal::kAbove, 3000);
    return 0;
}
