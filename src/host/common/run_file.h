// A run file: a headless script that replays a session of the game from the
// program's start, with `#@` header lines naming what the replay needs (the
// game's argument, the timer clock, the records the session started with)
// and what the session claims (each attempt's outcome, the record). It is
// outside input wherever it is read: capped in bytes, lines and retraces,
// and it may hold no command that writes a file. docs/runs.md tells it all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/script.h"
#include "machine/clock.h"
#include "records/record_table.h"

namespace host {

constexpr int kRunFormat = 1;
constexpr std::size_t kRunMaxBytes = 64 * 1024;
constexpr std::size_t kRunMaxLines = 16'384;
constexpr std::size_t kRunMaxLineBytes = 4'096;
// About 30 minutes of the game: more than a long session needs, and a
// replay as fast as the machine goes stays well under a second.
constexpr std::uint64_t kRunMaxRetraces = 100'000;
// A wait-text counts as the most it may wait.
constexpr std::uint64_t kRunWaitTextRetraces = 4'000;
constexpr std::size_t kRunMaxAttempts = 1'000;

enum class RunOutcome { kComplete, kFalseStart, kTimeUp, kAbandoned };
// "complete", "false_start", "time_up", "abandoned".
const char* run_outcome_name(RunOutcome outcome);

struct RunAttempt {
    RunOutcome outcome = RunOutcome::kAbandoned;
    std::uint16_t splits[4] = {};  // frame ticks at 5, 10, 15, 20 crossings; 0: not reached
};

// What a replay needs besides the input.
struct RunSetup {
    std::string program;  // "quindel X.Y": the version that recorded it
    int sensitivity = 2;  // the game's argument, 1..4
    machine::TimerClock timer_clock = machine::TimerClock::k2_4576MHz;
    std::uint16_t records[kRecordEntries] = {};  // as the session started
};

struct RunClaims {
    std::vector<RunAttempt> attempts;
    std::uint16_t record = 0;  // RECORD(20) of the run's best complete attempt; 0: none
};

struct RunFile {
    RunSetup setup;
    RunClaims claims;
    Script script;
    std::uint64_t retraces = 0;  // what the script's waits and paths add up to
};

// Parses and checks a whole run; false with `error` as one line.
bool run_parse(const std::string& text, const std::string& name, RunFile& run, std::string& error);
// Reads at most kRunMaxBytes from `path` ("-": standard input) and parses it.
bool run_load(const std::string& path, RunFile& run, std::string& error);

// The header lines that open a run file, and the claim lines.
std::string run_setup_lines(const RunSetup& setup);
std::string run_claim_lines(const RunClaims& claims);
// The records line alone (a streaming writer learns the table late).
std::string run_records_line(const std::uint16_t records[kRecordEntries]);

// Ticks as the game shows them: seconds and hundredths, "14:50".
std::string tick_shown(std::uint16_t ticks);
// This program's name and version, as a run's program line gives it.
std::string run_program_name();

}  // namespace host
