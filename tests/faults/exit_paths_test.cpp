// Records survive the ways a run can end besides ESC: a fault in the
// headless script, a second copy of the game saving in the same folder
// meanwhile, a quit signal while the game is stuck writing to a full pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "faults/fault_fixture.h"
#include "support/folders.h"
#include "support/launch.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::Running;
using test_support::write_file;

constexpr const char* kMarker = "marker.fifo";

std::size_t line_count(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

class ExitPaths : public GameFolder {};

struct ScriptFault {
    const char* name;
    const char* line;     // comes after a full attempt of 20 crossings
    const char* message;  // in the one line on standard error
};

const ScriptFault kScriptFaults[] = {
    {"TextThatNeverAppears", "wait-text NEVER-SHOWN", "'NEVER-SHOWN' did not appear"},
    {"ScreenshotThatCannotBeWritten", "screenshot no/such/folder/x.png", "cannot write no/such/folder/x.png"},
};

void PrintTo(const ScriptFault& f, std::ostream* os) { *os << f.name; }

class ScriptFaultAfterARecord : public GameFolder, public ::testing::WithParamInterface<ScriptFault> {};

TEST_P(ScriptFaultAfterARecord, KeepsTheRecordsAndEndsWithStatusTwo) {
    write_file(records_path(), records_text(kStoredRecords));
    GameScript script;
    script.opening_skipped().full_attempt().line("wait 10").line(GetParam().line);
    const Outcome outcome = play(script);
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_EQ(line_count(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));
}

INSTANTIATE_TEST_SUITE_P(Each, ScriptFaultAfterARecord, ::testing::ValuesIn(kScriptFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExitPaths, SaveThatFoundTheLockTakenIsTriedAgainWhileTheGamePlays) {
    write_file(records_path(), records_text(kStoredRecords));
    // Another program holds the records' lock while the results are saved,
    // and lets go only afterwards.
    const int lock = open((records_path().string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    GameScript script;
    script.opening_skipped().full_attempt().line(std::string("text ") + kMarker).line("wait 10");
    script.line("wait-text NEVER-SHOWN");
    game_->write("play.script", script.text());
    Launch launch = game_->game_launch({"--headless", "--script", "play.script"});
    launch.signal_fifo = kMarker;
    launch.signal = 0;  // no signal: the marker only lets go of the lock
    Running running(launch);
    while (running.running() && !running.signalled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    flock(lock, LOCK_UN);
    const Outcome outcome = running.wait();
    close(lock);
    ASSERT_TRUE(outcome.signalled);
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    // The save waited without a word and went through once the lock was
    // let go; the only line is the fault's.
    EXPECT_EQ(line_count(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("NEVER-SHOWN"), std::string::npos) << outcome.err;
    EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));
}

TEST_F(ExitPaths, SecondCopyThatEndsLastKeepsTheFirstCopysBetterRecord) {
    write_file(records_path(), records_text(kStoredRecords));
    // Copy A reads the stored records, then stops while copy B plays a fast
    // attempt and ends; A then goes on, makes a slower record than B's (but
    // better than the one it read) and ends last.
    GameScript slow;
    // A waits at READY! long enough in machine time (about ten minutes) for
    // the stop to land there even when it runs thousands of times faster
    // than real time.
    slow.opening_skipped().line("wait-text READY!").line(std::string("text ") + kMarker).line("wait 30000");
    slow.ready_click().walk(40, 3).results_click();
    game_->write("a.script", slow.text());
    Launch a = game_->game_launch({"--headless", "--script", "a.script"});
    a.signal_fifo = kMarker;
    a.signal = SIGSTOP;
    Running first(a);
    while (first.running() && !first.signalled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    GameScript fast;
    fast.opening_skipped().full_attempt();
    game_->write("b.script", fast.text());
    const Outcome b = game_->run(std::vector<std::string>{"--headless", "--script", "b.script"});
    first.signal(SIGCONT);
    const Outcome outcome = first.wait();
    ASSERT_TRUE(outcome.signalled);
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(read_file(records_path()), records_text(kWalkRecords));
}

TEST_F(ExitPaths, QuitSignalEndsAGameStuckWritingToAFullPipe) {
    write_file(records_path(), records_text(kStoredRecords));
    const fs::path log = path("beeper.fifo");
    ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
    // The opening's song fills the beeper log, a pipe nobody reads (made as
    // small as a pipe can be).
    GameScript script;
    script.line("wait 100000");
    // Opened (without waiting for the writer) and made small before the
    // game writes to it.
    const int reader = open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int capacity = fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    game_->write("play.script", script.text());
    Launch launch = game_->game_launch({"--headless", "--script", "play.script", "--beeper-log", "beeper.fifo"});
    launch.timeout_seconds = 30;
    Running running(launch);
    // The game is stuck once the pipe is full.
    for (int tries = 0; tries < 2000 && running.running(); ++tries) {
        int waiting = 0;
        ioctl(reader, FIONREAD, &waiting);
        if (waiting >= capacity) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool signalled = running.running();
    running.signal(SIGTERM);
    const Outcome outcome = running.wait();
    close(reader);
    ASSERT_TRUE(signalled);
    EXPECT_FALSE(outcome.timed_out) << "the game did not end";
    EXPECT_TRUE(closing_lines_shown(outcome)) << outcome.out;
    // What the pipe could not take is lost, and the game says so.
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_NE(outcome.err.find("cannot write the beeper log"), std::string::npos) << outcome.err;
    EXPECT_EQ(read_file(records_path()), records_text(kStoredRecords));
}

}  // namespace
}  // namespace faults
