// The record file under faults: whatever stands in its place, the game
// starts, plays a record attempt and quits; the records already on disk are
// never lost or left half-written, and a failed write is one line on
// standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "faults/fault_fixture.h"
#include "support/folders.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

std::size_t line_count(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

// Files the writer may have left beside the record file (its lock file
// stays: it is how saves take turns).
std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("quindel.SCR.", 0) == 0 && name != "quindel.SCR.lock") names.push_back(name);
    }
    return names;
}

class RecordFaults : public GameFolder {
protected:
    Outcome play_record_attempt(Launch launch = {}) {
        GameScript script;
        script.opening_skipped().full_attempt();
        return play(script, launch);
    }
    // A record not saved in the end fails the run (status 2).
    void expect_played(const Outcome& outcome, int status = 0) {
        EXPECT_EQ(outcome.status, status) << outcome.err;
        EXPECT_TRUE(closing_lines_shown(outcome)) << outcome.out;
        EXPECT_TRUE(leftovers(folder_).empty());
    }
    // The failed save in one line, and at the end the record said lost.
    void expect_record_lost(const Outcome& outcome) {
        expect_played(outcome, 2);
        EXPECT_EQ(line_count(outcome.err), 2u) << outcome.err;
        EXPECT_NE(outcome.err.find("cannot save the records to"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("quindel.SCR"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("RECORD(20) 02'30, is lost"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.back(), '\n');
    }
};

TEST_F(RecordFaults, WithoutFaultTheRecordReplacesTheStoredOne) {
    write_file(records_path(), records_text(kStoredRecords));
    const Outcome outcome = play_record_attempt();
    expect_played(outcome);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));
}

TEST_F(RecordFaults, ReadOnlyFolderKeepsTheStoredRecords) {
    const std::string stored = records_text(kStoredRecords);
    write_file(records_path(), stored);
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Launch launch;
    launch.unprivileged = true;  // root could write there all the same
    const Outcome outcome = play_record_attempt(launch);
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
    expect_record_lost(outcome);
    EXPECT_EQ(read_file(records_path()), stored);
}

TEST_F(RecordFaults, FullDiskKeepsTheStoredRecordsWhole) {
    const std::string stored = records_text(kStoredRecords);
    write_file(records_path(), stored);
    Launch launch;
    launch.file_size_limit = 100;  // the 396 bytes never fit
    const Outcome outcome = play_record_attempt(launch);
    expect_record_lost(outcome);
    EXPECT_EQ(read_file(records_path()), stored);
}

TEST_F(RecordFaults, RecordFileThatIsAFolderIsLeftAlone) {
    fs::create_directory(records_path());
    write_file(records_path() / "keep.txt", "mine");
    const Outcome outcome = play_record_attempt();
    expect_record_lost(outcome);
    EXPECT_TRUE(fs::is_directory(records_path()));
    EXPECT_EQ(read_file(records_path() / "keep.txt"), "mine");
}

TEST_F(RecordFaults, SymlinkToElsewhereIsReadAndNoRecordIsLost) {
    fs::create_directory(path("elsewhere"));
    const fs::path target = path("elsewhere") / "records.scr";
    const std::string stored = records_text(kStoredRecords);
    write_file(target, stored);
    fs::create_symlink(fs::path("elsewhere") / "records.scr", records_path());
    const Outcome outcome = play_record_attempt();
    expect_played(outcome);
    EXPECT_EQ(outcome.err, "");
    // The stored records were read through the link (the attempt beat them
    // and says so), and the new ones were written through it: the link stays
    // and the file it points at holds them.
    EXPECT_TRUE(fs::is_symlink(records_path()));
    EXPECT_EQ(read_file(target), records_text(kWalkRecords));
}

TEST_F(RecordFaults, TenMegabytesOfGarbageBecomeAWholeRecordFile) {
    std::string garbage(10 << 20, '\0');
    std::mt19937 random(8);
    // Mostly digits and blanks, so the reader finds numbers to take.
    const char alphabet[] = "0123456789 \t\r\n-+()':~ABCXYZ\x1a\x80\xff";
    for (char& c : garbage) c = alphabet[random() % (sizeof alphabet - 1)];
    write_file(records_path(), garbage);
    const Outcome outcome = play_record_attempt();
    expect_played(outcome);
    EXPECT_EQ(outcome.err, "");
    const std::string after = read_file(records_path());
    std::uint16_t table[kRecordEntries] = {};
    ASSERT_TRUE(record_file_parse(records_path().string(), table));
    EXPECT_EQ(after, record_file_text(table));
    EXPECT_NE(table[kRecordTotal], 0);
}

TEST_F(RecordFaults, EarlyLoadingFailureStillKeepsTheBetterStoredRecords) {
    // The loading ends at the missing font, before the record file is read;
    // the shutdown must not write over the stored best laps 1 and 4.
    std::filesystem::remove(path("quindel.FNT"));
    const std::uint16_t stored[kRecordEntries] = {301, 612, 930, 1234, 301, 311, 318, 304, 20, 305, 311, 30};
    write_file(records_path(), record_file_text(stored));
    const Outcome outcome = play_record_attempt();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(closing_lines_shown(outcome));
    const std::uint16_t kept[kRecordEntries] = {32, 64, 97, 129, 32, 32, 33, 32, 20, 32, 33, 30};
    EXPECT_EQ(read_file(records_path()), record_file_text(kept));
}

}  // namespace
}  // namespace faults
