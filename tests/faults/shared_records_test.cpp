// The record file as players really keep it: shared by a group, in a
// folder only its owner may write, unreadable, locked by another copy for
// long, or saved by root with the player's HOME. Each time the record is
// kept, or it is said lost in one line and the run fails; nothing of the
// player's is taken over or left unusable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "faults/fault_fixture.h"
#include "support/folders.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::Running;
using test_support::write_file;

// Two players and the group they share, made up for the test (no names in
// the password database are needed).
constexpr uid_t kPlayerA = 40001;
constexpr uid_t kPlayerB = 40002;
constexpr gid_t kShared = 40000;
constexpr gid_t kGames = 40005;

std::size_t line_count(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

struct stat status_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

Launch as_player(uid_t user, std::vector<gid_t> groups) {
    Launch launch;
    launch.user = user;
    launch.group = groups.front();
    launch.groups = std::move(groups);
    launch.timeout_seconds = 60;
    return launch;
}

class SharedRecords : public GameFolder {
protected:
    void SetUp() override {
        GameFolder::SetUp();
        script_.opening_skipped().full_attempt();
    }
    Outcome play_record_attempt(Launch launch = {}) {
        if (launch.timeout_seconds == 300) launch.timeout_seconds = 60;
        return play(script_, launch);
    }
    // The stored records, written as root and then given to `owner`.
    void store(uid_t owner, gid_t group, mode_t mode) {
        write_file(records_path(), records_text(kStoredRecords));
        ASSERT_EQ(chown(records_path().c_str(), owner, group), 0);
        ASSERT_EQ(chmod(records_path().c_str(), mode), 0);
    }
    // Writes the stored records back into the file as it is (its owner,
    // group and mode stay), so the next player beats them again.
    void restore_stored() {
        const std::string text = records_text(kStoredRecords);
        const int fd = open(records_path().c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
        close(fd);
    }
    void expect_saved(const Outcome& outcome) {
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));
    }
    GameScript script_;
};

// A group folder (2775) and a 0664 record file: each player of the group
// saves a better record, and the file stays the first player's.
TEST_F(SharedRecords, GroupFolderTakesEveryPlayersBetterRecord) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to play as two users";
    ASSERT_EQ(chown(folder_.c_str(), 0, kShared), 0);
    ASSERT_EQ(chmod(folder_.c_str(), 02775), 0);
    store(kPlayerA, kShared, 0664);

    expect_saved(play_record_attempt(as_player(kPlayerA, {kPlayerA, kShared})));
    EXPECT_EQ(status_of(records_path()).st_uid, kPlayerA);
    const struct stat lock = status_of(path("quindel.SCR.lock"));
    EXPECT_EQ(lock.st_mode & 07777, 0664u) << "the lock takes the record file's bits";

    restore_stored();
    expect_saved(play_record_attempt(as_player(kPlayerB, {kPlayerB, kShared})));
    const struct stat after = status_of(records_path());
    EXPECT_EQ(after.st_uid, kPlayerA) << "a save by another player never takes the file over";
    EXPECT_EQ(after.st_gid, kShared);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
}

// The classic shared-scores layout: root:games 0755 folder, a 0664 file of
// the group. No new file can be made there; the file is rewritten in place.
TEST_F(SharedRecords, WritableFileInAFolderThatIsNotIsSavedInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to play as another user";
    store(0, kGames, 0664);
    ASSERT_EQ(chown(folder_.c_str(), 0, kGames), 0);
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    const ino_t inode = status_of(records_path()).st_ino;

    expect_saved(play_record_attempt(as_player(kPlayerA, {kPlayerA, kGames})));
    const struct stat after = status_of(records_path());
    EXPECT_EQ(after.st_ino, inode);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_FALSE(fs::exists(path("quindel.SCR.lock")));
}

// A record file that is there but cannot be read: every attempt would count
// as a record and the save would replace the stored ones.
struct Unreadable {
    const char* name;
    mode_t mode;
};
constexpr Unreadable kUnreadable[] = {{"Mode000", 0000}, {"Mode200", 0200}};
void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }

