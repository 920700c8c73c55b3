// quindel-board: the hall of fame server. Reads its settings, opens (and
// migrates) the database, loads the page, then serves until SIGTERM or
// SIGINT, when it stops taking connections and finishes the requests, and
// so the verifications, under way.
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "board/board_api.h"
#include "board/board_config.h"

#ifndef QUINDEL_VERSION
#define QUINDEL_VERSION "0"
#endif
// Where the installed game is, from the installed board's folder.
#ifndef QUINDEL_GAME_FROM_BOARD
#define QUINDEL_GAME_FROM_BOARD "."
#endif

namespace {

std::mutex g_log_mutex;

void log_line(const std::string& text) {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
    std::string line = text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    std::lock_guard lock(g_log_mutex);
    std::cerr << stamp << " " << line << std::endl;
}

std::filesystem::path own_folder() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(".") : self.parent_path();
}

// The installed game (the board and the game may be in different folders,
// as /usr/sbin and /usr/games), else the one beside the board, as in a
// build tree.
std::string default_game() {
    std::filesystem::path installed = own_folder() / QUINDEL_GAME_FROM_BOARD / "quindel";
    std::error_code error;
    if (std::filesystem::is_regular_file(installed, error)) return installed.lexically_normal().string();
    return (own_folder() / "quindel").string();
}

// The user's data folder's board.sqlite, its folder made when missing.
std::string default_db() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path folder = data && *data == '/' ? std::filesystem::path(data)
                                   : home && *home      ? std::filesystem::path(home) / ".local/share"
                                                        : std::filesystem::path(".");
    folder /= "quindel";
    std::filesystem::create_directories(folder);
    return (folder / "board.sqlite").string();
}

board::ConnectionLimits connection_limits(const board::BoardConfig& config) {
    auto ms = [](double seconds) { return std::chrono::milliseconds(static_cast<long long>(seconds * 1000)); };
    board::ConnectionLimits limits;
    limits.request = ms(config.request_timeout);
    limits.idle = ms(config.idle_timeout);
    limits.response = ms(config.response_timeout);
    limits.workers = config.connections;
    limits.backlog = config.connections;
    return limits;
}

std::string g_trusted_proxy;

void log_request(const httplib::Request& request, const httplib::Response& response) {
    log_line(board::client_address(request, g_trusted_proxy) + " " + request.method + " " + request.path + " " +
             std::to_string(response.status) + " " + std::to_string(response.body.size()));
}

int serve(const board::BoardConfig& config) {
    board::BoardStore store(config.db.empty() ? default_db() : config.db, config.db_connections);
    std::string game = config.game.empty() ? default_game() : config.game;
    board::VerifyLimits limits{config.verify_cpu, config.verify_wall, config.verify_memory_mb << 20};
    int parallel = config.verifiers > 0 ? config.verifiers : static_cast<int>(std::thread::hardware_concurrency());
    board::Verifier verifier({game, "--verify-server"}, limits, parallel);
    board::RateLimit rate(config.submit_rate, config.submit_burst);
    board::Site site = config.site.empty() ? board::Site() : board::Site(config.site);
    board::BoardApi api(store, verifier, rate, site, {config.max_body, 100, QUINDEL_VERSION, config.trusted_proxy},
                        log_line);
    g_trusted_proxy = config.trusted_proxy;

    board::BoardHttp http(connection_limits(config));
    http.set_payload_max_length(config.max_body);
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Cross-Origin-Opener-Policy", "same-origin"},
                              {"Cross-Origin-Embedder-Policy", "require-corp"},
                              {"Cross-Origin-Resource-Policy", "same-origin"},
                              {"Referrer-Policy", "no-referrer"}});
    http.set_logger(log_request);
    http.on_refused = [](const std::string& ip) { log_line(ip + " refused: too many connections"); };
    api.install(http);
    // A port shared only when asked for (cpp-httplib's own default shares
    // it, so a second board started by mistake would take half the clients).
    http.set_socket_options([reuse = config.reuse_port](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (reuse) setsockopt(sock, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    });
    int port = config.listen_port == 0
                   ? http.bind_to_any_port(config.listen_host)
                   : (http.bind_to_port(config.listen_host, config.listen_port) ? config.listen_port : -1);
    if (port < 0) {
        log_line("cannot listen on " + config.listen_host + ":" + std::to_string(config.listen_port));
        return 1;
    }
    std::string host = config.listen_host.find(':') != std::string::npos ? "[" + config.listen_host + "]"
                                                                         : config.listen_host;
    log_line("listening on http://" + host + ":" + std::to_string(port) + "/ (" +
             (store.dialect() == board::Dialect::sqlite ? "SQLite" : "PostgreSQL") + ", " +
             std::to_string(site.size()) + " page files)");
    std::thread stopper([&http] {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        int got = 0;
        sigwait(&signals, &got);
        log_line(std::string("stopping on ") + (got == SIGTERM ? "SIGTERM" : "SIGINT"));
        http.stop();
    });
    http.listen_after_bind();
    verifier.drain();
    // When listening ended by itself, the stopper still waits for a signal.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    log_line("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    // Memory freed by one request is kept for the next: handing it back to
    // the system (malloc trims its heaps, and a block past its mmap size is
    // unmapped) makes the kernel flush the TLB on every core the board's
    // threads run on, each time, and that cost more than the requests.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // The signals that stop the board go to the stopper thread alone.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    auto options = board::parse_board_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << "quindel-board: " << options.error << "\n";
        return 2;
    }
    if (options.help) return std::cout << board::board_usage(), 0;
    if (options.version) return std::cout << "quindel-board " << QUINDEL_VERSION << "\n", 0;
    try {
        return serve(options.config);
    } catch (const std::exception& e) {
        log_line(std::string("quindel-board: ") + e.what());
        return 1;
    }
}
