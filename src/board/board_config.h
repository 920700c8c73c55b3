// quindel-board's settings: from its options, and from one config file of
// `name = value` lines (the options' names without their dashes) that the
// options override.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace board {

struct BoardConfig {
    std::string listen_host = "127.0.0.1";
    int listen_port = 8080;
    std::string db;     // a SQLite file or a postgresql:// URI; empty: the user's data folder
    std::string site;   // the built page's folder; empty: the API alone
    std::string game;   // the quindel program; empty: the installed one
    int verifiers = 0;  // verifications at once; 0: one per core
    double verify_cpu = 10, verify_wall = 20;
    std::size_t verify_memory_mb = 1024;
    std::size_t max_body = 64 * 1024;
    std::size_t connections = 64;
    double request_timeout = 10, idle_timeout = 5, response_timeout = 10;
    double submit_rate = 6, submit_burst = 3;  // per address: a minute, at once
    std::size_t db_connections = 8;
    // The reverse proxy's address: a request from it is the client's named
    // last in its X-Forwarded-For (for the limits and the log).
    std::string trusted_proxy;
    bool reuse_port = false;  // several boards on one port, the kernel spreading connections
};

struct ConfigResult {
    BoardConfig config;
    std::string error;  // one line when the options or the file are refused
    bool help = false, version = false;
};

ConfigResult parse_board_options(const std::vector<std::string>& args);
std::string board_usage();

}  // namespace board
