// quindel-board as a client finds it, on SQLite and on PostgreSQL alike:
// what it accepts and with which times, what it refuses and with which
// status (keeping nothing of it and answering others all the while), its
// limits, and what survives a kill.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "board/board_harness.h"
#include "board/board_store.h"

namespace {

using board_test::BoardServer;
using board_test::ends_within;
using board_test::processes_started_by;
using board_test::stand_in_run;
using namespace std::chrono_literals;

// The burst and rate are far above what a test sends from its one address, at most 1200
// submissions in the kill test, so the limiter stays out of the way. The short verify limits end
// the hanging and spinning replays soon, but the wall limit must stay above the "sleep 1500" run
// that is expected to pass.
const std::vector<std::string> kRoomy = {"--submit-burst",  "100000", "--submit-rate", "100000",
                                         "--verify-wall",   "2",      "--verify-cpu",  "1",
                                         "--verify-memory", "256",    "--verifiers",   "4"};

class BoardServerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string why;
        db_ = board_test::case_database(GetParam(), folder_, why);
        // A fatal failure in SetUp keeps the test's body from running, so a cluster that cannot
        // start shows up as a failed case with its reason.
        ASSERT_FALSE(db_.empty()) << why;
    }

    // Options given here replace the roomy ones and are not added to them. A second call within a
    // test starts another board on the same database.
    std::unique_ptr<BoardServer> start(std::vector<std::string> options = kRoomy, const std::string& game = {}) {
        return std::make_unique<BoardServer>(folder_, db_, options, game);
    }
    // Counts in the database itself rather than through the API, so a refused run that was stored
    // but not shown would still be noticed.
    std::int64_t stored_runs() { return board::BoardStore(db_, 1).run_count(); }

    test_support::TestFolder folder_{"board-server"};
    std::string db_;
};

TEST_P(BoardServerTest, PutsAConfirmedRunOnTheBoardWithTheReplaysTimes) {
    auto board = start();
    // The body's own claims are not the replay's: they count for nothing.
    nlohmann::json body = {
        {"name", "  Ann "}, {"run", stand_in_run({200, 212, 200, 200})}, {"ticks", 1}, {"place", 1}};
    auto first = board->post("/api/runs", body.dump());
    ASSERT_EQ(first.status, 201) << first.body;
    auto proved = first.json();
    EXPECT_EQ(proved["name"], "Ann");
    EXPECT_EQ(proved["place"], 1);
    EXPECT_EQ(proved["proved"]["record"]["ticks"], 812);
    const std::string token = proved.value("token", "");
    ASSERT_EQ(token.size(), 64u);

    // The name now belongs to the first reply's token, so the next run must bring it, and no new
    // token is handed out. Its laps add up to 610, ahead of 812.
    auto faster = board->submit("Ann", stand_in_run({150, 150, 150, 160}), token);
    ASSERT_EQ(faster.status, 201) << faster.body;
    EXPECT_FALSE(faster.json().contains("token"));
    EXPECT_EQ(faster.json()["place"], 1);
    // 190 + 300 + 300 + 300 is 1090, behind both of Ann's runs: places count runs, not players, so
    // this one is third.
    auto other = board->submit("Bo", stand_in_run({190, 300, 300, 300}));
    ASSERT_EQ(other.status, 201) << other.body;
    EXPECT_EQ(other.json()["place"], 3);

    auto shown = board->get("/api/board");
    ASSERT_EQ(shown.status, 200);
    auto records = shown.json()["records"];
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["name"], "Ann");
    EXPECT_EQ(records[0]["ticks"], 610);
    EXPECT_EQ(records[1]["ticks"], 812);
    EXPECT_EQ(records[1]["shown"], "14:50");
    EXPECT_EQ(records[1]["laps"], nlohmann::json({200, 212, 200, 200}));
    EXPECT_EQ(records[2]["name"], "Bo");
    auto laps = shown.json()["laps"];
    ASSERT_EQ(laps.size(), 4u);
    // The lap table is separate from the records: the best first lap is the 150 of Ann's second
    // run, against 200 and 190.
    EXPECT_EQ(laps[0]["name"], "Ann");
    EXPECT_EQ(laps[0]["ticks"], 150);

    // Anyone can watch any run: the file as it was sent.
    auto watched = board->get("/api/runs/" + std::to_string(proved["id"].get<long>()));
    EXPECT_EQ(watched.status, 200);
    EXPECT_EQ(watched.body, stand_in_run({200, 212, 200, 200}));
    EXPECT_EQ(board->get("/api/runs/999999").status, 404);
    EXPECT_EQ(board->get("/api/health").status, 200);
}

