// quindel-board under load, with the game itself verifying, on SQLite, on
// PostgreSQL, and on PostgreSQL with two board processes sharing it: its
// own client on 127.0.0.1, every phase bounded in time and count.
//   - submissions verified a second at saturation, against what the
//     machine's cores can replay (cores / CPU time of one whole
//     `quindel --verify`, measured in the same run);
//   - the floors that show what the machine gives: how many cores it runs
//     at once (a piece of arithmetic on every core, against one), and the
//     game alone verifying as many at once through the board's verifier
//     and the game's verify server, with no board, in the same run;
//   - the latency of a submission at half that rate, and at half the rate
//     the board reached (p50, p99);
//   - board reads a second, and their p99.
//   bench_board_load [--game PROGRAM] [--runs N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/board_harness.h"
#include "board/verifier.h"
#include "spread.h"
#include "support/folders.h"
#include "support/walk.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Goal;
using bench::spread_of;
using namespace std::chrono_literals;

constexpr auto kPhase = 3s;              // each load phase's length
constexpr int kMostSubmissions = 20000;  // in any phase
constexpr int kReaders = 16;

// One complete attempt recorded by the game: the run every submission is a
// variant of.
std::string recorded_run(const std::string& game) {
    test_support::GameFolder folder("bench-board-run", test_support::GameCopy(test_support::kAllData, {}, game));
    test_support::GameScript script;
    script.opening_skipped().full_attempt().line("wait 60");
    folder.write("s.script", script.text());
    auto played = folder.run({"--headless", "--script", "s.script", "--record-input", "played.run"});
    if (played.status != 0) return {};
    return folder.read("played.run");
}

// The n-th variant: a few retraces more at "READY!" before the run quits
// (n's digits in base 25, one wait each), a run of its own with the same
// claims; every phase of every run takes new ones, so none is refused as
// a duplicate.
class Variants {
public:
    explicit Variants(std::string run) : run_(std::move(run)), quit_(run_.rfind("\nquit\n")) {}
    bool usable() const { return quit_ != std::string::npos; }
    std::string next() {
        std::string waits;
        for (int n = next_++;; n /= 25) {
            waits += "\nwait " + std::to_string(n % 25 + 1);
            if (n < 25) break;
        }
        return std::string(run_).insert(quit_, waits);
    }

private:
    std::string run_;
    std::size_t quit_;
    std::atomic<int> next_{0};
};

// The CPU time of one `quindel --verify FILE --json`, the whole process as
// a player runs it: its median over a few runs.
double verify_cpu_seconds(const std::string& game, Variants& variants) {
    test_support::TestFolder folder("bench-board-verify");
    std::vector<double> cpu;
    for (int i = 0; i < 7; ++i) {
        const std::string file = (folder / "one.run").string();
        folder.write("one.run", variants.next());
        std::vector<std::string> args{game, "--verify", file, "--json"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) return NAN;
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return NAN;
        cpu.push_back(static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    }
    return spread_of(cpu).median;
}

// How many of its cores the machine gives at once: a fixed piece of
// arithmetic on one thread, then on `cores` threads at once, timed. A
// shared or virtual machine may give fewer than it has.
double cores_at_once(int cores) {
    const auto piece = [] {
        volatile std::uint64_t sink = 0;
        std::uint64_t x = 88172645463325252ull;
        for (int i = 0; i < 40000000; ++i) x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        sink = x;
        (void)sink;
    };
    const auto timed = [&](int threads) {
        auto start = Clock::now();
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t) running.emplace_back(piece);
        for (auto& thread : running) thread.join();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const double one = timed(1), all = timed(cores);
    return cores * one / all;
}

// The game alone, verifying from `clients` threads through the board's own
// verifier and the game's verify server (as many at once as the board
// runs), with no board around them: the runs a second the machine gives at
// this moment, whatever else it is doing.
double game_alone_rate(const std::string& game, Variants& variants, int clients, int cores) {
    board::Verifier verifier({game, "--verify-server"}, {}, cores);
    std::atomic<int> done{0};
    auto start = Clock::now();
    auto until = start + kPhase;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            while (Clock::now() < until && done < kMostSubmissions)
                if (verifier.verify(variants.next()).status == 0) ++done;
        });
    for (auto& thread : threads) thread.join();
    return done / std::chrono::duration<double>(Clock::now() - start).count();
}

struct Boards {
    std::vector<std::unique_ptr<board_test::BoardServer>> servers;
    const board_test::BoardServer& pick(int n) const {
        return *servers[static_cast<std::size_t>(n) % servers.size()];
    }

