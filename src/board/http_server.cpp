/*
 * Serves connections on a fixed set of worker threads, each request held to deadlines. cpp-httplib
 * hands an accepted connection as a job to CappedPool::enqueue, and the job reaches
 * process_and_close_socket, which waits for a request, wraps the socket in a DeadlineStream and
 * lets the library parse and route it. When the pool is full the job runs on the enqueuing thread
 * instead, and the thread-local t_refusing tells process_and_close_socket to answer 503.
 */
#include "board/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace board {
namespace {

using Clock = std::chrono::steady_clock;

// Set while the accepting thread runs a connection that the pool has no
// room for: it is answered 503 at once instead of served.
thread_local bool t_refusing = false;

// A fixed set of workers with a bounded queue in front of them.
class CappedPool : public httplib::TaskQueue {
public:
    CappedPool(std::size_t workers, std::size_t backlog) : backlog_(backlog) {
        // At least one worker, even for a limit of 0. Threads start in the body, once the mutex
        // and condition they use at once are built.
        for (std::size_t i = 0; i < std::max<std::size_t>(1, workers); ++i)
            threads_.emplace_back([this] { work(); });
    }

    void enqueue(std::function<void()> fn) override {
        {
            std::unique_lock lock(mutex_);
            // Queued and running jobs count together: with 32 workers and a backlog of 32, the
            // 65th connection is refused.
            if (jobs_.size() + busy_ < threads_.size() + backlog_) {
                jobs_.push_back(std::move(fn));
                ready_.notify_one();
                return;
            }
        }
        // Runs after mutex_ is released, so workers go on meanwhile. The flag is cleared because
        // this same thread may enqueue again.
        t_refusing = true;
        fn();
        t_refusing = false;
    }

    // Returns once the workers have drained the queue: work() leaves only when it is stopping and
    // no job is left.
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (auto& thread : threads_) thread.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                fn = std::move(jobs_.front());
                jobs_.pop_front();
                // Counted under the lock that popped the job, so enqueue's sum never misses a job
                // between queue and worker.
                ++busy_;
            }
            fn();
            std::lock_guard lock(mutex_);
            --busy_;
        }
    }

    std::size_t backlog_;
    std::vector<std::thread> threads_;
    std::deque<std::function<void()>> jobs_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
};

// Time left for poll: 0 once the deadline has passed, since a negative timeout would wait forever,
// and capped so that it fits an int.
int milliseconds_until(Clock::time_point until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// True also when the peer hung up or the socket failed; the recv or send that follows reports it.
// After a signal the time left is computed anew, so interruptions don't extend the deadline.
bool wait_for(socket_t sock, short events, Clock::time_point until) {
    for (;;) {
        pollfd fd{sock, events, 0};
        int ready = poll(&fd, 1, milliseconds_until(until));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

void address_of(socket_t sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int got = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                   : getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    // On failure ip and port stay as the caller set them.
    if (got != 0) return;
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// One request's stream: reads buffered and bounded by the request's
// deadline, writes by the response's, which starts at the first write.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, Clock::time_point read_until, std::chrono::milliseconds response)
        : sock_(sock), read_until_(read_until), response_(response) {}

    // Bytes already buffered are readable even after the deadline.
    bool is_readable() const override { return begin_ < end_ || wait_for(sock_, POLLIN, read_until_); }
    bool is_writable() const override { return wait_for(sock_, POLLOUT, write_until()); }

    ssize_t read(char* ptr, size_t size) override {
        if (begin_ == end_) {
            // The deadline is a fixed moment, not a timeout per read, so a client sending one byte
            // at a time gains no time.
            if (!wait_for(sock_, POLLIN, read_until_)) return -1;
            ssize_t got = recv(sock_, buffer_, sizeof buffer_, 0);
            // 0 means the peer closed its side, -1 an error; both go to the library as they are.
            if (got <= 0) return got;
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        // May give fewer bytes than asked for: with 100 buffered and 4096 wanted, it returns 100
        // without waiting for more.
        std::size_t count = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, count);
        begin_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        // Set once, so all writes of a response share one deadline, and the time a handler takes
        // before its first write isn't counted.
        if (!writing_) writing_ = true, write_until_ = Clock::now() + response_;
        if (!wait_for(sock_, POLLOUT, write_until_)) return -1;
        // May send only part and returns how much. MSG_NOSIGNAL turns a closed peer into -1
        // instead of a SIGPIPE that would end the process.
        return send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address_of(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address_of(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    Clock::time_point write_until() const { return writing_ ? write_until_ : Clock::now() + response_; }

    socket_t sock_;
    Clock::time_point read_until_;
    std::chrono::milliseconds response_;
    bool writing_ = false;
    Clock::time_point write_until_{};
    char buffer_[4096];
    std::size_t begin_ = 0, end_ = 0;
};

}  // namespace

BoardHttp::BoardHttp(const ConnectionLimits& limits) : limits_(limits) {
    // The limits are captured by copy, as the factory runs later, when the server starts
    // listening. The library owns and deletes the pool.
    new_task_queue = [limits] { return new CappedPool(limits.workers, limits.backlog); };
}

// Until a request's first byte comes, watching for the server to stop.
bool BoardHttp::wait_for_request(socket_t sock, Clock::time_point until) const {
    while (svr_sock_ != INVALID_SOCKET) {
        // Waits in slices of 100 ms so that a stop is soon noticed; otherwise an idle connection
        // would hold up the pool's join until its own deadline.
        auto slice = std::min(until, Clock::now() + std::chrono::milliseconds(100));
        if (wait_for(sock, POLLIN, slice)) return true;
        if (Clock::now() >= until) return false;
    }
    return false;
}

// Owns the socket: both branches end at the shutdown and close below.
bool BoardHttp::process_and_close_socket(socket_t sock) {
    if (t_refusing) {
        static const std::string kBody = "{\"error\": \"the board is busy\"}\n";
        static const std::string kBusy = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
                                         "Retry-After: 5\r\nConnection: close\r\nContent-Length: " +
                                         std::to_string(kBody.size()) + "\r\n\r\n" + kBody;
        // This is the accepting thread, so MSG_DONTWAIT keeps a client that doesn't read from
        // blocking new connections. The reply is best effort and its result is ignored.
        send(sock, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (on_refused) {
            std::string ip;
            int port = 0;
            address_of(sock, true, ip, port);
            on_refused(ip);
        }
    } else {
        // A response goes as a head and a body: without this, the body waits
        // for the client's delayed acknowledgement of the head.
        int yes = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        for (std::size_t served = 0; served < limits_.requests_per_connection; ++served) {
            // The first request's deadline runs from the connection's start.
            auto start = Clock::now();
            // Later requests have the idle limit to begin in; running out of it just closes the
            // connection.
            if (!wait_for_request(sock, start + (served == 0 ? limits_.request : limits_.idle))) break;
            // With a limit of 10 s, a first request whose first byte comes after 4 s has 6 s left,
            // while a later one gets the full 10 s from its first byte.
            DeadlineStream stream(sock, (served == 0 ? start : Clock::now()) + limits_.request, limits_.response);
            bool closed = false;
            // Tells the library to close after this response: with 100 requests per connection,
            // when served is 99.
            bool last = served + 1 == limits_.requests_per_connection;
            if (!process_request(stream, last, closed, nullptr) || closed) break;
        }
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return true;
}

}  // namespace board
