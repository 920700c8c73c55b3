// The game's side of the verify server: takes the board's requests from
// `control` and checks each in a child forked from this process, which has
// started (loaded its libraries) once. Each child is a fresh copy of the
// server, so no check sees another's state; the request's streams are its
// standard ones, and it runs under the request's CPU-time limit and in a
// process group of its own, killed with all it started when it ends or
// outlives its wall-clock limit.
#pragma once

#include <functional>

namespace verify_server {

// `check` runs in each child; what it returns is the child's exit status.
// Returns when the board closes the socket (0), once every child is gone;
// 2 when `control` is not a socket.
int serve(int control, const std::function<int()>& check);

}  // namespace verify_server