    // A submission under `name`, with its token once the board gave one.
    bool submit(int n, const std::string& name, const std::string& run) {
        std::string token;
        {
            std::lock_guard lock(mutex);
            token = tokens[name];
        }
        auto reply = pick(n).submit(name, run, token);
        if (reply.status != 201) return false;
        auto given = reply.json().value("token", "");
        if (!given.empty()) {
            std::lock_guard lock(mutex);
            tokens[name] = given;
        }
        return true;
    }

    std::mutex mutex;
    std::map<std::string, std::string> tokens;
};

// Submissions from `clients` threads as fast as they are answered: the
// verified ones a second.
double saturated_rate(Boards& boards, Variants& variants, int clients) {
    std::atomic<int> sent{0}, verified{0};
    auto until = Clock::now() + kPhase;
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            while (Clock::now() < until && sent++ < kMostSubmissions)
                if (boards.submit(c, "load" + std::to_string(c), variants.next())) ++verified;
        });
    for (auto& thread : threads) thread.join();
    return verified / std::chrono::duration<double>(Clock::now() - start).count();
}

struct Latency {
    double p50 = NAN, p99 = NAN;
    int refused = 0;
};

// Submissions at a steady `rate` (open loop: each is due at its moment and
// timed from it) for one phase: their latency. One still unsent when the
// phase ends is timed to that end, and the phase ends there.
Latency steady_latency(Boards& boards, Variants& variants, double rate) {
    const int count = std::min(kMostSubmissions,
                               static_cast<int>(rate * std::chrono::duration<double>(kPhase).count()));
    std::atomic<int> next{0}, refused{0};
    std::mutex mutex;
    std::vector<double> latencies;
    auto start = Clock::now() + 50ms;
    auto end = start + kPhase + 2s;
    std::vector<std::thread> threads;
    int senders = std::max(4, static_cast<int>(std::ceil(rate * 0.5)));  // enough for half a second each
    for (int s = 0; s < std::min(senders, 256); ++s)
        threads.emplace_back([&, s] {
            for (int i; (i = next++) < count;) {
                auto due = start +
                           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i / rate));
                std::this_thread::sleep_until(due);
                bool ok = Clock::now() < end && boards.submit(i, "steady" + std::to_string(s), variants.next());
                double ms = std::chrono::duration<double, std::milli>(std::min(Clock::now(), end) - due).count();
                std::lock_guard lock(mutex);
                latencies.push_back(ms);
                if (!ok) ++refused;
            }
        });
    for (auto& thread : threads) thread.join();
    return {bench::percentile(latencies, 50), bench::percentile(latencies, 99), refused.load()};
}

struct Reads {
    double per_second = NAN, p99 = NAN;
};

