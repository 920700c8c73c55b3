// The board's pure pieces: names, the rate limit, what a verifier's report
// proves, packed runs and the settings.
#include <gtest/gtest.h>

#include "board/board_config.h"
#include "board/names.h"
#include "board/rate_limit.h"
#include "board/run_identity.h"
#include "board/run_pack.h"
#include "board/secrets.h"
#include "board/verdict.h"
#include "support/folders.h"

namespace {

// The limit of sixteen is applied after trimming: sixteen letters and a space are kept, seventeen
// characters are not. An expected nullopt means the name is refused, not repaired.
TEST(BoardNames, AreTrimmedPrintableAndShort) {
    struct Case {
        std::string submitted;
        std::optional<std::string> kept;
    } cases[] = {
        {"Ann", "Ann"},
        {"  Ann Lee  ", "Ann Lee"},
        {"0123456789abcdef", "0123456789abcdef"},
        {"0123456789abcdefg", std::nullopt},
        {"\xe3\x81\x82\xe3\x81\x84", "\xe3\x81\x82\xe3\x81\x84"},  // two characters of six bytes
        {std::string(16, 'x') + " ", std::string(16, 'x')},
        {"", std::nullopt},
        {"    ", std::nullopt},
        {"<b>Ann</b>", std::nullopt},
        {"Tom & Jerry", std::nullopt},
        {"\"Ann\"", std::nullopt},
        {"Ann\nLee", std::nullopt},
        {"Ann\x7f", std::nullopt},
        {"Ann\xc2\x85", std::nullopt},      // C1 next line
        {"Ann\xe2\x80\xae", std::nullopt},  // right-to-left override
        {"Ann\xff", std::nullopt},          // not UTF-8
        {"Ann\xc0\xaf", std::nullopt},      // an overlong '/'
        {"Ann\xed\xa0\x80", std::nullopt},  // a surrogate
        {"Ann\xe3\x81", std::nullopt},      // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(board::board_name(c.submitted), c.kept) << c.submitted;
}

TEST(BoardRateLimit, LetsABurstThroughThenRefillsAtItsRate) {
    board::RateLimit limit(60, 3, 2);  // one a second, three at once, two addresses
    // The caller passes the time in, so the test moves the clock by arithmetic and never sleeps.
    auto start = board::RateLimit::Clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.take("a", start));
    EXPECT_FALSE(limit.take("a", start));
    EXPECT_TRUE(limit.take("b", start));
    // The table is full of spending addresses: a third waits.
    EXPECT_FALSE(limit.take("c", start));
    // At one a second, 900 ms brings back 0.9 of a turn and 1100 ms brings 1.1. The second try
    // also shows that a refused one costs nothing: had it thrown away the 0.9, only 0.2 would be
    // there.
    EXPECT_FALSE(limit.take("a", start + std::chrono::milliseconds(900)));
    EXPECT_TRUE(limit.take("a", start + std::chrono::milliseconds(1100)));
    // Once b's bucket is full again it is forgotten, making room.
    EXPECT_TRUE(limit.take("c", start + std::chrono::seconds(10)));
}

// Builds the result of a verifier that did start and then ended with this status and output. The
// table below uses a plain ChildResult for the case without these settings.
board::ChildResult child(int status, std::string out) {
    board::ChildResult result;
    result.started = true;
    result.status = status;
    result.out = std::move(out);
    return result;
}

TEST(BoardVerdicts, TakeOnlyTheReplaysTimes) {
    const std::string confirmed =
        R"({"schema": 1, "valid": true, "error": null, "attempts": [{"outcome": "complete", "claim_matches": true}],
            "record": {"ticks": 812, "shown": "99:99", "laps": [200, 212, 200, 200], "claimed": 812, "claim_matches": true},
            "best_laps": [200, 190, 200, 200], "claims_match": true, "retraces": 9})";
    auto verdict = board::judge(child(0, confirmed));
    ASSERT_EQ(verdict.judgement, board::Judgement::confirmed) << verdict.reason;
    EXPECT_EQ(verdict.record_ticks, 812);
    EXPECT_EQ(verdict.record_shown, "14:50");  // from the ticks, not the report's text
    // The second best lap is 190 while the record's own second lap is 212, so the best laps must
    // be read from their own list and not from the record.
    EXPECT_EQ(verdict.best_laps, (board::Laps{200, 190, 200, 200}));

    // The status and the report must agree before a run is confirmed. Status 2 means invalid even
    // without readable JSON, while status 0 with an unreadable or impossible report is a failure
    // of the check itself. Status 128 + 9 is the usual form for a process killed by signal 9, and
    // its confirming output then counts for nothing.
    struct Case {
        board::ChildResult child;
        board::Judgement judgement;
    } cases[] = {
        {child(3, R"({"schema": 1, "valid": true, "claims_match": false, "attempts": [{"claim_matches": false}]})"),
         board::Judgement::not_confirmed},
        // A report that says its claims match with a status that says not.
        {child(3, confirmed), board::Judgement::not_confirmed},
        {child(2, R"({"schema": 1, "valid": false, "error": "line 3: bad"})"), board::Judgement::invalid},
        {child(2, "no JSON at all"), board::Judgement::invalid},
        {child(0, "no JSON at all"), board::Judgement::failed},
        {child(
             0,
             R"({"schema": 1, "valid": true, "claims_match": true, "record": {"ticks": -5}, "best_laps": [0,0,0,0]})"),
         board::Judgement::failed},
        {child(128 + 9, confirmed), board::Judgement::not_confirmed},
        {[] {
             auto c = child(0, "");
             // Status 0 without JSON is judged failed elsewhere in this table, so not_confirmed
             // here can come only from the timeout, which has to be looked at first.
             c.timed_out = true;
             return c;
         }(),
         board::Judgement::not_confirmed},
        {board::ChildResult{}, board::Judgement::failed},
    };
    for (const auto& c : cases) EXPECT_EQ(board::judge(c.child).judgement, c.judgement) << c.child.out;
}

