// Data files missing, empty, replaced by a folder or cut short at many
// lengths: the loading reports with its message and the game plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "faults/fault_fixture.h"
#include "support/folders.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// The loading's messages as the console copies them to standard error.
struct Message {
    const char* key;
    const char* text;
    bool named;  // the file's name comes directly before it
    const char* ext;
};
const Message kMessages[] = {
    {"font", "フォントファイルが読めません", true, ".FNT"},
    {"music-memory", "BGMファイルを読み込む為のメモリが足りません", false, ".BGM"},
    {"music-open", "がオープンできません", true, ".BGM"},
    {"music-format", "は format が異なります", true, ".BGM"},
    {"music-overflow", "データバッファオーバフロー", false, ".BGM"},
    {"music-songs", "は曲数が多すぎます", true, ".BGM"},
    {"pattern-many", "登録できるキャラクタ数を越えている", false, ".C32"},
    {"pattern-format", "フォントファイルが使えない規格である", false, ".C32"},
    {"pattern-memory", "パターンを登録する為のメモリが足りない", false, ".C32"},
    {"pattern-open", "指定された BFNT ファイルがオープンできない", false, ".C32"},
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class DataFileFaults : public GameFolder {
protected:
    fs::path data(const std::string& ext) const { return path(std::string(kProgram) + ext); }

    // Plays into an attempt and checks that exactly one loading message,
    // one of `allowed` ("" for none), was written.
    void expect_plays_reporting(const std::set<std::string>& allowed) {
        GameScript script;
        script.opening_skipped().ready_click().walk(4);
        const Outcome outcome = play(script);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(closing_lines_shown(outcome));

        std::string found;
        std::size_t count = 0;
        for (const Message& m : kMessages) {
            const std::string expected = (m.named ? data(m.ext).string() : std::string()) + m.text;
            const std::size_t n = occurrences(outcome.err, m.text);
            if (n == 0) continue;
            count += n;
            found = m.key;
            EXPECT_NE(outcome.err.find(expected), std::string::npos)
                << "'" << m.key << "' without its file name before it: " << outcome.err;
        }
        EXPECT_LE(count, 1u) << outcome.err;
        EXPECT_TRUE(allowed.count(found)) << "message '" << found << "': " << outcome.err;
    }
};

struct Fault {
    const char* name;
    const char* ext;
    void (*make)(const fs::path& file);
    std::set<std::string> allowed;
};

void missing(const fs::path& file) { fs::remove(file); }
void empty(const fs::path& file) { write_file(file, ""); }
void folder(const fs::path& file) {
    fs::remove(file);
    fs::create_directory(file);
}

const Fault kFaults[] = {
    {"FontMissing", ".FNT", missing, {"font"}},
    {"FontEmpty", ".FNT", empty, {"font"}},
    {"FontFolder", ".FNT", folder, {"font"}},
    {"MusicMissing", ".BGM", missing, {"music-open"}},
    {"MusicEmpty", ".BGM", empty, {"music-format"}},
    // A folder cannot be opened as a file, as on DOS.
    {"MusicFolder", ".BGM", folder, {"music-open"}},
    {"PatternsMissing", ".C32", missing, {"pattern-open"}},
    {"PatternsEmpty", ".C32", empty, {"pattern-format"}},
    {"PatternsFolder", ".C32", folder, {"pattern-open"}},
};

void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

class DataFileFault : public DataFileFaults, public ::testing::WithParamInterface<Fault> {};

TEST_P(DataFileFault, IsReportedAndTheGamePlaysOn) {
    GetParam().make(data(GetParam().ext));
    expect_plays_reporting(GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Each, DataFileFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFileFaults, SoundFilesWriteNoMessage) { expect_plays_reporting({""}); }

// A data file cut at every length of a range (dense at the start, where the
// header lies, and at the end), one game per length.
struct Cut {
    const char* name;
    const char* ext;
    int part;  // which of kParts of the lengths
    std::set<std::string> allowed;
};
constexpr int kParts = 4;
// A music file cut short holds fewer songs, or none with a note.
const std::set<std::string> kMusicCut = {"", "music-format"};

std::vector<std::size_t> cut_lengths(std::size_t size, int part) {
    std::vector<std::size_t> all;
    for (std::size_t n = 0; n < size; ++n) {
        const bool dense = n < 64 || n + 48 >= size;
        if (dense || n % (size / 96 + 1) == 0) all.push_back(n);
    }
    std::vector<std::size_t> mine;
    for (std::size_t i = std::size_t(part); i < all.size(); i += kParts) mine.push_back(all[i]);
    return mine;
}

void PrintTo(const Cut& cut, std::ostream* os) { *os << cut.name << " part " << cut.part; }

class DataFileCut : public DataFileFaults, public ::testing::WithParamInterface<Cut> {};

TEST_P(DataFileCut, AtEveryLengthIsReportedAndTheGamePlaysOn) {
    const fs::path file = data(GetParam().ext);
    const std::string whole = read_file(file);
    ASSERT_FALSE(whole.empty());
    for (const std::size_t length : cut_lengths(whole.size(), GetParam().part)) {
        SCOPED_TRACE("cut to " + std::to_string(length) + " of " + std::to_string(whole.size()) + " bytes");
        write_file(file, whole.substr(0, length));
        expect_plays_reporting(GetParam().allowed);
        if (HasFailure()) return;
    }
}

std::vector<Cut> all_cuts() {
    std::vector<Cut> cuts;
    for (int part = 0; part < kParts; ++part) {
        cuts.push_back({"Font", ".FNT", part, {"font"}});
        cuts.push_back({"Music", ".BGM", part, kMusicCut});
        cuts.push_back({"Patterns", ".C32", part, {"pattern-format"}});
    }
    return cuts;
}

INSTANTIATE_TEST_SUITE_P(Each, DataFileCut, ::testing::ValuesIn(all_cuts()), [](const auto& info) {
    return std::string(info.param.name) + "Part" + std::to_string(info.param.part);
});

}  // namespace
}  // namespace faults
