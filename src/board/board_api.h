// The board's routes: the JSON API (submit a run, read the board, fetch a
// run to watch, health) and the built page, on one origin.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "board/board_store.h"
#include "board/http_server.h"
#include "board/rate_limit.h"
#include "board/site.h"
#include "board/verifier.h"

namespace board {

struct ApiSettings {
    std::size_t max_run = 64 * 1024;  // a run file's largest size
    int board_size = 100;
    std::string version;
    std::string trusted_proxy;  // see BoardConfig
};

// The client's address: the connection's, or, from the trusted proxy, the
// last one its X-Forwarded-For names.
std::string client_address(const httplib::Request& request, const std::string& trusted_proxy);

class BoardApi {
public:
    BoardApi(BoardStore& store, Verifier& verifier, RateLimit& limit, const Site& site, ApiSettings settings,
             std::function<void(const std::string&)> log);
    void install(httplib::Server& server);

private:
    void submit(const httplib::Request& request, httplib::Response& response);
    void show_board(httplib::Response& response);
    std::string board_body();
    void show_run(const httplib::Request& request, httplib::Response& response);
    void show_file(const httplib::Request& request, httplib::Response& response);

    BoardStore& store_;
    Verifier& verifier_;
    RateLimit& limit_;
    const Site& site_;
    ApiSettings settings_;
    std::function<void(const std::string&)> log_;
    // The board as last read: this process's own submissions make it stale
    // at once, other processes' within a second.
    std::mutex board_mutex_;
    std::string board_cache_;
    std::chrono::steady_clock::time_point board_read_at_{};
    bool board_stale_ = true;
};

}  // namespace board
