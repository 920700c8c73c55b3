// The run file's header: what the writer makes reads back the same, and
// each fault of a header line is refused with its line's number.
#include <gtest/gtest.h>

#include "host/common/run_file.h"

namespace {

using host::RunFile;
using host::RunOutcome;

const char* const kHeader = "#@ quindel-run 1\n#@ program quindel 1.0.0\n#@ argument 3\n#@ timer-clock 1.9968\n"
                            "#@ records 301 612 930 1234 301 311 318 304 290 305 311 300\n";

TEST(RunFile, WhatTheWriterMakesReadsBackTheSame) {
    host::RunSetup setup;
    setup.program = "quindel 9.9";
    setup.sensitivity = 4;
    setup.timer_clock = machine::TimerClock::k1_9968MHz;
    // The entries run from 100 to 111, all different, so reading 111 back at index 11 shows that
    // the last one kept its place.
    for (int i = 0; i < kRecordEntries; ++i) setup.records[i] = std::uint16_t(100 + i);
    host::RunClaims claims;
    // Four different outcomes, with splits that rise within an attempt and are 0 from the first
    // one not reached.
    claims.attempts = {{RunOutcome::kFalseStart, {0, 0, 0, 0}},
                       {RunOutcome::kComplete, {300, 600, 900, 1200}},
                       {RunOutcome::kTimeUp, {400, 800, 0, 0}},
                       {RunOutcome::kAbandoned, {0, 0, 0, 0}}};
    claims.record = 1200;
    // The records and claims follow the commands here, so the parser has to accept "#@" lines
    // after the script has begun.
    const std::string text = host::run_setup_lines(setup) + "wait 5\npath 1 -2,3 0\n" +
                             host::run_records_line(setup.records) + host::run_claim_lines(claims);
    RunFile run;
    std::string error;
    ASSERT_TRUE(host::run_parse(text, "r.run", run, error)) << error;
    EXPECT_EQ(run.setup.program, "quindel 9.9");
    EXPECT_EQ(run.setup.sensitivity, 4);
    EXPECT_EQ(run.setup.timer_clock, machine::TimerClock::k1_9968MHz);
    EXPECT_EQ(run.setup.records[11], 111);
    ASSERT_EQ(run.claims.attempts.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(run.claims.attempts[i].outcome, claims.attempts[i].outcome);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(run.claims.attempts[i].splits[k], claims.attempts[i].splits[k]);
    }
    EXPECT_EQ(run.claims.record, 1200);
    // Path items are parted by spaces, so "1 -2,3 0" is three items: 1, then -2,3, then 0. With
    // the wait of 5 that makes 8 retraces.
    EXPECT_EQ(run.retraces, 8u);  // the wait and one a path item
    // The values fit 56 ticks to a second, shown as seconds and hundredths: 812 / 56 is 14.50, and
    // 55 / 56 is 0.98.
    EXPECT_EQ(host::tick_shown(812), "14:50");
    EXPECT_EQ(host::tick_shown(55), "00:98");
}

TEST(RunFile, AFaultyHeaderLineIsRefusedWithItsLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    // Ends an otherwise good header, so that a case is refused for its own fault and not for a
    // missing record line.
    const std::string end = "#@ record none\n";
    const Case cases[] = {
        {"format-2", "#@ quindel-run 2\n", "r.run:1: a run of format 2"},
        {"second-argument", std::string(kHeader) + "#@ argument 2\n" + end, "r.run:6: a second 'argument' line"},
        {"sensitivity-5",
         std::string(kHeader).replace(std::string(kHeader).find("argument 3"), 10, "argument 5") + end,
         "r.run:3: argument needs"},
        {"clock", std::string(kHeader).replace(std::string(kHeader).find("1.9968"), 6, "8.0000") + end,
         "r.run:4: timer-clock needs"},
        {"eleven-records",
         "#@ quindel-run 1\n#@ program q\n#@ argument 2\n#@ timer-clock 2.4576\n#@ records 1 2 3\n" + end,
         "r.run:5: records needs"},
        {"ticks-past-the-limit", std::string(kHeader) + "#@ attempt time_up 3361 0 0 0\n" + end,
         "r.run:6: attempt needs"},
        {"complete-without-its-20th", std::string(kHeader) + "#@ attempt complete 10 20 30 0\n" + end,
         "r.run:6: attempt needs"},
        {"splits-going-back", std::string(kHeader) + "#@ attempt complete 10 5 30 40\n" + end,
         "r.run:6: attempt needs"},
        {"record-zero", std::string(kHeader) + "#@ record 0\n", "r.run:6: record needs"},
        {"no-records", "#@ quindel-run 1\n#@ program q\n#@ argument 2\n#@ timer-clock 2.4576\n" + end,
         "r.run: the header lacks"},
        {"a-long-line", std::string(kHeader) + "# " + std::string(5000, 'x') + "\n" + end,
         "r.run:6: a line longer than 4096 bytes"},
        {"too-many-lines",
         std::string(kHeader) + end +
             [] {
                 std::string many;
                 for (int i = 0; i < 17'000; ++i) many += "\n";
                 return many;
             }(),
         "r.run:16385: more than 16384 lines"},
        {"a-bad-command", std::string(kHeader) + end + "jump 3\n", "r.run:7: unknown command 'jump'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFile run;
        std::string error;
        EXPECT_FALSE(host::run_parse(c.text, "r.run", run, error));
        // Searching backwards from position 0 can match only at the very start, so the fault is
        // compared as a prefix and the rest of the message may vary.
        EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
        // The long-line and many-lines cases also must not spill their text into a message of
        // several lines.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
