#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "records/record_file.h"
#include "records/record_place.h"
#include "support/folders.h"

namespace {

namespace fs = std::filesystem;
using Table = std::uint16_t[12];

// The example of a record attempt and its best laps, as stored.
constexpr Table kExample = {301, 612, 930, 1234, 301, 311, 318, 304, 290, 305, 311, 300};
const char kExampleFile[] = "RECORD(05):       00301 (05'37)\r\n"
                            "RECORD(10):       00612 (10'92)\r\n"
                            "RECORD(15):       00930 (16'60)\r\n"
                            "RECORD(20):       01234 (22'03)\r\n"
                            "LAP(00~05):       00301 (05'37)\r\n"
                            "LAP(05~10):       00311 (05'55)\r\n"
                            "LAP(10~15):       00318 (05'67)\r\n"
                            "LAP(15~20):       00304 (05'42)\r\n"
                            "BEST-LAP(00~05):  00290 (05'17)\r\n"
                            "BEST-LAP(05~10):  00305 (05'44)\r\n"
                            "BEST-LAP(10~15):  00311 (05'55)\r\n"
                            "BEST-LAP(15~20):  00300 (05'35)\r\n";

using test_support::read_file;
using test_support::write_file;

// A fresh folder with the record file's name in it; the table starts at 0.
class RecordFile : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<test_support::TestFolder>("records");
        records_reset();
        records_place_set((*folder_ / "quindel.SCR").string());
        std::fill(records.record_table, records.record_table + 12, 0);
    }
    void TearDown() override { folder_.reset(); }

    std::vector<std::uint16_t> table() const { return {records.record_table, records.record_table + 12}; }
    std::vector<std::uint16_t> read_text(const std::string& text) {
        write_file(records_place_file(), text);
        record_file_read();
        return table();
    }
    std::size_t files_in_folder() const {
        return std::size_t(std::distance(fs::directory_iterator(folder_->path()), fs::directory_iterator()));
    }

    std::unique_ptr<test_support::TestFolder> folder_;
};

TEST_F(RecordFile, ExampleTableIsWrittenByteForByte) {
    std::copy(kExample, kExample + 12, records.record_table);
    record_file_write();
    const std::string written = read_file(records_place_file());
    EXPECT_EQ(written, kExampleFile);
    EXPECT_EQ(written.size(), 396u);
    // The record file and the lock file of its saves; no temporary file
    // left behind.
    EXPECT_EQ(files_in_folder(), 2u);
    EXPECT_TRUE(fs::is_regular_file(records_place_file() + ".lock"));
}

TEST_F(RecordFile, TimeWordsOfTheEdgeValues) {
    struct Case {
        std::uint16_t value;
        const char* line;
    };
    const Case cases[] = {
        {0, "RECORD(05):       00000 (00'00)\r\n"},
        {55, "RECORD(05):       00055 (00'98)\r\n"},
        {56, "RECORD(05):       00056 (01'00)\r\n"},
        {3360, "RECORD(05):       03360 (60'00)\r\n"},
    };
    for (const Case& c : cases) {
        Table t = {c.value};
        EXPECT_EQ(record_file_text(t).substr(0, 33), c.line) << c.value;
    }
}

TEST_F(RecordFile, ReadsWhatItWrote) {
    EXPECT_EQ(read_text(kExampleFile), std::vector<std::uint16_t>(kExample, kExample + 12));
    EXPECT_TRUE(records.record_file_was_read);
}

TEST_F(RecordFile, MissingFileLeavesTheTable) {
    record_file_read();
    EXPECT_EQ(table(), std::vector<std::uint16_t>(12, 0));
}

TEST_F(RecordFile, ValuesGoByPositionNotByLabel) {
    std::string text = kExampleFile;
    // The lines in another order: each value lands in its line's place.
    const std::string reordered = text.substr(33 * 8) + text.substr(0, 33 * 8);
    EXPECT_EQ(read_text(reordered),
              (std::vector<std::uint16_t>{290, 305, 311, 300, 301, 612, 930, 1234, 301, 311, 318, 304}));
}

