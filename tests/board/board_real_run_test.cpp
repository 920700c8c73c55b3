// quindel-board with the game itself verifying: a run the game recorded is
// accepted with its true time, one tick off in its claim is refused, and a
// run made by hand is accepted only with the time its replay gives.
#include <gtest/gtest.h>

#include <regex>

#include "board/board_harness.h"
#include "support/folders.h"
#include "support/walk.h"

namespace {

using board_test::BoardServer;

// One complete attempt played headless, as --record-input wrote it.
std::string recorded_run() {
    test_support::GameFolder game("board-recorded");
    test_support::GameScript script;
    script.opening_skipped().full_attempt().line("wait 60");
    game.write("s.script", script.text());
    auto played = game.run({"--headless", "--script", "s.script", "--record-input", "played.run"});
    EXPECT_EQ(played.status, 0) << played.err;
    return game.read("played.run");
}

// The run's claimed RECORD(20), from its header.
long claimed_record(const std::string& run) {
    std::smatch found;
    return std::regex_search(run, found, std::regex("\n#@ record ([0-9]+)")) ? std::stol(found[1]) : -1;
}

std::string with_record_claim(const std::string& run, long ticks) {
    return std::regex_replace(run, std::regex("\n#@ record [0-9a-z]+"), "\n#@ record " + std::to_string(ticks));
}

class BoardRealRunTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string why;
        db_ = board_test::case_database(GetParam(), folder_, why);
        ASSERT_FALSE(db_.empty()) << why;
    }
    test_support::TestFolder folder_{"board-real"};
    std::string db_;
};

TEST_P(BoardRealRunTest, TakesOnlyTheTimeTheGamesReplayGives) {
    const std::string run = recorded_run();
    const long ticks = claimed_record(run);
    ASSERT_GT(ticks, 0) << run;
    BoardServer board(folder_, db_, {"--submit-burst", "100"}, QUINDEL_BINARY);

    auto off = board.submit("Ann", with_record_claim(run, ticks + 1));
    EXPECT_EQ(off.status, 422) << off.body;
    auto accepted = board.submit("Ann", run);
    ASSERT_EQ(accepted.status, 201) << accepted.body;
    EXPECT_EQ(accepted.json()["proved"]["record"]["ticks"], ticks);
    auto shown = board.get("/api/board").json();
    ASSERT_EQ(shown["records"].size(), 1u);
    EXPECT_EQ(shown["records"][0]["ticks"], ticks);
    EXPECT_EQ(board.get("/api/runs/" + std::to_string(accepted.json()["id"].get<long>())).body, run);

    EXPECT_EQ(board.submit("Bo", run).status, 409);
    EXPECT_EQ(board.submit("Bo", "#@ quindel-run 1\nwait 1\n").status, 400);
    EXPECT_EQ(board.submit("Bo", run.substr(0, run.rfind("#@ record"))).status, 400);
    EXPECT_EQ(board.get("/api/board").json()["records"].size(), 1u);
}

// A run written by hand: the header's claims with a script's input.
std::string hand_made_run(const std::string& attempt_claim, const std::string& record_claim) {
    test_support::GameScript script;
    script.opening_skipped().full_attempt().line("wait 60");
    return "#@ quindel-run 1\n#@ program quindel 1.0.0\n#@ argument 2\n#@ timer-clock 2.4576\n"
           "#@ records 0 0 0 0 0 0 0 0 0 0 0 0\n#@ attempt " +
           attempt_claim + "\n#@ record " + record_claim + "\n" + script.text();
}

TEST_P(BoardRealRunTest, TakesAHandMadeRunOnlyWithItsReplaysTime) {
    BoardServer board(folder_, db_, {"--submit-burst", "100"}, QUINDEL_BINARY);
    auto forged = board.submit("Eve", hand_made_run("complete 10 20 30 40", "40"));
    EXPECT_EQ(forged.status, 422) << forged.body;

    // What the game's own replay of that input proves, claimed as it is.
    folder_.write("hand.run", hand_made_run("complete 10 20 30 40", "40"));
    test_support::Launch verify(QUINDEL_BINARY, {"--verify", (folder_ / "hand.run").string(), "--json"});
    verify.environment = folder_.home_environment();
    auto report = nlohmann::json::parse(test_support::launch(verify).out, nullptr, false);
    ASSERT_TRUE(report.is_object() && report["record"].is_object()) << report.dump();
    auto splits = report["record"]["splits"];
    const long ticks = report["record"]["ticks"];
    std::string claim = "complete";
    for (auto& split : splits) claim += " " + std::to_string(split.get<long>());
    auto honest = board.submit("Eve", hand_made_run(claim, std::to_string(ticks)));
    ASSERT_EQ(honest.status, 201) << honest.body;
    EXPECT_EQ(honest.json()["proved"]["record"]["ticks"], ticks);
    EXPECT_EQ(board.get("/api/board").json()["records"][0]["ticks"], ticks);
}

INSTANTIATE_TEST_SUITE_P(OnEachDatabase, BoardRealRunTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