TEST_P(BoardServerTest, RefusesWhatTheReplayDoesNotConfirmAndKeepsNothingOfIt) {
    auto board = start();
    // This accepted run sets up the later cases: it takes the name Ann and is the run that the
    // duplicates repeat.
    ASSERT_EQ(board->submit("Ann", stand_in_run({200, 200, 200, 200})).status, 201);
    // Its first lap of 201 makes this a run the board has not seen, so a case that uses it fails
    // for its named reason and not as a duplicate. Many cases can share it only because no refused
    // run is kept.
    const std::string ok = stand_in_run({201, 200, 200, 200});
    // The statuses tell the reasons apart: 400 for a request or run that cannot be read or a name
    // that is not allowed, 403 for a name without its token, 409 for a run already stored, 413 for
    // size and 422 for a replay that does not bear out the claim, such as 801 for laps that make
    // 800.
    struct Case {
        const char* what;
        std::string body;
        int status;
    } cases[] = {
        {"a claim one tick off",
         nlohmann::json{{"name", "Cy"}, {"run", stand_in_run({200, 200, 200, 200}, 801)}}.dump(), 422},
        {"not a run", nlohmann::json{{"name", "Cy"}, {"run", "invalid\n"}}.dump(), 400},
        {"no lap at all", nlohmann::json{{"name", "Cy"}, {"run", "claim 0\n"}}.dump(), 422},
        {"a replay that hangs", nlohmann::json{{"name", "Cy"}, {"run", ok + "hang\n"}}.dump(), 422},
        {"a replay that spins", nlohmann::json{{"name", "Cy"}, {"run", ok + "spin\n"}}.dump(), 422},
        {"a replay that eats memory", nlohmann::json{{"name", "Cy"}, {"run", ok + "hog\n"}}.dump(), 422},
        {"a replay that chatters", nlohmann::json{{"name", "Cy"}, {"run", ok + "chatter\n"}}.dump(), 422},
        {"a replay that crashes", nlohmann::json{{"name", "Cy"}, {"run", ok + "crash\n"}}.dump(), 422},
        {"a name with markup", nlohmann::json{{"name", "<img src=x>"}, {"run", ok}}.dump(), 400},
        {"a name too long", nlohmann::json{{"name", std::string(17, 'n')}, {"run", ok}}.dump(), 400},
        {"a blank name", nlohmann::json{{"name", "   "}, {"run", ok}}.dump(), 400},
        {"no name", nlohmann::json{{"run", ok}}.dump(), 400},
        {"not JSON", "name=Cy&run=x", 400},
        {"the same run again", nlohmann::json{{"name", "Cy"}, {"run", stand_in_run({200, 200, 200, 200})}}.dump(),
         409},
        {"the same run with a comment",
         nlohmann::json{{"name", "Cy"}, {"run", "# mine\n" + stand_in_run({200, 200, 200, 200})}}.dump(), 409},
        {"a taken name without its token", nlohmann::json{{"name", "Ann"}, {"run", ok}}.dump(), 403},
        {"a taken name in other case", nlohmann::json{{"name", "aNN"}, {"run", ok}}.dump(), 403},
        {"a wrong token", nlohmann::json{{"name", "Ann"}, {"run", ok}, {"token", std::string(64, 'a')}}.dump(),
         403},
        {"a run too large", nlohmann::json{{"name", "Cy"}, {"run", std::string(70000, '#')}}.dump(), 413},
    };
    for (const auto& c : cases) {
        auto reply = board->post("/api/runs", c.body);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        EXPECT_TRUE(reply.json().contains("error")) << c.what << ": " << reply.body;
        // Asked after each case, so that a replay which hangs, crashes or eats memory is seen to
        // leave the board answering.
        EXPECT_EQ(board->get("/api/health").status, 200) << c.what;
    }
    EXPECT_EQ(stored_runs(), 1);
    EXPECT_EQ(board->get("/api/board").json()["records"].size(), 1u);
    // A body past the limit is refused before it is read.
    std::string huge(200000, ' ');
    EXPECT_EQ(board->post("/api/runs", huge).status, 413);
}

