// The messages between quindel-board and the game's verify server, on a
// Unix socket of whole messages (SOCK_SEQPACKET): the board asks for a
// check with the checker's three standard streams (pipes it holds the
// other ends of) passed along; the server answers with how the checker
// ended. Both ends are one machine and one build: the layout is native.
#pragma once

#include <cstdint>

namespace verify_server {

constexpr std::uint32_t kProtocol = 0x51564631;  // "QVF1"

struct Request {
    std::uint32_t protocol = kProtocol;
    std::uint32_t cpu_seconds = 0;  // the checker's CPU-time limit
    std::uint64_t id = 0;           // the board's, answered back
    std::uint64_t wall_ms = 0;      // killed when it runs longer
};

struct Result {
    std::uint32_t protocol = kProtocol;
    std::int32_t status = -1;  // exit status, or 128 + signal; -1: not started
    std::uint64_t id = 0;
    std::uint64_t cpu_us = 0;  // user + system of the checker
    std::uint32_t timed_out = 0;
    std::uint32_t pad = 0;
};

// One request, with its three descriptors (standard input, output, error).
bool request_send(int socket, const Request& request, const int streams[3]);
// The next request: kEnd at the end of the socket (or when it fails),
// kMalformed for a message that is not a request (its descriptors, if any
// came, closed). `streams` are the descriptors received, all three or none.
enum class Received { kRequest, kEnd, kMalformed };
Received request_receive(int socket, Request& request, int streams[3]);

bool result_send(int socket, const Result& result);
// False at the end of the socket or on an error.
bool result_receive(int socket, Result& result);

}  // namespace verify_server
