// Every benchmark in one table: runs the other bench_* programs beside this
// one, takes the figures and targets they print (min / median / max where
// they give them), and adds the headless figures of the real program as a
// whole process, each in several runs: the session (the opening and ten
// attempts) as machine time against wall time, its peak memory, and the
// time from start to "READY!" with SHIFT held.
//
//   bench_report            the table, as Markdown
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/common/text.h"
#include "machine/clock.h"
#include "spread.h"
#include "support/folders.h"
#include "support/launch.h"
#include "support/walk.h"

namespace fs = std::filesystem;

namespace {

enum class Target {
    kFloor,      // the figure must reach it
    kCeiling,    // the figure must stay below it
    kMagnitude,  // the figure's size must stay below it, either sign
    kNear,       // the figure should come close to it
};

struct Row {
    std::string source;  // the benchmark that measured it
    std::string what;
    double figure = 0;  // the median where the benchmark gives a spread
    double min = NAN, max = NAN;
    std::string unit;
    Target kind = Target::kFloor;
    double target = 0;
    std::string target_text;  // as the benchmark wrote it, when it did
    int verdict = -1;         // the benchmark's own: 1 met, 0 missed, -1 none given, -2 no target

    // How well the figure meets its target: 1 or more meets it (for a
    // figure that should come near its target, the figure over the target).
    double ratio() const {
        switch (kind) {
        case Target::kFloor: return figure / target;
        case Target::kCeiling: return target / figure;
        case Target::kMagnitude: return target / std::fabs(figure);
        case Target::kNear: return figure / target;
        }
        return 0;
    }
    bool has_target() const { return verdict != -2; }
    bool met() const { return verdict >= 0 ? verdict == 1 : ratio() >= 1.0; }
    std::string target_shown() const;
};

// A benchmark's own target, "< 12", "> 17.22", "|x| < 1" or a bare value
// (a figure to come near), into `row`; anything else leaves it as it is.
void target_read(const std::string& spec, Row& row) {
    static const std::regex target_spec(R"(^(\|x\|\s*<|<|>)?\s*(-?[0-9.eE+]+)$)");
    std::smatch t;
    if (!std::regex_match(spec, t, target_spec)) return;
    row.target = std::stod(t[2]);
    const std::string op = t[1];
    row.kind = op.empty()  ? Target::kNear
               : op == ">" ? Target::kFloor
               : op == "<" ? Target::kCeiling
                           : Target::kMagnitude;
}

// Two styles of output are understood. One line per figure:
//   WHAT  FIGURE UNIT / target >= TARGET UNIT / ratio R
// or a block of lines, the first naming the measurement:
//   figure: FIGURE UNIT ...
//   target: TARGET UNIT
//   ratio: R (... below 1 meets it)
// or, indented, with the benchmark's own verdict:
//   WHAT  FIGURE UNIT  target < TARGET  ok|MISSED   (also >, |x| <, or a bare value)
// or, the same with a spread over runs (bench/spread.h), "-" for no target:
//   WHAT  min A  median B  max C  UNIT  target SPEC  ok|MISSED|-
std::vector<Row> rows_parse(const std::string& source, const std::string& output) {
    static const std::regex one_line(
        R"(^(.*\S)\s+([0-9.eE+-]+)\s*(\S*)\s*/\s*target\s*(>=|<=)\s*([0-9.eE+-]+).*/\s*ratio.*$)");
    static const std::regex figure_line(R"(^figure:\s*([0-9.eE+-]+)\s*([^\s(]*).*$)");
    static const std::regex target_line(R"(^target:\s*([0-9.eE+-]+).*$)");
    static const std::regex ratio_line(R"(^ratio:.*$)");
    static const std::regex verdict_line(
        R"(^\s+(.*\S)\s+(-?[0-9.eE+]+|-?nan|-?inf)\s+(\S*)\s+target\s+(.*\S)\s+(ok|MISSED)\s*$)");
    static const std::regex spread_line(
        R"(^\s+(.*\S)\s+min\s+(\S+)\s+median\s+(\S+)\s+max\s+(\S+)\s+(\S*)\s+target\s+(.*\S)\s+(ok|MISSED|-)\s*$)");
    std::vector<Row> rows;
    std::istringstream in(output);
    std::string line, heading;
    Row block;
    bool in_block = false;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, spread_line)) {
            Row row{source,
                    host::text_trimmed(m[1]),
                    std::stod(m[3]),
                    std::stod(m[2]),
                    std::stod(m[4]),
                    m[5],
                    Target::kNear,
                    0,
                    m[6],
                    m[7] == "ok"  ? 1
                    : m[7] == "-" ? -2
                                  : 0};
            target_read(m[6], row);
            if (row.verdict == -2) row.target_text = "-";
            rows.push_back(row);
        } else if (std::regex_match(line, m, one_line)) {
            rows.push_back({source, host::text_trimmed(m[1]), std::stod(m[2]), NAN, NAN, m[3],
                            m[4] == ">=" ? Target::kFloor : Target::kCeiling, std::stod(m[5]), "", -1});
        } else if (std::regex_match(line, m, verdict_line)) {
            Row row{source,      host::text_trimmed(m[1]), std::stod(m[2]), NAN, NAN, m[3], Target::kNear, 0, m[4],
                    m[5] == "ok"};
            target_read(m[4], row);
            rows.push_back(row);
        } else if (std::regex_match(line, m, figure_line)) {
            block = Row{source, heading, std::stod(m[1]), NAN, NAN, m[2], Target::kFloor, 0, "", -1};
            in_block = true;
        } else if (in_block && std::regex_match(line, m, target_line)) {
            block.target = std::stod(m[1]);
        } else if (in_block && std::regex_match(line, ratio_line)) {
            block.kind = line.find("below 1 meets") == std::string::npos ? Target::kFloor : Target::kCeiling;
            if (block.target > 0) rows.push_back(block);
            in_block = false;
        } else if (!line.empty() && line[0] != ' ' && line.find(':') == std::string::npos) {
            heading = host::text_trimmed(line);
        } else if (!line.empty() && line[0] != ' ' && heading.empty()) {
            heading = host::text_trimmed(line.substr(0, line.find(':')));
        }
    }
    return rows;
}