TEST_P(BoardServerTest, LimitsAFloodOfSubmissionsFromOneAddress) {
    auto board = start({"--submit-burst", "3", "--submit-rate", "1", "--trusted-proxy", "127.0.0.1"});
    // Through the proxy, each client by the address it names last.
    const httplib::Headers flooder = {{"X-Forwarded-For", "198.51.100.7, 203.0.113.1"}};
    auto body = [](const std::string& run) { return nlohmann::json{{"name", "Flo"}, {"run", run}}.dump(); };
    // Malformed runs use up the burst of three as well: the limit counts submissions, not accepted
    // runs.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(board->post("/api/runs", body("invalid\n"), flooder).status, 400);
    for (int i = 0; i < 20; ++i) {
        // Each run has its own first lap, so that none could be refused as a duplicate instead of
        // by the limit.
        auto reply = board->post("/api/runs", body(stand_in_run({200 + i, 200, 200, 200})), flooder);
        ASSERT_EQ(reply.status, 429) << reply.body;
    }
    EXPECT_EQ(stored_runs(), 0);
    EXPECT_EQ(board->get("/api/board").status, 200);
    const httplib::Headers other = {{"X-Forwarded-For", "203.0.113.2"}};
    // Another last address has a bucket of its own and gets through while the first is still held
    // back.
    EXPECT_EQ(board->post("/api/runs", body(stand_in_run({200, 200, 200, 200})), other).status, 201);
}