// GET /api/board from kReaders clients, each on a connection it keeps.
Reads board_reads(const Boards& boards) {
    std::atomic<int> done{0};
    std::mutex mutex;
    std::vector<double> latencies;
    auto start = Clock::now();
    auto until = start + kPhase;
    std::vector<std::thread> threads;
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&, r] {
            httplib::Client client("127.0.0.1", boards.pick(r).port());
            client.set_keep_alive(true);
            std::vector<double> mine;
            while (Clock::now() < until && done < 2000000) {
                auto asked = Clock::now();
                auto got = client.Get("/api/board");
                if (!got || got->status != 200) break;
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
                ++done;
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    for (auto& thread : threads) thread.join();
    return {done / std::chrono::duration<double>(Clock::now() - start).count(), bench::percentile(latencies, 99)};
}

struct Setup {
    const char* name;
    bool postgresql;
    int processes;
};

void measure(const Setup& setup, const std::string& game, const std::string& run, int runs, int cores) {
    test_support::TestFolder folder(std::string("bench-board-") + (setup.postgresql ? "pg" : "sqlite"));
    std::string db = (folder / "board.sqlite").string();
    if (setup.postgresql) {
        std::string why;
        auto* cluster = board_test::PrivatePostgres::shared(why);
        if (!cluster) {
            std::printf("  %s: no PostgreSQL (%s): nothing measured\n", setup.name, why.c_str());
            return;
        }
        db = cluster->new_database();
    }
    Boards boards;
    for (int p = 0; p < setup.processes; ++p)
        boards.servers.push_back(std::make_unique<board_test::BoardServer>(
            folder, db,
            std::vector<std::string>{"--submit-rate", "1e9", "--submit-burst", "1e9", "--connections", "256"}, game,
            (folder / ("board" + std::to_string(p) + ".log")).string()));
    Variants variants(run);
    std::vector<double> capacity, at_once, given, alone, alone_given, rate, share, alone_share, p50, p99,
        unanswered, below_p50, below_p99, reads, read_p99;
    for (int i = 0; i < runs; ++i) {
        std::fprintf(stderr, "bench_board_load: %s, run %d\n", setup.name, i + 1);
        double cpu = verify_cpu_seconds(game, variants);
        capacity.push_back(cores / cpu);
        at_once.push_back(cores_at_once(cores));
        given.push_back(at_once.back() / cpu);
        alone.push_back(game_alone_rate(game, variants, 2 * cores, cores));
        alone_given.push_back(alone.back() / capacity.back());
        rate.push_back(saturated_rate(boards, variants, 2 * cores));
        share.push_back(rate.back() / capacity.back());
        alone_share.push_back(rate.back() / alone.back());
        Latency below = steady_latency(boards, variants, rate.back() / 2);
        below_p50.push_back(below.p50);
        below_p99.push_back(below.p99);
        Latency latency = steady_latency(boards, variants, capacity.back() / 2);
        p50.push_back(latency.p50);
        p99.push_back(latency.p99);
        unanswered.push_back(latency.refused);
        Reads read = board_reads(boards);
        reads.push_back(read.per_second);
        read_p99.push_back(read.p99);
    }
    std::string prefix = std::string(setup.name) + ": ";
    bench::figure_print(prefix + "what the cores can replay", spread_of(capacity), "runs/s", Goal::kNone, 0);
    bench::figure_print(prefix + "cores the machine gives at once (of " + std::to_string(cores) + ")",
                        spread_of(at_once), "cores", Goal::kNone, 0);
    bench::figure_print(prefix + "what those cores can replay", spread_of(given), "runs/s", Goal::kNone, 0);
    bench::figure_print(prefix + "the game alone verifying, as many at once", spread_of(alone), "runs/s",
                        Goal::kNone, 0);
    bench::figure_print(prefix + "floor: the game alone / what the cores can replay", spread_of(alone_given), "x",
                        Goal::kNone, 0);
    bench::figure_print(prefix + "submissions verified at saturation", spread_of(rate), "runs/s", Goal::kNone, 0);
    bench::figure_print(prefix + "verified / what the cores can replay", spread_of(share), "x", Goal::kAbove, 0.7);
    bench::figure_print(prefix + "verified / the game alone", spread_of(alone_share), "x", Goal::kNone, 0);
    bench::figure_print(prefix + "submission at half the saturated rate, p50", spread_of(below_p50), "ms",
                        Goal::kNone, 0);
    bench::figure_print(prefix + "submission at half the saturated rate, p99", spread_of(below_p99), "ms",
                        Goal::kBelow, 250);
    bench::figure_print(prefix + "submission at half what the cores can replay, p50", spread_of(p50), "ms",
                        Goal::kNone, 0);
    bench::figure_print(prefix + "submission at half what the cores can replay, p99", spread_of(p99), "ms",
                        Goal::kBelow, 250);
    bench::figure_print(prefix + "at that rate, not answered 201 in time", spread_of(unanswered), "runs",
                        Goal::kNone, 0);
    bench::figure_print(prefix + "board reads", spread_of(reads), "reads/s", Goal::kAbove, 5000);
    bench::figure_print(prefix + "board read, p99", spread_of(read_p99), "ms", Goal::kBelow, 20);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string game = QUINDEL_BINARY;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--game") game = argv[i + 1];
        else if (std::string(argv[i]) == "--runs") runs = std::max(5, std::atoi(argv[i + 1]));
    }
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    std::printf("bench_board_load: quindel-board with %s verifying, %d cores, %d runs of %lld s phases\n",
                game.c_str(), cores, runs,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kPhase).count()));
    Variants probe(recorded_run(game));
    if (!probe.usable() || std::isnan(verify_cpu_seconds(game, probe))) {
        std::printf("bench_board_load: the game recorded no run it verifies: nothing measured\n");
        return 1;
    }
    std::string run = recorded_run(game);
    for (const Setup& setup :
         {Setup{"SQLite", false, 1}, Setup{"PostgreSQL", true, 1}, Setup{"PostgreSQL, 2 processes", true, 2}})
        measure(setup, game, run, runs, cores);
    return 0;
}
