// SIGTERM, SIGHUP and SIGINT (a terminal's Ctrl+C) in every phase of the
// game end it the orderly way: exit status 0, the closing lines, and the
// records written.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "faults/fault_fixture.h"
#include "support/folders.h"

namespace faults {
namespace {

using test_support::read_file;
using test_support::write_file;

constexpr const char* kMarker = "phase.fifo";

struct Phase {
    const char* name;
    void (*script)(GameScript& script);
    const char* shows;   // on the text screen when the signal comes
    const char* absent;  // ... and not this
    bool new_record;     // the attempt was over and beat the stored record
};

// Each script reaches its phase, dumps the text screen to the FIFO (the
// signal follows at once) and then waits far longer than the phase lasts.
void mark(GameScript& s) { s.line(std::string("text ") + kMarker).line("wait 100000"); }

const Phase kPhases[] = {
    {"Opening", [](GameScript& s) { mark(s.line("wait-text TOLVAR PROJECT PRESENTS")); }, "TOLVAR PROJECT PRESENTS",
     "READY!", false},
    {"Ready", [](GameScript& s) { mark(s.opening_skipped().line("wait-text READY!").line("wait 3")); }, "READY!",
     "GO!", false},
    {"Countdown", [](GameScript& s) { mark(s.opening_skipped().ready_click().line("wait 60")); }, "02", "GO!",
     false},
    {"Run", [](GameScript& s) { mark(s.opening_skipped().ready_click().walk(6)); }, "GO!", "UPDATE", false},
    {"ResultsJingle",
     [](GameScript& s) {
         mark(s.opening_skipped().ready_click().walk(40).line("wait-text YOU UPDATE THE RECORD!"));
     },
     "YOU UPDATE THE RECORD!", "READY!", true},
};

// The text dump shows a double-width glyph as its character and a blank.
std::string spread(const std::string& text) {
    std::string wide;
    for (char c : text) {
        wide += c;
        wide += ' ';
    }
    return wide;
}

struct Case {
    Phase phase;
    int signal;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.phase.name << " " << strsignal(c.signal); }

class QuitSignal : public GameFolder, public ::testing::WithParamInterface<Case> {};

TEST_P(QuitSignal, EndsTheGameInOrderWithTheRecordsWritten) {
    const Phase& phase = GetParam().phase;
    write_file(records_path(), records_text(kStoredRecords));
    GameScript script;
    phase.script(script);
    Launch launch;
    launch.signal_fifo = kMarker;
    launch.signal = GetParam().signal;
    const Outcome outcome = play(script, launch);

    ASSERT_TRUE(outcome.signalled) << outcome.err;
    EXPECT_NE(outcome.fifo_dump.find(spread(phase.shows)), std::string::npos) << outcome.fifo_dump;
    EXPECT_EQ(outcome.fifo_dump.find(spread(phase.absent)), std::string::npos) << outcome.fifo_dump;
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(closing_lines_shown(outcome)) << outcome.out;
    EXPECT_EQ(read_file(records_path()), records_text(phase.new_record ? kWalkRecords : kStoredRecords));
}

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const Phase& phase : kPhases)
        for (int signal : {SIGTERM, SIGHUP, SIGINT}) cases.push_back({phase, signal});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Each, QuitSignal, ::testing::ValuesIn(all_cases()), [](const auto& info) {
    const int signal = info.param.signal;
    return std::string(info.param.phase.name) + (signal == SIGTERM ? "Term" : signal == SIGHUP ? "Hup" : "Int");
});

}  // namespace
}  // namespace faults