TEST(BoardPackedRuns, ComeBackWholeAndNeverPastTheirSize) {
    std::string run(40000, 'w');
    auto packed = board::pack_run(run);
    // Forty thousand equal bytes must pack into fewer than four thousand.
    EXPECT_LT(packed.size(), run.size() / 10);
    EXPECT_EQ(board::unpack_run(packed, 65536), run);
    // One byte too little room gives no run at all, not the first 39999 bytes of it.
    EXPECT_EQ(board::unpack_run(packed, 39999), std::nullopt);
    EXPECT_EQ(board::unpack_run("not zlib", 65536), std::nullopt);
}

TEST(BoardRunFingerprints, IgnoreWhatChangesNoReplay) {
    const std::string run = "#@ quindel-run 1\n#@ record 129\nwait 5\nmove 1 0\n";
    // The second text differs by a plain comment, CR line ends, blank lines, spaces around lines
    // and a missing last line end. Lines starting with "#@" are not plain comments: they count, as
    // the changed record claim below shows.
    EXPECT_EQ(
        board::run_fingerprint(run),
        board::run_fingerprint("# mine!\r\n#@ quindel-run 1\r\n\n#@ record 129  \n  wait 5\n# again\nmove 1 0"));
    EXPECT_NE(board::run_fingerprint(run),
              board::run_fingerprint("#@ quindel-run 1\n#@ record 130\nwait 5\nmove 1 0\n"));
    // The same numbers in another order are another move, so the arguments' order must reach the
    // fingerprint.
    EXPECT_NE(board::run_fingerprint(run),
              board::run_fingerprint("#@ quindel-run 1\n#@ record 129\nwait 5\nmove 0 1\n"));
}

TEST(BoardSecrets, AreFreshAndComparedWhole) {
    EXPECT_NE(board::new_token(), board::new_token());
    EXPECT_EQ(board::new_token().size(), 64u);
    EXPECT_EQ(board::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(board::same_secret("abc", "abc"));
    EXPECT_FALSE(board::same_secret("abc", "abd"));
    // A comparison that stopped at the end of the shorter text would take "abcd" for "abc".
    EXPECT_FALSE(board::same_secret("abc", "abcd"));
}

TEST(BoardSettings, ComeFromOptionsOverTheConfigFile) {
    test_support::TestFolder folder("board-settings");
    folder.write("board.conf", "# the board\nlisten = 127.0.0.1:9000\nsubmit-rate = 2 \ndb = /srv/a.sqlite\n");
    // Both the file and the options name a database, and the option's must win. The port and the
    // rate stand only in the file, whose comment line and trailing space must do no harm.
    auto result = board::parse_board_options({"--config", (folder / "board.conf").string(), "--db", "b.sqlite"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.config.listen_port, 9000);
    EXPECT_EQ(result.config.submit_rate, 2);
    EXPECT_EQ(result.config.db, "b.sqlite");
    // Bad options come back as text in `error`, not as an exception. "inf" is in the list because
    // common number parsers accept it, though it would be no limit.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--listen", "nowhere"},
                                         {"--verifiers", "0"},
                                         {"--bogus", "1"},
                                         {"--db"},
                                         {"stray"},
                                         {"--verify-cpu", "inf"}})
        EXPECT_NE(board::parse_board_options(bad).error, "") << bad[0];
    // A line without '=' is an error rather than a line to skip, so a mistyped setting cannot go
    // unnoticed.
    folder.write("bad.conf", "listen 127.0.0.1:1\n");
    EXPECT_NE(board::parse_board_options({"--config", (folder / "bad.conf").string()}).error, "");
}

}  // namespace
