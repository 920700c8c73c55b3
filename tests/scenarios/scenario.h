// Plays the real quindel executable headless in a fresh folder of its own,
// with a script, and reads back what it left: text and colour dumps,
// screenshots, the beeper log, the record file and its console output.
//
// Scripts live in data/*.script. Besides the host's commands they may use a
// few macros that this runner expands, so that a run of steps stays short:
//   @go                 wait-text GO!, then start counting frame ticks of
//                       the run (the first input after it is seen at tick 1)
//   @steps N GAP        N steps of the walk, GAP retraces after each release
//   @crossings N GAP    steps until N more crossings
//   @wait-until T       the next input is seen at tick T of the run
//   @click              press left, release, one retrace each
// The runner keeps the tick of every crossing, so tests can tell the split
// and lap times the game must show.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/png_file.h"
#include "records/record_file.h"
#include "support/folders.h"
#include "support/walk.h"

namespace scenario {

namespace fs = std::filesystem;

using test_support::read_file;
using test_support::write_file;

// The walk and the run ticks it has reached: the tick of the last retrace
// passed and the tick of every crossing.
struct Walker {
    test_support::Walk walk;
    int tick = 0;
    std::vector<int> crossings;

    void step(std::string& out, int gap) {
        const test_support::WalkStep next = walk.next();
        const auto retraces = test_support::step_script(next, {.settle = 0, .hold = 1, .gap = gap}, out);
        if (next.crosses) crossings.push_back(tick + retraces.to_press);
        tick += retraces.total;
    }
};

struct Attempt {
    std::vector<int> crossings;  // run tick of each crossing
    // Split i (0..3) and lap i as the game must show them.
    std::uint16_t split(int i) const { return std::uint16_t(crossings.at(5 * i + 4)); }
    std::uint16_t lap(int i) const { return std::uint16_t(i == 0 ? split(0) : split(i) - split(i - 1)); }
};

// What a run left in its streams, and the attempts its script made.
struct Outcome : test_support::Outcome {
    std::vector<Attempt> attempts;
};

// Expands the macros of a script; fills `attempts`.
inline std::string script_expand(const std::string& source, std::vector<Attempt>& attempts) {
    std::istringstream in(source);
    std::string out;
    Walker walker;
    bool running = false;
    const auto finish = [&] {
        if (running) attempts.push_back({walker.crossings});
        running = false;
    };
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word.empty() || word[0] != '@') {
            out += line + "\n";
            continue;
        }
        if (word == "@go") {
            finish();
            walker = Walker{};
            running = true;
            out += "wait-text GO!\n";
        } else if (word == "@steps" || word == "@crossings") {
            int n = 0, gap = 1;
            words >> n >> gap;
            if (word == "@steps") {
                for (int i = 0; i < n; ++i) walker.step(out, gap);
            } else {
                const std::size_t goal = walker.crossings.size() + std::size_t(n);
                while (walker.crossings.size() < goal) walker.step(out, gap);
            }
        } else if (word == "@wait-until") {
            int t = 0;
            words >> t;
            if (t - 1 < walker.tick) throw std::runtime_error("@wait-until goes back in time: " + line);
            if (t - 1 > walker.tick) out += "wait " + std::to_string(t - 1 - walker.tick) + "\n";
            walker.tick = t - 1;
        } else if (word == "@click") {
            out += "press left\nwait 1\nrelease all\nwait 1\n";
            walker.tick += 2;
        } else {
            throw std::runtime_error("unknown macro: " + line);
        }
    }
    finish();
    return out;
}

// The attempts a script will make, without running it.
inline std::vector<Attempt> script_plan(const std::string& script_name) {
    std::vector<Attempt> attempts;
    script_expand(read_file(fs::path(TEST_DATA_DIR) / (script_name + ".script")), attempts);
    return attempts;
}

using test_support::DataFile;
using test_support::kAllData;
using test_support::kFont;
using test_support::kMusic;
using test_support::kPatterns;

// A test pattern file: 31 solid patterns of 32 x 64 pixels, pattern i in
// colour kPatternColour(i).
inline int pattern_colour(int i) {
    switch (i) {
    case 27: return 6;
    case 28: return 7;
    case 29: return 14;
    case 30: return 11;
    default: return 1 + i % 15;
    }
}

inline std::string bfnt_header(int width, int height, int count) {
    std::string h(32, '\0');
    h.replace(0, 5, "BFNT\x1a");
    h[5] = 3;  // 4 bits per pixel, no palette
    const auto word = [&h](int at, int value) {
        h[at] = char(value & 0xFF);
        h[at + 1] = char((value >> 8) & 0xFF);
    };
    word(8, width);
    word(10, height);
    word(12, 0);
    word(14, count - 1);
    return h;
}

inline std::string test_patterns() {
    std::string file = bfnt_header(32, 64, 31);
    for (int i = 0; i < 31; ++i) {
        const int c = pattern_colour(i);
        file.append(32 * 64 / 2, char(c << 4 | c));
    }
    return file;
}