// A raw connection to the board, for clients that misbehave.
class RawClient {
public:
    explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(fd_); }
    bool connected() const { return connected_; }
    bool send_text(const std::string& text) {
        // MSG_NOSIGNAL makes a send on a closed connection return an error; otherwise SIGPIPE
        // would end the whole test program. A partly sent text counts as a failure too.
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // What arrives until the board closes the connection or `wait` passes.
    std::string read_all(std::chrono::milliseconds wait) {
        std::string got;
        char buffer[4096];
        auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            // Polling in steps of 50 ms lets the loop look at its deadline again even when nothing
            // arrives.
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as the board having ended the connection.
            if (n <= 0) {
                closed_ = true;
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    // Becomes true only through read_all: a test has to read before it can learn that the board
    // closed.
    bool closed() const { return closed_; }

private:
    int fd_;
    bool connected_ = false;
    bool closed_ = false;
};

TEST_P(BoardServerTest, DropsASlowClient) {
    auto board = start({"--request-timeout", "1", "--idle-timeout", "1"});
    // A byte every 200 ms keeps no per-read timeout from firing: only the
    // request's own deadline ends it.
    RawClient slow(board->port());
    ASSERT_TRUE(slow.connected());
    auto start = std::chrono::steady_clock::now();
    // The head is 57 bytes and the body 100, so sending all 157 at 200 ms each would take about 31
    // s.
    std::string head = "POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'x');
    for (char c : head) {
        if (!slow.send_text(std::string(1, c))) break;
        // This read is both the pause between bytes and the way to notice that the board hung up.
        slow.read_all(200ms);
        if (slow.closed() || std::chrono::steady_clock::now() - start > 5s) break;
    }
    // Long before the whole request could have come (30 s at that pace).
    EXPECT_TRUE(slow.closed());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(board->get("/api/health").status, 200);
}

TEST_P(BoardServerTest, CapsItsConnections) {
    auto board = start({"--request-timeout", "3", "--connections", "2"});
    // Two served and two waiting fill it: the next is told it is busy.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 4; ++i) idle.push_back(std::make_unique<RawClient>(board->port()));
    // Gives the board time to take in the four idle connections before the fifth one comes.
    std::this_thread::sleep_for(200ms);
    RawClient extra(board->port());
    extra.send_text("GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n");
    // The 2 s of reading end before the 3 s request timeout can free a place, so a 503 here comes
    // from the full house.
    EXPECT_NE(extra.read_all(2s).find("503"), std::string::npos);
    // Once the idle ones are dropped (3 s each, two at a time), it answers again.
    int status = 0;
    // Two rounds of 3 s fit well within the 20 s. A busy answer and no answer at all both lead to
    // another try.
    for (auto until = std::chrono::steady_clock::now() + 20s;
         status != 200 && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(100ms))
        status = board->get("/api/health").status;
    EXPECT_EQ(status, 200);
}

TEST_P(BoardServerTest, LosesNoAcceptedRunWhenKilled) {
    auto board = start();
    // Shared by all the threads, so every run gets a different first lap and none is a duplicate
    // of another.
    std::atomic<int> next{0};
    std::mutex mutex;
    std::vector<std::pair<long, std::string>> accepted;
    std::vector<std::thread> clients;
    std::atomic<bool> stop{false};
    for (int t = 0; t < 6; ++t)
        clients.emplace_back([&] {
            for (int i = 0; i < 200 && !stop; ++i) {
                std::string run = stand_in_run({100 + next++, 200, 200, 200}, -1, "sleep 20\n");
                // No token is sent, so a name once taken is refused to later runs, and those are
                // skipped. The fifty names still leave room for the twenty accepted runs the test
                // waits for.
                auto reply = board->submit("K" + std::to_string(i % 50), run);
                if (reply.status != 201) continue;
                std::lock_guard lock(mutex);
                // Only a run whose 201 reached the client is noted, since that is the promise the
                // restart has to keep.
                accepted.emplace_back(reply.json()["id"].get<long>(), run);
            }
        });
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(20ms)) {
        std::lock_guard lock(mutex);
        if (accepted.size() >= 20) break;
    }
    // Read before the kill, because the dead board's own list would no longer name its children.
    const auto helpers = processes_started_by(board->pid());
    EXPECT_EQ(helpers.size(), 1u) << "the verify server";
    // The kill comes before `stop` is set, so it lands while clients are still submitting.
    board->signal(SIGKILL);
    stop = true;
    // After the joins no thread writes to `accepted`, so it is read below without the lock.
    for (auto& client : clients) client.join();
    ASSERT_GE(accepted.size(), 20u);
    // Its verify server and the checks under way end with it.
    for (const pid_t helper : helpers) EXPECT_TRUE(ends_within(helper, 5s)) << helper;
    board.reset();
    auto again = start();
    for (const auto& [id, run] : accepted) EXPECT_EQ(again->get("/api/runs/" + std::to_string(id)).body, run) << id;
    // There may be more stored runs than noted ones: the kill can fall between storing a run and
    // answering for it.
    EXPECT_GE(stored_runs(), static_cast<std::int64_t>(accepted.size()));
}

TEST_P(BoardServerTest, FinishesTheVerificationsUnderWayOnSigterm) {
    auto board = start();
    // submit blocks this thread until the verdict is in, so another thread has to send the signal.
    // At 400 ms it is meant to fall inside the replay's "sleep 1500".
    std::thread signaller([&] {
        std::this_thread::sleep_for(400ms);
        board->signal(SIGTERM);
    });
    auto reply = board->submit("Ann", stand_in_run({200, 200, 200, 200}, -1, "sleep 1500\n"));
    signaller.join();
    EXPECT_EQ(reply.status, 201) << reply.body;
    auto outcome = board->wait();
    // Status 0 means the board left by its own orderly way out, not through the signal's default
    // action.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(stored_runs(), 1);
}

TEST_P(BoardServerTest, ServesThePageBesideTheApiAndLogsEachRequest) {
    std::filesystem::create_directories(folder_ / "site");
    folder_.write("site/index.html", "<!doctype html><title>quindel</title>");
    folder_.write("site/main.js", "export {};");
    folder_.write("secret.txt", "not for the web");
    // The link lies inside the site but leads out of it, so checking the requested path alone
    // would not be enough to refuse it.
    std::filesystem::create_symlink(folder_ / "secret.txt", folder_ / "site/link.txt");
    auto options = kRoomy;
    options.insert(options.end(), {"--site", (folder_ / "site").string()});
    auto board = start(options);
    EXPECT_EQ(board->get("/").body, "<!doctype html><title>quindel</title>");
    EXPECT_EQ(board->get("/main.js").body, "export {};");
    // The file outside is asked for through the link, with plain dots and with encoded dots; each
    // gets the same 404 as a name that does not exist.
    for (const char* path : {"/link.txt", "/../secret.txt", "/%2e%2e/secret.txt", "/nothing"})
        EXPECT_EQ(board->get(path).status, 404) << path;
    // Reply keeps only the status and body, so the headers need a client of their own.
    httplib::Client client("127.0.0.1", board->port());
    auto page = client.Get("/");
    ASSERT_TRUE(page);
    // Together these two headers make a browser treat the page as cross-origin isolated, which it
    // requires before offering SharedArrayBuffer.
    EXPECT_EQ(page->get_header_value("Cross-Origin-Opener-Policy"), "same-origin");
    EXPECT_EQ(page->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp");
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // What tells the page that a board serves it.
    EXPECT_EQ(page->get_header_value("Set-Cookie"), "quindel-board=1; Path=/; SameSite=Strict");
    board->signal(SIGTERM);
    // The log is searched only after the board has ended, so lines written late are included.
    auto outcome = board->wait();
    EXPECT_NE(outcome.err.find("GET /main.js 200"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("GET /nothing 404"), std::string::npos) << outcome.err;
}

// The parameter becomes the end of the test's name. GoogleTest allows only letters, digits and
// underscores there, so a new database kind must keep to them.
INSTANTIATE_TEST_SUITE_P(OnEachDatabase, BoardServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
