// The board's verifier with the game's verify server behind it: each run is
// checked as `quindel --verify - --json` checks it, in a process of its own,
// and a server that ends is started again.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "board/board_harness.h"
#include "board/verifier.h"
#include "support/folders.h"
#include "support/launch.h"
#include "support/walk.h"

namespace {

// The tests compare this list before and after, so they can tell whether the verifier kept its
// server or started another.
std::vector<pid_t> children() { return board_test::processes_started_by(getpid()); }

// The expected values are not written here: each run is also checked by the game alone in a fresh
// process, and status, output and error text must agree with that.
TEST(BoardVerifier, ChecksARunAsTheGamesOwnVerifyDoes) {
    test_support::GameFolder game("board-verifier");
    test_support::GameScript script;
    script.opening_skipped().full_attempt().line("wait 60");
    game.write("s.script", script.text());
    ASSERT_EQ(game.run({"--headless", "--script", "s.script", "--record-input", "played.run"}).status, 0);
    const std::string run = game.read("played.run");
    // The second case replaces the whole number after "#@ record " with 1, so the claim no longer
    // fits the run. If the pattern were not found, the text would stay as recorded.
    const struct {
        const char* name;
        std::string run;
    } cases[] = {
        {"as recorded", run},
        {"its claim one tick off", std::regex_replace(run, std::regex("\n#@ record ([0-9]+)"), "\n#@ record 1")},
        {"not a run", "wait 1\n"},
    };
    board::Verifier verifier({QUINDEL_BINARY, "--verify-server"}, {}, 2);
    for (const auto& c : cases) {
        game.write("check.run", c.run);
        // With exec the shell becomes the game, so the status that comes back is the game's own.
        test_support::Launch alone("/bin/sh", {"-c", "exec '" QUINDEL_BINARY "' --verify - --json < check.run"},
                                   game.path());
        alone.environment = game.home_environment();
        const auto expected = test_support::launch(alone);
        const auto checked = verifier.verify(c.run);
        // `started` is true for the refused runs too; the verdict is in the status.
        EXPECT_TRUE(checked.started) << c.name;
        EXPECT_EQ(checked.status, expected.status) << c.name << "\n" << checked.err;
        EXPECT_EQ(checked.out, expected.out) << c.name;
        EXPECT_EQ(checked.err, expected.err) << c.name;
        EXPECT_GT(checked.cpu_seconds, 0) << c.name;
    }
}

TEST(BoardVerifier, ChecksEachRunInAProcessOfItsOwn) {
    board::Verifier verifier({board_test::stand_in_verifier(), "--verify-server"}, {}, 1);
    const auto marked = verifier.verify(board_test::stand_in_run({100, 100, 100, 100}, -1, "taint\n"));
    EXPECT_EQ(marked.status, 0) << marked.out;
    for (int i = 0; i < 3; ++i) {
        // The last lap grows with i, giving totals of 400, 401 and 402 ticks, so no two runs are
        // the same text.
        const auto next = verifier.verify(board_test::stand_in_run({100, 100, 100, 100 + i}));
        EXPECT_EQ(next.status, 0) << next.out;
    }
}

TEST(BoardVerifier, StartsItsServerAgainWhenItEnds) {
    board::Verifier verifier({board_test::stand_in_verifier(), "--verify-server"}, {}, 2);
    const std::string run = board_test::stand_in_run({100, 100, 100, 100});
    ASSERT_EQ(verifier.verify(run).status, 0);
    const auto servers = children();
    // This has to stop the test on failure, because servers[0] is about to be indexed and killed.
    ASSERT_EQ(servers.size(), 1u);
    kill(servers[0], SIGKILL);
    const auto after = verifier.verify(run);
    EXPECT_TRUE(after.started);
    EXPECT_EQ(after.status, 0) << after.out << after.err;
    const auto now = children();
    // One child again means the killed server is no longer listed beside its successor.
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], servers[0]);
}

TEST(BoardVerifier, SaysWhenTheGameCannotBeStarted) {
    test_support::TestFolder folder("board-verifier-missing");
    board::Verifier verifier({(folder / "no-such-game").string(), "--verify-server"}, {}, 1);
    const auto checked = verifier.verify(board_test::stand_in_run({100, 100, 100, 100}));
    EXPECT_FALSE(checked.started);
    // A game without a server (one that ends at once) is no verifier either.
    board::Verifier ends_at_once({"/bin/true"}, {}, 1);
    // /bin/true can be launched but exits without answering, so `started` has to mean more than a
    // successful launch.
    EXPECT_FALSE(ends_at_once.verify(board_test::stand_in_run({100, 100, 100, 100})).started);
}

}  // namespace