// What a benchmark printed, on either stream.
std::string output_of(const fs::path& program) {
    test_support::Launch launch(program);
    launch.timeout_seconds = 3600;
    const test_support::Outcome outcome = test_support::launch(launch);
    return outcome.out + outcome.err;
}

// The session: the opening to its end, then ten attempts of 20 crossings
// with the results clicked away, then the host's ESC ends the game.
std::string session_script() {
    test_support::GameScript script;
    for (int attempt = 0; attempt < 10; ++attempt) script.full_attempt();
    return script.text();
}

Row spread_row(const std::string& what, const std::vector<double>& values, const char* unit, Target kind,
               double target) {
    const bench::Spread s = bench::spread_of(values);
    return {"bench_report", what, s.median, s.min, s.max, unit, kind, target, "", -1};
}

// The game's own figures, headless: the real program as a player runs it,
// a whole process each time, in a folder of its own beside its data files.
// The session's machine time is the same in every run: it is read once from
// the input recording of a run, whose waits add up to every retrace played.
bool session_measure(std::vector<Row>& rows) {
    constexpr int kRuns = 10;
    const test_support::GameFolder game("bench-game");
    game.write("session.script", session_script());
    game.write("ready.script", "shift down\nwait-text READY!\n");
    const test_support::Outcome recorded = game.run({"--headless", "--script", (game / "session.script").string(),
                                                     "--record-input", (game / "rec.script").string()});
    std::uint64_t retraces = 0;
    {
        std::ifstream record(game / "rec.script");
        for (std::string word; record >> word;)
            if (word == "wait") {
                std::uint64_t n = 0;
                record >> n;
                retraces += n;
            }
    }
    const double machine_seconds = double(retraces) * double(machine::kRetracePeriod24576) / machine::kClockHz24576;
    if (recorded.status != 0 || retraces == 0) {
        std::fprintf(stderr, "bench_report: the session did not play through (status %d)\n", recorded.status);
        return false;
    }
    // Wall time and peak memory of one whole run.
    const auto whole_run = [&](const char* script) {
        const auto start = std::chrono::steady_clock::now();
        const test_support::Outcome run = game.run({"--headless", "--script", (game / script).string()});
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return std::pair{run.status == 0 ? wall : NAN, run.max_rss_kb / 1024.0};
    };
    std::vector<double> speed, memory, ready_ms;
    for (int i = 0; i < kRuns; ++i) {
        const auto session = whole_run("session.script");
        const auto ready = whole_run("ready.script");
        if (std::isnan(session.first) || std::isnan(ready.first)) {
            std::fprintf(stderr, "bench_report: a headless run of the game failed\n");
            return false;
        }
        speed.push_back(machine_seconds / session.first);
        memory.push_back(session.second);
        ready_ms.push_back(ready.first * 1000);
    }
    std::printf("session: %.1f s of machine time, %d runs\n\n", machine_seconds, kRuns);
    rows.push_back(spread_row("headless session (opening, 10 attempts), whole process: times faster than real time",
                              speed, "x", Target::kFloor, 3000));
    rows.push_back(spread_row("headless session (opening, 10 attempts), whole process: peak memory", memory, "MB",
                              Target::kCeiling, 32));
    rows.push_back(
        spread_row("headless start to READY! with SHIFT, whole process", ready_ms, "ms", Target::kCeiling, 12));
    return true;
}

