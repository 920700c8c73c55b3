// Runs: a session recorded headless is a run that --verify replays to the
// same attempts and record; the record attempt is kept beside the record
// file as a run of its own; a run that is damaged, too large or asks to
// write files is refused with one line, and a changed claim is caught.
#include <gtest/gtest.h>

#include <regex>

#include "scenario.h"

namespace scenario {
namespace {

using test_support::GameCopy;
using test_support::GameFolder;
using test_support::GameScript;

// A copy of the game that keeps a player's records (in its home), as
// --verify is run: with no --records.
GameCopy player_copy() {
    GameCopy copy;
    copy.player_records = true;
    return copy;
}

std::uint16_t stored_record(const fs::path& file) {
    std::uint16_t table[12] = {};
    record_text_parse(read_file(file), table);
    return table[3];
}

// The number after `"key": ` in a JSON report (the first one).
long json_number(const std::string& json, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": (\\d+)"))) return -1;
    return std::stol(m[1]);
}

struct Session {
    std::string script;
    std::vector<std::string> args;
};

// One attempt of 20 crossings, `pause` retraces more between steps.
std::string one_attempt(int pause) {
    GameScript s;
    s.opening_skipped().ready_click().walk(40, pause).results_click();
    return s.text();
}

class Runs : public ::testing::Test {
protected:
    GameFolder game{"runs", player_copy()};

    test_support::Outcome play(const std::string& script, std::vector<std::string> args = {}) {
        game.write("play.script", script);
        std::vector<std::string> all = {"--headless", "--script", (game / "play.script").string()};
        all.insert(all.end(), args.begin(), args.end());
        return game.run(all);
    }
    test_support::Outcome verify(const std::string& run, bool json = true) {
        game.write("check.run", run);
        std::vector<std::string> args = {"--verify", (game / "check.run").string()};
        if (json) args.push_back("--json");
        return game.run(args);
    }
    fs::path kept() const { return game.home() / ".local/share/quindel/quindel.run"; }
};

TEST_F(Runs, ARecordedSessionVerifiesToTheStoredRecord) {
    const auto session = play(one_attempt(0) + one_attempt(2), {"--record-input", (game / "rec.run").string()});
    ASSERT_EQ(session.status, 0) << session.err;
    const std::uint16_t record = stored_record(game.home_records());
    ASSERT_NE(record, 0);

    const auto checked = verify(game.read("rec.run"));
    EXPECT_EQ(checked.status, 0) << checked.err << checked.out;
    EXPECT_EQ(json_number(checked.out, "ticks"), record) << checked.out;
    EXPECT_NE(checked.out.find("\"valid\": true"), std::string::npos);
    EXPECT_NE(checked.out.find("\"claims_match\": true"), std::string::npos);
    // Two attempts, both complete, the second slower.
    EXPECT_EQ(std::regex_search(checked.out, std::regex("\"outcome\": \"complete\".*\"outcome\": \"complete\"")),
              true)
        << checked.out;
    EXPECT_EQ(checked.err, "");
}

TEST_F(Runs, TheRecordAttemptIsKeptAndASlowerOneDoesNotReplaceIt) {
    ASSERT_EQ(play(one_attempt(0)).status, 0);
    const std::uint16_t record = stored_record(game.home_records());
    ASSERT_TRUE(fs::exists(kept()));
    const std::string first = read_file(kept());
    const auto checked = verify(first);
    EXPECT_EQ(checked.status, 0) << checked.err << checked.out;
    EXPECT_EQ(json_number(checked.out, "ticks"), record) << checked.out;
    EXPECT_LT(first.size(), 4096u) << first;

    // A slower session: a best lap may improve, the record does not.
    ASSERT_EQ(play(one_attempt(3)).status, 0);
    EXPECT_EQ(stored_record(game.home_records()), record);
    EXPECT_EQ(read_file(kept()), first);
}

// The walk's counts for sensitivity 3 (12 counts make 8 pixels): most
// steps leave a remainder in the mouse's position rule.
std::string at_sensitivity_3(const std::string& script) {
    std::string out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        int dx = 0, dy = 0;
        if (std::sscanf(line.c_str(), "move %d %d", &dx, &dy) >= 1)
            line = "move " + std::to_string(dx * 3 / 2) + " " + std::to_string(dy);
        out += line + "\n";
    }
    return out;
}

TEST_F(Runs, TheRecordAttemptOfALaterAttemptKeepsOnlyThatAttempt) {
    // A slow first attempt sets a record; a faster second one sets another.
    // One count before the second READY! leaves 8 of the 12 the rule needs
    // for a pixel: the kept run must start the attempt with it.
    const auto session = play(at_sensitivity_3(one_attempt(4) + "move 1\n" + one_attempt(0)), {"3"});
    ASSERT_EQ(session.status, 0) << session.err;
    const std::string run = read_file(kept());
    const auto checked = verify(run);
    EXPECT_EQ(checked.status, 0) << checked.err << checked.out << run;
    EXPECT_EQ(json_number(checked.out, "ticks"), stored_record(game.home_records())) << checked.out;
    EXPECT_EQ(std::regex_search(run, std::regex("#@ argument 3\n")), true);
    EXPECT_NE(run.find("wait-text READY!\nmove 1 0\nwait 1\n"), std::string::npos) << run;
    // One attempt claimed, and the mouse's remainder set up before it.
    EXPECT_EQ(std::regex_search(run, std::regex("#@ attempt [^\n]*\n#@ record")), true) << run;
    EXPECT_EQ(std::regex_search(run, std::regex("#@ attempt [^\n]*\n#@ attempt")), false) << run;
}