// The game with the build's font, the test songs and the test patterns
// (those of `data` only).
class Folder : public test_support::GameFolder {
public:
    explicit Folder(const std::string& name, unsigned data = kAllData)
        : GameFolder(name, test_support::GameCopy(data & kFont)) {
        if (data & kMusic) fs::copy_file(fs::path(TEST_DATA_DIR) / "songs.bgm", path_ / "quindel.BGM");
        if (data & kPatterns) write("quindel.C32", test_patterns());
    }

    // Writes a record file holding `table`.
    void records_store(const std::uint16_t (&table)[12]) const { write("quindel.SCR", record_file_text(table)); }

    // Runs the program with the script data/<name>.script (macros expanded)
    // and the game's own arguments; the beeper log goes to beeper.log.
    Outcome play(const std::string& script_name, const std::vector<std::string>& args = {}) const {
        const std::string source = read_file(fs::path(TEST_DATA_DIR) / (script_name + ".script"));
        if (source.empty()) throw std::runtime_error("no script " + script_name);
        return play_text(source, args);
    }

    // Runs the program with a script given as text (macros expanded).
    Outcome play_text(const std::string& source, const std::vector<std::string>& args = {}) const {
        Outcome run;
        write("play.script", script_expand(source, run.attempts));
        std::vector<std::string> all = {"--headless", "--script", (path_ / "play.script").string(), "--beeper-log",
                                        (path_ / "beeper.log").string()};
        all.insert(all.end(), args.begin(), args.end());
        execute(all, run);
        return run;
    }

    // Runs the program with arguments only (no script).
    Outcome launch(const std::vector<std::string>& args) const {
        Outcome run;
        execute(args, run);
        return run;
    }

private:
    void execute(const std::vector<std::string>& args, Outcome& run) const {
        static_cast<test_support::Outcome&>(run) = GameFolder::run(args);
    }
};

// A text dump (`text FILE`) or colour dump (`attrs FILE`): 25 rows.
class Screen {
public:
    explicit Screen(const std::string& dump) {
        std::istringstream in(dump);
        std::string line;
        while (std::getline(in, line)) rows_.push_back(line);
    }
    const std::string& row(int r) const { return rows_.at(std::size_t(r)); }
    // The glyphs from `column` on: every glyph covers two cells, the dump
    // shows the character in the left one. Rows of ASCII only.
    std::string glyphs(int r, int column, int count) const {
        std::string out;
        for (int i = 0; i < count; ++i) out += row(r).at(std::size_t(column + 2 * i));
        return out;
    }
    // A tick time at `column` as "SS:HH".
    std::string time(int r, int column) const { return glyphs(r, column, 5); }

private:
    std::vector<std::string> rows_;
};

inline std::string tick_time(unsigned ticks) {
    char s[16];
    std::snprintf(s, sizeof s, "%02u:%02u", ticks / 56 % 100, ticks % 56 * 100 / 56 % 100);
    return s;
}

// The songs heard, in order, from a beeper log (one note per test song).
inline std::vector<int> songs_heard(const std::string& log) {
    static const std::map<long, int> kSongOfCount = {{9398, 1}, {8374, 2}, {7458, 3}, {7042, 4},
                                                     {6270, 5}, {5586, 6}, {4976, 7}};
    std::vector<int> songs;
    std::istringstream in(log);
    std::string line;
    bool silent_since = true;
    int last = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long time = 0;
        std::string what;
        long count = 0;
        words >> time >> what;
        if (what == "off") silent_since = true;
        if (what != "count") continue;
        words >> count;
        const auto found = kSongOfCount.find(count);
        if (found == kSongOfCount.end()) continue;
        if (found->second != last || silent_since) songs.push_back(found->second);
        last = found->second;
        silent_since = false;
    }
    return songs;
}

// RGB of a pixel of a screenshot.
inline std::uint32_t pixel(const fs::path& png, int x, int y) {
    media::Image image;
    if (!media::png_read(png.string(), image)) throw std::runtime_error("cannot read " + png.string());
    return image.rgb.at(std::size_t(y * image.width + x));
}

// The game palette's colour c as the screen shows it (component x 17);
// colour 13 is black once the play screen is up.
inline std::uint32_t game_colour(int c) {
    static constexpr int kPalette[16][3] = {
        {0, 0, 0}, {0, 0, 12}, {11, 3, 0}, {8, 0, 12},   {4, 12, 5},   {0, 14, 14}, {15, 13, 0}, {15, 12, 11},
        {9, 9, 9}, {0, 0, 15}, {14, 4, 0}, {13, 13, 13}, {12, 15, 12}, {0, 0, 0},   {13, 9, 6},  {15, 15, 15},
    };
    return std::uint32_t(kPalette[c][0] * 17) << 16 | std::uint32_t(kPalette[c][1] * 17) << 8 |
           std::uint32_t(kPalette[c][2] * 17);
}

}  // namespace scenario