std::string cpu_model() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) return host::text_trimmed(line.substr(line.find(':') + 1));
    return "unknown CPU";
}

std::string number(double v) {
    char text[32];
    if (std::fabs(v) >= 100) std::snprintf(text, sizeof text, "%.0f", v);
    else if (std::fabs(v) >= 1 || v == 0) std::snprintf(text, sizeof text, "%.2f", v);
    else std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

std::string Row::target_shown() const {
    if (target_text == "-") return "-";
    if (!target_text.empty()) return target_text + " " + unit;
    return std::string(kind == Target::kFloor ? ">= " : "<= ") + number(target) + " " + unit;
}

// A table cell: a '|' of the text would end the cell.
std::string cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

std::string ratio_shown(const Row& r) {
    const double ratio = r.ratio();
    if (!std::isfinite(ratio) || r.target == 0) return "-";
    return number(ratio);
}

}  // namespace

int main() {
    const fs::path self = fs::canonical("/proc/self/exe");
    std::vector<fs::path> benches;
    for (const auto& entry : fs::directory_iterator(self.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("bench_", 0) == 0 && entry.path() != self && entry.is_regular_file() &&
            access(entry.path().c_str(), X_OK) == 0)
            benches.push_back(entry.path());
    }
    std::sort(benches.begin(), benches.end());

    std::vector<Row> rows;
    for (const auto& bench : benches) {
        const std::string name = bench.filename().string();
        std::fprintf(stderr, "running %s\n", name.c_str());
        const auto found = rows_parse(name, output_of(bench));
        if (found.empty()) std::fprintf(stderr, "bench_report: %s printed no figure\n", name.c_str());
        rows.insert(rows.end(), found.begin(), found.end());
    }
    std::fprintf(stderr, "running the session\n");
    const bool session_ok = session_measure(rows);

    std::printf("Machine: %s, %u threads\n\n", cpu_model().c_str(), std::thread::hardware_concurrency());
    std::printf("| benchmark | figure | min | median | max | target | ratio |\n|---|---|---|---|---|---|---|\n");
    int met_count = 0, target_count = 0;
    const auto value = [](double v) { return std::isnan(v) ? std::string("-") : number(v); };
    for (const Row& r : rows) {
        const bool met = r.has_target() && r.met();
        met_count += met;
        target_count += r.has_target();
        std::printf("| %s | %s | %s | %s %s | %s | %s | %s%s |\n", r.source.c_str(), cell(r.what).c_str(),
                    value(r.min).c_str(), number(r.figure).c_str(), r.unit.c_str(), value(r.max).c_str(),
                    cell(r.target_shown()).c_str(), r.has_target() ? ratio_shown(r).c_str() : "-",
                    met || !r.has_target() ? "" : " (missed)");
    }
    std::printf("\n%d of %d targets met at the median (ratio: how far the median meets its target, 1 or "
                "more meets it; for a figure that should come near its target, the figure over it).\n",
                met_count, target_count);
    // A missed target shows in the table; only a benchmark that could not
    // run is a failure of the report.
    return session_ok ? 0 : 1;
}
