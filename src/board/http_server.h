// The board's HTTP server: cpp-httplib's routing and parsing, over
// connections that this layer holds to the limits a server on the internet
// needs. Each request's head and body must arrive within one deadline (a
// slow client cannot hold a worker), a response must be taken within
// another, and at most `workers` connections are served at once with
// `backlog` waiting; past that a connection is answered 503 and closed.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>

namespace board {

struct ConnectionLimits {
    std::chrono::milliseconds request{10000};   // the head and body of one request
    std::chrono::milliseconds idle{5000};       // between requests on one connection
    std::chrono::milliseconds response{10000};  // to take one response
    std::size_t workers = 32;
    std::size_t backlog = 32;
    std::size_t requests_per_connection = 100;
};

class BoardHttp : public httplib::Server {
public:
    explicit BoardHttp(const ConnectionLimits& limits);
    // Called with a line for each connection refused past the cap.
    std::function<void(const std::string&)> on_refused;

private:
    bool process_and_close_socket(socket_t sock) override;
    bool wait_for_request(socket_t sock, std::chrono::steady_clock::time_point until) const;

    ConnectionLimits limits_;
};

}  // namespace board
