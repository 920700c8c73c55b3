// What stands at the record file's name cannot turn the save against the
// player: a FIFO, a device, a link planted by someone else or pointing at
// anything but a regular file is read as no records and never replaced or
// written through; the game starts, plays and quits all the same, with one
// line on standard error. A file that is replaced keeps its owner, group
// and mode, and what killed saves left is cleared away.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "faults/fault_fixture.h"
#include "support/folders.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

constexpr uid_t kNobody = 65534;

std::size_t line_count(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

class RecordSave : public GameFolder {
protected:
    Outcome play_record_attempt(Launch launch = {}) {
        GameScript script;
        script.opening_skipped().full_attempt();
        launch.timeout_seconds = 60;
        return play(script, launch);
    }
    // Refused in one line, and at the end the record said lost (status 2).
    static void expect_refused_once(const Outcome& outcome) {
        EXPECT_EQ(outcome.status, 2) << outcome.err;
        EXPECT_TRUE(closing_lines_shown(outcome)) << outcome.out;
        EXPECT_EQ(line_count(outcome.err), 2u) << outcome.err;
        EXPECT_NE(outcome.err.find("cannot save the records to"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("is lost"), std::string::npos) << outcome.err;
    }
};

// Each case puts something at the record file's name (or where a link
// there points) and checks afterwards that it is still what it was.
struct Planted {
    const char* name;
    bool needs_root;
    std::function<void(const fs::path& folder, const fs::path& records)> plant;
    std::function<void(const fs::path& folder, const fs::path& records)> check;
};

void fifo_make(const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }

void zero_device_make(const fs::path& path) {
    ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0) << "mknod";
}

bool fifo_stays(const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }

const Planted kPlanted[] = {
    {"RecordFileIsAFifo", false, [](const fs::path&, const fs::path& records) { fifo_make(records); },
     [](const fs::path&, const fs::path& records) { EXPECT_TRUE(fifo_stays(records)); }},
    {"RecordFileIsADevice", true, [](const fs::path&, const fs::path& records) { zero_device_make(records); },
     [](const fs::path&, const fs::path& records) {
         EXPECT_TRUE(fs::is_character_file(fs::symlink_status(records)));
     }},
    {"LinkToADevice", true,
     [](const fs::path& folder, const fs::path& records) {
         zero_device_make(folder / "zero");
         fs::create_symlink("zero", records);
     },
     [](const fs::path& folder, const fs::path& records) {
         EXPECT_TRUE(fs::is_symlink(records));
         EXPECT_TRUE(fs::is_character_file(fs::symlink_status(folder / "zero")));
     }},
    {"LinkToAFifo", false,
     [](const fs::path& folder, const fs::path& records) {
         fifo_make(folder / "pipe");
         fs::create_symlink("pipe", records);
     },
     [](const fs::path& folder, const fs::path& records) {
         EXPECT_TRUE(fs::is_symlink(records));
         EXPECT_TRUE(fifo_stays(folder / "pipe"));
     }},
    {"LinkToAFolder", false,
     [](const fs::path& folder, const fs::path& records) {
         fs::create_directory(folder / "inside");
         fs::create_symlink("inside", records);
     },
     [](const fs::path& folder, const fs::path& records) {
         EXPECT_TRUE(fs::is_symlink(records));
         EXPECT_TRUE(fs::is_empty(folder / "inside"));
     }},
    {"LinkToNothing", false,
     [](const fs::path&, const fs::path& records) { fs::create_symlink("elsewhere/new.scr", records); },
     [](const fs::path& folder, const fs::path& records) {
         EXPECT_TRUE(fs::is_symlink(records));
         EXPECT_FALSE(fs::exists(folder / "elsewhere"));
     }},
    // Planted by another user in a shared folder, pointing at a file of the
    // player's that the game must not replace.
    {"LinkOwnedByAnotherUser", true,
     [](const fs::path& folder, const fs::path& records) {
         write_file(folder / "precious.txt", "the player's own");
         fs::create_symlink("precious.txt", records);
         ASSERT_EQ(lchown(records.c_str(), kNobody, kNobody), 0);
     },
     [](const fs::path& folder, const fs::path& records) {
         EXPECT_TRUE(fs::is_symlink(records));
         EXPECT_EQ(read_file(folder / "precious.txt"), "the player's own");
     }},
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

class PlantedRecordFile : public RecordSave, public ::testing::WithParamInterface<Planted> {};

TEST_P(PlantedRecordFile, IsNeitherReadAsRecordsNorReplaced) {
    if (GetParam().needs_root && geteuid() != 0) GTEST_SKIP() << "needs root";
    GetParam().plant(folder_, records_path());
    const Outcome outcome = play_record_attempt();
    expect_refused_once(outcome);
    GetParam().check(folder_, records_path());
}

INSTANTIATE_TEST_SUITE_P(Each, PlantedRecordFile, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordSave, ReplacedFileKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file away";
    write_file(records_path(), records_text(kStoredRecords));
    ASSERT_EQ(chown(records_path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(records_path().c_str(), 0640), 0);
    const Outcome outcome = play_record_attempt();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));
    struct stat status {};
    ASSERT_EQ(lstat(records_path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(RecordSave, TemporaryFilesOfKilledSavesAreRemovedAndNothingElse) {
    write_file(records_path(), records_text(kStoredRecords));
    // What a save killed before its rename leaves: gone after the next save.
    const std::vector<std::string> leftovers = {"quindel.SCR.new-Ab3xZ9", "quindel.SCR.new-000000"};
    for (const auto& name : leftovers) write_file(path(name), "RECORD(05):       00");
    // Names the save does not make, and what is no regular file of ours.
    write_file(path("quindel.SCR.backup"), "mine");
    write_file(path("quindel.SCR.new-Ab3xZ"), "five letters");
    write_file(path("quindel.SCR.new-Ab3xZ90"), "seven letters");
    write_file(path("target.txt"), "pointed at");
    fs::create_symlink("target.txt", path("quindel.SCR.new-link00"));
    fs::create_directory(path("quindel.SCR.new-folder"));
    std::vector<std::string> kept = {"quindel.SCR.backup", "quindel.SCR.new-Ab3xZ",  "quindel.SCR.new-Ab3xZ90",
                                     "target.txt",         "quindel.SCR.new-link00", "quindel.SCR.new-folder"};
    if (geteuid() == 0) {
        write_file(path("quindel.SCR.new-nobody"), "another user's");
        ASSERT_EQ(chown(path("quindel.SCR.new-nobody").c_str(), kNobody, kNobody), 0);
        kept.push_back("quindel.SCR.new-nobody");
    }

    const Outcome outcome = play_record_attempt();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));
    for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(fs::symlink_status(path(name)))) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(path(name)))) << name;
    EXPECT_EQ(read_file(path("target.txt")), "pointed at");
}