class UnreadableRecordFile : public SharedRecords, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableRecordFile, IsNeverReplaced) {
    Launch launch;
    if (geteuid() == 0) {
        launch = as_player(kPlayerA, {kPlayerA});
        ASSERT_EQ(chown(folder_.c_str(), kPlayerA, kPlayerA), 0);
    }
    store(geteuid() == 0 ? kPlayerA : geteuid(), geteuid() == 0 ? kPlayerA : getegid(), GetParam().mode);
    const Outcome outcome = play_record_attempt(launch);
    chmod(records_path().c_str(), 0644);
    EXPECT_EQ(read_file(records_path()), records_text(kStoredRecords));
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_TRUE(closing_lines_shown(outcome)) << outcome.out;
    // Said at the start, at the save, and the record lost at the end.
    EXPECT_EQ(line_count(outcome.err), 3u) << outcome.err;
    EXPECT_NE(outcome.err.find("cannot read the records in"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("RECORD(20) 02'30, is lost"), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Each, UnreadableRecordFile, ::testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program holds the lock from before the game starts.
class HeldLock : public SharedRecords {
protected:
    void SetUp() override {
        SharedRecords::SetUp();
        write_file(records_path(), records_text(kStoredRecords));
        lock_ = open((records_path().string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock_, 0);
        ASSERT_EQ(flock(lock_, LOCK_EX), 0);
        script_.line(std::string("text ") + kMarker);
    }
    void TearDown() override {
        if (lock_ >= 0) close(lock_);
        SharedRecords::TearDown();
    }
    // The game plays to its end, where it waits for the lock.
    Launch at_the_end() {
        game_->write("play.script", script_.text());
        Launch launch = game_->game_launch({"--headless", "--script", "play.script"});
        launch.signal_fifo = kMarker;
        launch.signal = 0;
        launch.timeout_seconds = 90;
        return launch;
    }
    static void wait_for_marker(Running& running) {
        while (running.running() && !running.signalled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    static constexpr const char* kMarker = "the-end";
    int lock_ = -1;
};

TEST_F(HeldLock, LetGoOfLateTheRecordIsSavedAfterALine) {
    Running running(at_the_end());
    wait_for_marker(running);
    // Past the 0.5 s an older save waited, and past the line at 2 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    flock(lock_, LOCK_UN);
    const Outcome outcome = running.wait();
    ASSERT_TRUE(outcome.signalled);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(line_count(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("waiting for the lock"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("quindel.SCR.lock"), std::string::npos) << outcome.err;
    EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));
}

TEST_F(HeldLock, SigtermInTheWaitEndsItAndTheLostRecordIsSaid) {
    Running running(at_the_end());
    wait_for_marker(running);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_TRUE(running.running()) << running.err();
    const auto sent = std::chrono::steady_clock::now();
    running.signal(SIGTERM);
    const Outcome outcome = running.wait();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    // Within a second, give or take a loaded machine; the wait itself would
    // have gone on for half a minute.
    EXPECT_LT(took, 5.0);
    EXPECT_NE(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("RECORD(20) 02'30, is lost"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("quindel.SCR"), std::string::npos) << outcome.err;
    EXPECT_EQ(read_file(records_path()), records_text(kStoredRecords));
}

// Something that is no lock file at the lock's name: the line names the
// lock file, and speaks of the old record file only where there is one.
class BadLockFile : public SharedRecords, public ::testing::WithParamInterface<bool> {};

TEST_P(BadLockFile, IsNamedInTheLine) {
    const bool stored = GetParam();
    if (stored) write_file(records_path(), records_text(kStoredRecords));
    ASSERT_EQ(mkfifo(path("quindel.SCR.lock").c_str(), 0644), 0);
    const Outcome outcome = play_record_attempt();
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_NE(outcome.err.find("its lock file " + path("quindel.SCR.lock").string() + ": it is not a regular file"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.err.find("the old record file stays as it was") != std::string::npos, stored) << outcome.err;
    if (stored) EXPECT_EQ(read_file(records_path()), records_text(kStoredRecords));
    else EXPECT_FALSE(fs::exists(records_path()));
}

INSTANTIATE_TEST_SUITE_P(Each, BadLockFile, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "WithARecordFile" : "WithoutOne");
});

// sudo with the player's HOME: the folders and files the game makes there
// are the player's, never root's.
class SudoHome : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root";
        test_support::GameCopy copy;
        copy.player_records = true;  // in the home's data folder
        game_ = std::make_unique<test_support::GameFolder>("faults-sudo-home", copy);
    }
    Outcome play(const std::vector<std::string>& environment) {
        GameScript script;
        script.opening_skipped().full_attempt();
        game_->write("play.script", script.text());
        Launch launch = game_->game_launch({"--headless", "--script", "play.script"});
        launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
        launch.timeout_seconds = 60;
        return test_support::launch(launch);
    }
    std::unique_ptr<test_support::GameFolder> game_;
};

TEST_F(SudoHome, FoldersAndFilesMadeInTheHomeAreThePlayers) {
    const fs::path home = game_->home();
    fs::create_directories(home);
    ASSERT_EQ(chown(home.c_str(), kPlayerA, kPlayerA), 0);
    ASSERT_EQ(chmod(home.c_str(), 0755), 0);
    const Outcome outcome = play({"HOME=" + home.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_file(game_->home_records()), records_text(kWalkRecords));
    std::size_t seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        const struct stat status = status_of(entry.path());
        EXPECT_EQ(status.st_uid, kPlayerA) << entry.path();
        EXPECT_EQ(status.st_gid, kPlayerA) << entry.path();
        ++seen;
    }
    EXPECT_GE(seen, 5u) << ".local, share, quindel, the record file and its lock";
}

TEST_F(SudoHome, MissingHomeIsNotMade) {
    const fs::path home = game_->path() / "no-such-home";
    const Outcome outcome = play({"HOME=" + home.string()});
    EXPECT_FALSE(fs::exists(home));
    EXPECT_NE(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("does not exist"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("is lost"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace faults
