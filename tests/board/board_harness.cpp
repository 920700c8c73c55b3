/*
 * Brings up the servers a board test talks to and takes them down again. A case first gets its
 * database: a file path for SQLite, or a URI from one PostgreSQL cluster that the test process
 * shares and starts on first request. That string goes to the board server's constructor, which
 * returns only once the log has named the port; the HTTP helpers then connect to that port afresh
 * for each call. A start that fails throws, but the shared cluster's failure is turned into text
 * for the caller.
 */
#include "board/board_harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>

#include "board/database.h"

namespace board_test {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uid_t kNobody = 65534;

// The newest installed PostgreSQL's programs.
fs::path postgres_bin() {
    fs::path best;
    std::error_code error;
    // With the error code passed in, a missing folder gives an empty loop instead of an exception,
    // and the caller sees an empty path.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error))
        if (fs::exists(entry.path() / "bin/postgres") && entry.path() > best) best = entry.path();
    // Joining "bin" to an empty path would give the relative path "bin", which the caller's check
    // for an empty result would not notice.
    return best.empty() ? best : best / "bin";
}

// A folder the unprivileged user owns.
void give_to_cluster_user(const fs::path& folder) {
    fs::create_directories(folder);
    // PostgreSQL refuses to run as root, so a root test hands the folder over. Without root the
    // test's own user already owns it.
    if (geteuid() == 0 && chown(folder.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
}

}  // namespace

PrivatePostgres* PrivatePostgres::shared(std::string& why) {
    static std::unique_ptr<PrivatePostgres> cluster;
    static std::string failure;
    // A failure is remembered as well as a success: later cases get the same reason at once
    // instead of waiting through another failed start.
    if (!cluster && failure.empty()) {
        try {
            cluster.reset(new PrivatePostgres());
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    why = failure;
    return cluster.get();
}

PrivatePostgres::PrivatePostgres() {
    fs::path bin = postgres_bin();
    if (bin.empty())
        throw std::runtime_error("no PostgreSQL in /usr/lib/postgresql (scripts/setup.sh installs it)");
    // The cluster's user must reach its folders through the test's.
    for (fs::path p = folder_.path(); p != p.root_path() && p.string().find("quindel-test-") != std::string::npos;
         p = p.parent_path())
        chmod(p.c_str(), 0755);
    give_to_cluster_user(folder_ / "data");
    give_to_cluster_user(folder_ / "socket");
    test_support::Launch init(
        (bin / "initdb").string(),
        {"-D", (folder_ / "data").string(), "-U", "board", "-A", "trust", "-E", "UTF8", "--no-sync", "--locale=C"},
        folder_ / "socket");
    init.unprivileged = true;
    init.timeout_seconds = 120;
    auto made = test_support::launch(init);
    if (made.status != 0) throw std::runtime_error("initdb failed: " + made.err);
    // An empty listen_addresses turns TCP off, so the cluster takes no port and is reached only
    // through its socket folder.
    test_support::Launch run((bin / "postgres").string(),
                             {"-D", (folder_ / "data").string(), "-k", (folder_ / "socket").string(), "-c",
                              "listen_addresses=", "-c", "max_connections=300", "-c", "fsync=off"},
                             folder_ / "socket");
    run.unprivileged = true;
    run.timeout_seconds = 0;
    server_ = std::make_unique<test_support::Running>(run);
    // The first try comes at once; only a refused one leads to the 100 ms pause. A server that has
    // exited ends the wait without using up the 60 s.
    for (auto until = std::chrono::steady_clock::now() + 60s;; std::this_thread::sleep_for(100ms)) {
        try {
            board::open_postgresql(uri("postgres"));
            return;
        } catch (const board::DatabaseError& e) {
            if (std::chrono::steady_clock::now() > until || !server_->running())
                throw std::runtime_error(std::string("PostgreSQL did not start: ") + e.what() + server_->err());
        }
    }
}

PrivatePostgres::~PrivatePostgres() {
    // SIGINT is PostgreSQL's fast shutdown: it disconnects clients rather than waiting for them to
    // leave. The wait comes before the members go, so the server has ended before its folder is
    // destroyed.
    if (server_ && server_->running()) server_->signal(SIGINT);
    if (server_) server_->wait();
}

std::string PrivatePostgres::uri(const std::string& database) const {
    // The URI names no host before the path, and libpq takes a host parameter that starts with a
    // slash as a socket folder.
    return "postgresql://board@/" + database + "?host=" + (folder_ / "socket").string();
}

std::string PrivatePostgres::new_database() {
    std::string name = "board_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    // A database is created from a connection to another one, here "postgres". The name holds only
    // lower-case letters, digits and underscores, such as board_4211_1, so it needs no quoting.
    board::open_postgresql(uri("postgres"))->execute("CREATE DATABASE " + name);
    return uri(name);
}

BoardServer::BoardServer(const test_support::TestFolder& folder, const std::string& db,
                         std::vector<std::string> options, const std::string& game, const std::string& log_file)
    : log_file_(log_file) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--db",
                                     db,         "--game",      game.empty() ? stand_in_verifier() : game};
    args.insert(args.end(), options.begin(), options.end());
    test_support::Launch launch(QUINDEL_BOARD_BINARY, args, folder.path());
    if (!log_file.empty()) {
        launch.program = "/bin/sh";
        // The shell takes the binary as $0 and the rest as $@. Through exec the board replaces the
        // shell and keeps its process id, so signals and pid() reach the board itself.
        launch.args = {"-c", "exec \"$0\" \"$@\" 2>>'" + log_file + "'", QUINDEL_BOARD_BINARY};
        launch.args.insert(launch.args.end(), args.begin(), args.end());
    }
    launch.environment = folder.home_environment();
    launch.timeout_seconds = 600;
    running_ = std::make_unique<test_support::Running>(launch);
    const std::string marker = "listening on http://127.0.0.1:";
    for (auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(20ms)) {
        const std::string err = log_file_.empty() ? running_->err() : test_support::read_file(log_file_);
        auto at = err.find(marker);
        // The slash after the port must be there too: a log read half-way through 45123 could end
        // in 451, which would parse as a port.
        if (at != std::string::npos && err.find('/', at + marker.size()) != std::string::npos) {
            port_ = std::stoi(err.substr(at + marker.size()));
            return;
        }
        if (!running_->running()) break;
    }
    throw std::runtime_error("quindel-board did not start: " + running_->err());
}

BoardServer::~BoardServer() {
    if (running_ && running_->running()) running_->signal(SIGKILL);
}

namespace {

Reply reply_of(const httplib::Result& result) {
    // A call that got no answer becomes status 0 with an empty body, so callers can compare the
    // status without checking first.
    if (!result) return {};
    return {result->status, result->body};
}

httplib::Client client(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(10s);
    client.set_read_timeout(30s);
    client.set_write_timeout(10s);
    return client;
}

}  // namespace

Reply BoardServer::get(const std::string& path) const { return reply_of(client(port_).Get(path)); }

Reply BoardServer::post(const std::string& path, const std::string& body, const httplib::Headers& headers) const {
    return reply_of(client(port_).Post(path, headers, body, "application/json"));
}

Reply BoardServer::submit(const std::string& name, const std::string& run, const std::string& token) const {
    nlohmann::json body = {{"name", name}, {"run", run}};
    if (!token.empty()) body["token"] = token;
    return post("/api/runs", body.dump());
}

std::vector<pid_t> processes_started_by(pid_t pid) {
    std::vector<pid_t> found;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        // The kernel lists children under the thread that started them, so every thread's list is
        // read. Grandchildren are not included.
        std::ifstream list(task.path() / "children");
        for (pid_t child; list >> child;) found.push_back(child);
    }
    return found;
}

bool ends_within(pid_t pid, std::chrono::milliseconds limit) {
    for (auto until = std::chrono::steady_clock::now() + limit;;
         std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        // The command name stands in parentheses and may itself hold spaces or a ')', so the state
        // is found from the last one: in "4211 (board) Z 1" it is two characters further on.
        const auto close = line.rfind(')');
        if (close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z') return true;
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

std::string stand_in_run(std::vector<int> laps, long claim, const std::string& extra) {
    // Laps of 200, 212, 200 and 200 claim 812. The extra text is appended as it is and must bring
    // its own line ends.
    if (claim < 0) claim = std::accumulate(laps.begin(), laps.end(), 0L);
    std::string run = "# a stand-in run\nclaim " + std::to_string(claim) + "\n";
    for (int lap : laps) run += "wait " + std::to_string(lap) + "\n";
    return run + extra;
}

std::string stand_in_verifier() { return QUINDEL_STAND_IN_VERIFIER; }

std::string case_database(const std::string& kind, const test_support::TestFolder& folder, std::string& why) {
    if (kind == "sqlite") return (folder / "board.sqlite").string();
    PrivatePostgres* cluster = PrivatePostgres::shared(why);
    return cluster ? cluster->new_database() : std::string();
}

}  // namespace board_test