TEST_F(RecordSave, FileSizeLimitIsAReportedWriteErrorNotAKill) {
    const std::string stored = records_text(kStoredRecords);
    write_file(records_path(), stored);
    Launch launch;
    launch.file_size_limit = 100;  // the 396 bytes never fit
    launch.file_size_signal_kills = true;
    const Outcome outcome = play_record_attempt(launch);
    expect_refused_once(outcome);
    EXPECT_EQ(read_file(records_path()), stored);
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("quindel.SCR.new-", 0) != 0) << name << " was left behind";
    }
}

// The order of the system calls of a save, as strace sees them: the new
// file reaches the disk, takes the record file's name, and the folder that
// holds the new name reaches the disk too.
TEST_F(RecordSave, SaveFlushesTheNewFileThenRenamesThenFlushesTheFolder) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    write_file(records_path(), records_text(kStoredRecords));
    GameScript script;
    script.opening_skipped().full_attempt();
    write_file(path("play.script"), script.text());
    const std::string command =
        "cd '" + folder_.string() + "' && strace -f -y -o calls.log " +
        "-e trace=fsync,fdatasync,rename,renameat,renameat2 ./quindel --records quindel.SCR --headless " +
        "--script play.script >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(path("calls.log")))
        GTEST_SKIP() << "strace cannot trace here";
    EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));

    std::vector<std::string> calls;
    std::istringstream log(read_file(path("calls.log")));
    for (std::string line; std::getline(log, line);)
        if (line.find("fsync(") != std::string::npos || line.find("rename") != std::string::npos)
            calls.push_back(line);
    const std::string folder = "<" + folder_.string() + ">";
    const auto renamed = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.find("rename") != std::string::npos && c.find("quindel.SCR\") = 0") != std::string::npos;
    });
    ASSERT_NE(renamed, calls.end()) << read_file(path("calls.log"));
    ASSERT_NE(renamed, calls.begin());
    EXPECT_NE(std::prev(renamed)->find("fsync("), std::string::npos) << *std::prev(renamed);
    EXPECT_NE(std::prev(renamed)->find("quindel.SCR."), std::string::npos) << *std::prev(renamed);
    ASSERT_NE(std::next(renamed), calls.end());
    EXPECT_NE(std::next(renamed)->find("fsync("), std::string::npos) << *std::next(renamed);
    EXPECT_NE(std::next(renamed)->find(folder + ")"), std::string::npos) << *std::next(renamed);
}

}  // namespace
}  // namespace faults