TEST_F(RecordFile, DamagedFiles) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::uint16_t> table;
    };
    const std::string example = kExampleFile;
    const Case cases[] = {
        {"a line missing in the middle: the rest move up, the last keeps 0",
         example.substr(0, 33 * 2) + example.substr(33 * 3),
         {301, 612, 1234, 301, 311, 318, 304, 290, 305, 311, 300, 0}},
        {"more than twelve lines: the rest is ignored",
         example + example.substr(0, 33 * 3),
         {301, 612, 930, 1234, 301, 311, 318, 304, 290, 305, 311, 300}},
        {"cut short", example.substr(0, 33 * 2 + 20), {301, 612, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a hand-edited time word means nothing", "A 00005 (99'99)\nB 7 x\n", {5, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // The word that is no number is read as the next entry's label.
        {"a word where the number should be",
         "A xyz 00005 (..) B 00009 (..)",
         {0, 5, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // The digits beyond the fifth are the time word.
        {"at most five characters of a number", "A 1234567 B", {12345, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a sign counts as one of them", "A -0001 x B +12345 x", {65535, 1234, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a word of any length the file can hold",
         std::string(kRecordFileMaxBytes - 20, 'L') + " 00042 (00'75)",
         {42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A record file is a few hundred bytes: what lies beyond the most
        // one can hold is not read (a huge or sparse file costs nothing).
        {"nothing beyond the most a record file holds", std::string(kRecordFileMaxBytes, ' ') + example,
         std::vector<std::uint16_t>(12, 0)},
        {"the last number the file can hold",
         std::string(kRecordFileMaxBytes - 8, ' ') + "A 00042 x",
         {42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Ctrl-Z ends the file",
         "A 00001 x\x1a"
         "B 00002 x",
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an empty file", "", std::vector<std::uint16_t>(12, 0)},
    };
    for (const Case& c : cases) {
        std::fill(records.record_table, records.record_table + 12, 0);
        EXPECT_EQ(read_text(c.text), c.table) << c.name;
    }
}

TEST_F(RecordFile, NoRecordNoWrite) {
    // RECORD(20) 0 with other entries set (a hand-edited file): untouched.
    write_file(records_place_file(), "hand-made");
    records.record_table[0] = 100;
    records.record_table[8] = 50;
    record_file_write();
    EXPECT_EQ(read_file(records_place_file()), "hand-made");
    fs::remove(records_place_file());
    record_file_write();
    EXPECT_FALSE(fs::exists(records_place_file()));
}

TEST_F(RecordFile, FailedWriteKeepsTheOldFileAndSaysSoOnce) {
    std::copy(kExample, kExample + 12, records.record_table);
    // A folder standing where the file should be cannot be replaced.
    fs::create_directory(records_place_file());
    write_file(fs::path(records_place_file()) / "inside", "old");
    testing::internal::CaptureStderr();
    record_file_write();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(records_place_file()), std::string::npos) << err;
    EXPECT_EQ(read_file(fs::path(records_place_file()) / "inside"), "old");
    EXPECT_EQ(files_in_folder(), 1u);

    // A folder that cannot be made (a file stands where it would go):
    // nothing created, one line.
    write_file(*folder_ / "plain", "a file");
    records_place_set((*folder_ / "plain" / "quindel" / "quindel.SCR").string());
    testing::internal::CaptureStderr();
    record_file_write();
    const std::string err2 = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err2.begin(), err2.end(), '\n'), 1) << err2;
    EXPECT_EQ(read_file(*folder_ / "plain"), "a file");
}

// The player's data folder exists only once something is saved there: the
// first save makes it, and the folders above it, for the player alone.
TEST_F(RecordFile, FirstSaveMakesTheFolders) {
    records_place_set((*folder_ / "share" / "quindel" / "quindel.SCR").string());
    std::copy(kExample, kExample + 12, records.record_table);
    record_file_write();
    EXPECT_EQ(read_file(records_place_file()), kExampleFile);
    EXPECT_EQ(fs::status(*folder_ / "share" / "quindel").permissions(), fs::perms::owner_all);
}

// An older record file stands in while the record file does not exist,
// and is left as it was: the records go to the new place.
TEST_F(RecordFile, OlderFileIsReadWhileTheRecordFileIsMissing) {
    const fs::path older = *folder_ / "beside.SCR";
    write_file(older, kExampleFile);
    records_place_set(records_place_file(), older.string());
    record_file_read();
    EXPECT_TRUE(std::equal(kExample, kExample + 12, records.record_table));
    record_file_write();
    EXPECT_EQ(read_file(records_place_file()), kExampleFile);
    EXPECT_EQ(read_file(older), kExampleFile);

    // Once the record file exists, the older one no longer counts.
    write_file(older, "RECORD(05): 00001 (00'01)\r\n");
    std::fill(records.record_table, records.record_table + 12, 0);
    record_file_read();
    EXPECT_TRUE(std::equal(kExample, kExample + 12, records.record_table));
}

TEST_F(RecordFile, ReplacingKeepsTheFilesMode) {
    write_file(records_place_file(), kExampleFile);
    fs::permissions(records_place_file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::copy(kExample, kExample + 12, records.record_table);
    records.record_table[3] = 1000;
    record_file_write();
    EXPECT_EQ(fs::status(records_place_file()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_NE(read_file(records_place_file()).find("RECORD(20):       01000 (17'85)"), std::string::npos);
}

TEST_F(RecordFile, StoredRecordsAreKeptWhenTheFileWasNotRead) {
    write_file(records_place_file(), kExampleFile);
    // This run's record is slower, one of its best laps faster.
    const Table run = {400, 800, 1200, 1600, 400, 400, 400, 400, 280, 400, 400, 400};
    std::copy(run, run + 12, records.record_table);
    record_file_keep_stored();
    EXPECT_EQ(table(), (std::vector<std::uint16_t>{301, 612, 930, 1234, 301, 311, 318, 304, 280, 305, 311, 300}));

    // Without a record of this run there is nothing to keep: the file is
    // not written and stays as it is.
    std::fill(records.record_table, records.record_table + 12, 0);
    record_file_keep_stored();
    EXPECT_EQ(table(), std::vector<std::uint16_t>(12, 0));

    // Once the file was read at start-up it is not read again.
    std::copy(run, run + 12, records.record_table);
    records.record_file_was_read = true;
    record_file_keep_stored();
    EXPECT_EQ(table(), std::vector<std::uint16_t>(run, run + 12));
}

// Another copy stored better records after this one read the file: the
// refresh takes in the better of each; what is equal, worse, replayed or
// never read changes nothing.
TEST_F(RecordFile, RefreshTakesInOnlyWhatAnotherCopyStoredBetter) {
    const std::vector<std::uint16_t> example(kExample, kExample + 12);
    EXPECT_EQ(read_text(kExampleFile), example);
    EXPECT_FALSE(record_file_refresh()) << "the file as read";
    EXPECT_EQ(table(), example);

    Table better;
    std::copy(kExample, kExample + 12, better);
    better[3] = 1200;  // a better record, and a worse first best lap
    better[8] = 295;
    write_file(records_place_file(), record_file_text(better));
    records_replay_begin(kExample);
    EXPECT_FALSE(record_file_refresh()) << "while a run is replayed";
    records_replay_end();
    records_place_take_others(false);
    EXPECT_FALSE(record_file_refresh()) << "where the host says not to";
    records_place_take_others(true);
    EXPECT_EQ(table(), example);

    EXPECT_TRUE(record_file_refresh());
    std::vector<std::uint16_t> expected(better, better + 12);
    expected[8] = kExample[8];
    EXPECT_EQ(table(), expected);
    EXPECT_FALSE(record_file_refresh()) << "taken in once";

    records.record_file_was_read = false;
    better[11] = 1;
    write_file(records_place_file(), record_file_text(better));
    EXPECT_FALSE(record_file_refresh()) << "before the file was read";
}

TEST(RecordTableMerge, BetterRecordMovesAsAWholeAndBestLapsOneByOne) {
    struct Case {
        const char* name;
        Table table, stored, merged;
    };
    const Case cases[] = {
        {"nothing in this run", {}, {1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"nothing stored", {1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1}, {}, {1, 2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"stored record faster",
         {5, 6, 7, 9, 5, 1, 1, 2, 5, 1, 1, 2},
         {1, 2, 3, 8, 1, 1, 1, 5, 9, 0, 1, 1},
         {1, 2, 3, 8, 1, 1, 1, 5, 5, 1, 1, 1}},
        {"a tie keeps this run's",
         {5, 6, 7, 8, 5, 1, 1, 1, 5, 1, 1, 1},
         {1, 2, 3, 8, 1, 1, 1, 5, 5, 1, 1, 1},
         {5, 6, 7, 8, 5, 1, 1, 1, 5, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Table t;
        std::copy(c.table, c.table + 12, t);
        record_table_merge(t, c.stored);
        EXPECT_EQ(std::vector<std::uint16_t>(t, t + 12), std::vector<std::uint16_t>(c.merged, c.merged + 12))
            << c.name;
    }
}

}  // namespace
