// What the board's tests run against: quindel-board itself, started on
// 127.0.0.1 (a free port) in a test folder, on a SQLite file there or on a
// database of a private PostgreSQL cluster that the tests start from
// Debian's postgresql as an unprivileged user, on a Unix socket in its own
// folder; and a few HTTP calls to it.
#pragma once

#include <httplib.h>

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/folders.h"
#include "support/launch.h"

namespace board_test {

// The cluster, started on first use and stopped when the tests end; null,
// with `why`, when it cannot start here.
class PrivatePostgres {
public:
    static PrivatePostgres* shared(std::string& why);
    // A fresh, empty database's URI.
    std::string new_database();
    ~PrivatePostgres();

private:
    PrivatePostgres();
    std::string uri(const std::string& database) const;

    test_support::TestFolder folder_{"board-postgres"};
    std::unique_ptr<test_support::Running> server_;
    int databases_ = 0;
};

struct Reply {
    int status = 0;  // 0: no answer
    std::string body;
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

class BoardServer {
public:
    // quindel-board on `db`, with the stand-in verifier (or `game`) and
    // `options` after the harness's own.
    // `log_file`: its log goes there instead of to a pipe (for a long run
    // whose log would fill the pipe).
    BoardServer(const test_support::TestFolder& folder, const std::string& db,
                std::vector<std::string> options = {}, const std::string& game = {},
                const std::string& log_file = {});
    ~BoardServer();

    int port() const { return port_; }
    Reply get(const std::string& path) const;
    Reply post(const std::string& path, const std::string& body, const httplib::Headers& headers = {}) const;
    Reply submit(const std::string& name, const std::string& run, const std::string& token = {}) const;
    void signal(int signal) const { running_->signal(signal); }
    pid_t pid() const { return running_->pid(); }
    test_support::Outcome wait() { return running_->wait(); }
    const std::string& log() { return running_->err(); }

private:
    std::unique_ptr<test_support::Running> running_;
    std::string log_file_;
    int port_ = 0;
};

// The stand-in's run of one complete attempt of these laps, claiming
// `claim` (their sum when negative).
// The --db a case runs on: "sqlite", a file in `folder`; "postgresql", a fresh
// database of the private cluster (empty, with `why`, when it cannot start).
std::string case_database(const std::string& kind, const test_support::TestFolder& folder, std::string& why);

// The processes `pid` has started and not yet reaped.
std::vector<pid_t> processes_started_by(pid_t pid);
// Whether process `pid` is gone (or has ended, waiting for its reaper)
// within `limit`.
bool ends_within(pid_t pid, std::chrono::milliseconds limit);

std::string stand_in_run(std::vector<int> laps, long claim = -1, const std::string& extra = {});
std::string stand_in_verifier();

}  // namespace board_test