TEST_F(Runs, AChangedClaimIsCaught) {
    ASSERT_EQ(play(one_attempt(0)).status, 0);
    const std::string run = read_file(kept());
    const std::uint16_t record = stored_record(game.home_records());
    const std::string claim = "#@ record " + std::to_string(record) + "\n";
    ASSERT_NE(run.find(claim), std::string::npos) << run;
    std::string changed = run;
    changed.replace(changed.find(claim), claim.size(), "#@ record " + std::to_string(record - 1) + "\n");
    const auto checked = verify(changed);
    EXPECT_EQ(checked.status, 3) << checked.out;
    EXPECT_NE(checked.out.find("\"claims_match\": false"), std::string::npos);
    const auto text = verify(changed, false);
    EXPECT_EQ(text.status, 3);
    EXPECT_NE(text.out.find("NOT as claimed"), std::string::npos) << text.out;
}

TEST_F(Runs, WhatIsNotARunIsRefusedWithOneLine) {
    ASSERT_EQ(play(one_attempt(0)).status, 0);
    const std::string run = read_file(kept());
    const std::string claims_cut = std::regex_replace(run, std::regex("#@ record [^\n]*\n"), "");
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"truncated", run.substr(0, run.size() / 2)},
        {"no-record-claim", claims_cut},
        {"oversized", run + std::string(70'000, '#')},
        {"screenshot", run + "screenshot a.png\n"},
        {"text-dump", run + "text a.txt\n"},
        {"attrs-dump", run + "attrs a.txt\n"},
        {"endless", run + "wait 100000000\n"},
        {"not-a-run", "wait 1\n"},
        {"unknown-header", run + "#@ colour blue\n"},
        {"bad-argument", std::regex_replace(run, std::regex("#@ argument \\d"), "#@ argument 7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checked = verify(c.text);
        EXPECT_EQ(checked.status, 2) << checked.out;
        EXPECT_EQ(std::count(checked.err.begin(), checked.err.end(), '\n'), 1) << checked.err;
        EXPECT_NE(checked.out.find("\"valid\": false"), std::string::npos) << checked.out;
        EXPECT_FALSE(game.exists("a.png") || game.exists("a.txt"));
    }
}

TEST_F(Runs, ARunOfTheOtherTimerClockReplaysAtThatClock) {
    const auto session = play(one_attempt(0),
                              {"--timer-clock", "1.9968", "--record-input", (game / "rec.run").string()});
    ASSERT_EQ(session.status, 0) << session.err;
    const std::string run = game.read("rec.run");
    EXPECT_NE(run.find("#@ timer-clock 1.9968\n"), std::string::npos);
    const auto checked = verify(run);
    EXPECT_EQ(checked.status, 0) << checked.err << checked.out;
    EXPECT_NE(checked.out.find("\"timer_clock\": \"1.9968\""), std::string::npos) << checked.out;
    EXPECT_EQ(json_number(checked.out, "ticks"), stored_record(game.home_records()));

    // The kept run ends while the record's jingle plays, whose length in
    // retraces the clock sets: the same input at the other clock replays
    // for another number of retraces.
    const std::string kept_run = read_file(kept());
    ASSERT_NE(kept_run.find("#@ timer-clock 1.9968\n"), std::string::npos);
    const auto at_its_clock = verify(kept_run);
    EXPECT_EQ(at_its_clock.status, 0) << at_its_clock.out;
    const auto at_the_other = verify(
        std::regex_replace(kept_run, std::regex("timer-clock 1.9968"), "timer-clock 2.4576"));
    EXPECT_NE(json_number(at_its_clock.out, "retraces"), json_number(at_the_other.out, "retraces"));
}

TEST_F(Runs, ARunOnStandardInputVerifiesAsAFileDoes) {
    ASSERT_EQ(play(one_attempt(0)).status, 0);
    game.write("check.run", read_file(kept()));
    const auto shell = [&](const std::string& command) {
        test_support::Launch launch("/bin/sh", {"-c", command}, game.path());
        launch.environment = game.home_environment();
        return test_support::launch(launch);
    };
    const auto checked = shell("exec ./quindel --verify - --json < check.run");
    EXPECT_EQ(checked.status, 0) << checked.err << checked.out;
    EXPECT_EQ(json_number(checked.out, "ticks"), stored_record(game.home_records())) << checked.out;
    const auto refused = shell("echo 'wait 1' | ./quindel --verify -");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quindel: standard input:1: not a run (a run begins with '#@ quindel-run 1')\n");
}

TEST_F(Runs, TheVerifyServerTakesItsRequestsOnlyFromASocket) {
    test_support::Launch launch("/bin/sh", {"-c", "exec ./quindel --verify-server < /dev/null"}, game.path());
    launch.environment = game.home_environment();
    const auto refused = test_support::launch(launch);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quindel: --verify-server takes its requests from quindel-board on standard input\n");
}

TEST_F(Runs, VerifyReadsNoRecordsAndWritesNoFile) {
    ASSERT_EQ(play(one_attempt(0)).status, 0);
    const std::string run = read_file(kept());
    fs::remove_all(game.home());
    fs::create_directories(game.home());
    const auto checked = verify(run, false);
    EXPECT_EQ(checked.status, 0) << checked.err << checked.out;
    EXPECT_TRUE(fs::is_empty(game.home()));
    EXPECT_NE(checked.out.find("every claim holds"), std::string::npos) << checked.out;
}

}  // namespace
}  // namespace scenario
