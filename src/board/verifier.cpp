#include "board/verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include "verify_server/protocol.h"

namespace board {
namespace {

using Clock = std::chrono::steady_clock;

// A board built with AddressSanitizer runs a game built with it too, and that
// reserves terabytes of address space for its shadow as it starts: a cap on
// the address space would stop every verifier before its first line. There
// the sanitizer's own limit on resident memory stands in for the cap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// What the server needs, all worked out before it starts: it shares the
// board's memory until its exec, so it makes system calls only.
struct ServerSetup {
    char* const* argv;
    char* const* environment;
    int control, report;
    rlim_t memory_bytes;
};

void set_limit(int resource, rlim_t value) {
    rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// The server, from its start (a vfork: the board's thread waits until the
// exec) to the game. Its limits but CPU time's hold for every checker it
// forks (each checker's CPU time is limited by the server, per run).
int become_server(void* argument) {
    const auto& setup = *static_cast<const ServerSetup*>(argument);
    setpgid(0, 0);
    dup2(setup.control, 0);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0) dup2(nowhere, 1);
    dup2(setup.report, 3);
    fcntl(3, F_SETFD, FD_CLOEXEC);
    close_range(4, ~0U, 0);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &fallback, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!kAddressSanitizer) set_limit(RLIMIT_AS, setup.memory_bytes);
    set_limit(RLIMIT_FSIZE, 0);
    set_limit(RLIMIT_CORE, 0);
    set_limit(RLIMIT_NOFILE, 64);
    execve(setup.argv[0], setup.argv, setup.environment);
    int error = errno;
    ssize_t ignored = write(3, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// Starts the server as posix_spawn does, without copying the board's page
// tables (a fork of a process of many threads takes tens of milliseconds,
// one at a time).
pid_t start_server(ServerSetup& setup) {
    constexpr std::size_t kStack = 64 * 1024;
    std::vector<char> stack(kStack);
    // Nothing of the board's may run in the child: its signals wait.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pid_t pid = clone(become_server, stack.data() + kStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return pid;
}

bool open_pipe(int ends[2]) { return pipe2(ends, O_CLOEXEC) == 0; }

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Feeds `input` and gathers both streams until they close or the deadline.
// False when the deadline passed first.
bool exchange(int& in, int& out, int& err, const std::string& input, ChildResult& result, std::size_t cap,
              Clock::time_point deadline) {
    std::size_t written = 0;
    char buffer[16384];
    while (out >= 0 || err >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd fds[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
        if (poll(fds, 3, static_cast<int>(left)) < 0 && errno != EINTR) return false;
        if (in >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(in, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
            if (written == input.size()) close_fd(in);
        }
        for (int i = 1; i < 3; ++i) {
            int& fd = i == 1 ? out : err;
            if (fd < 0 || !(fds[i].revents & (POLLIN | POLLERR | POLLHUP))) continue;
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) close_fd(fd);
            if (n <= 0) continue;
            std::string& into = i == 1 ? result.out : result.err;
            std::size_t room = cap > into.size() ? cap - into.size() : 0;
            into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            if (static_cast<std::size_t>(n) > room && i == 1) result.out_overflow = true;
        }
    }
    return true;
}


std::vector<std::string> server_environment(const VerifyLimits& limits) {
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=/nonexistent", "LC_ALL=C"};
    // Under the sanitizer a fault ends the checker by its signal, as it
    // would without: an exit status of its own would read as the game's.
    if (kAddressSanitizer)
        environment.push_back("ASAN_OPTIONS=abort_on_error=1:handle_segv=0:hard_rss_limit_mb=" +
                              std::to_string(limits.memory_bytes >> 20));
    return environment;
}

}  // namespace

// One running verify server: its process, its socket, and the checks
// waiting for what it says of them (each woken alone when it does).
struct Verifier::Server {
    pid_t pid = -1;
    int socket = -1;
    std::thread reader;
    std::mutex mutex;
    using Answer = std::optional<verify_server::Result>;  // none: the server ended first
    std::map<std::uint64_t, std::promise<Answer>> waiting;
    bool ended = false;

    Server(const std::vector<std::string>& command, const VerifyLimits& limits) {
        int ends[2], report[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
        if (!open_pipe(report)) {
            close(ends[0]);
            close(ends[1]);
            return;
        }
        std::vector<std::string> arguments = command, environment = server_environment(limits);
        std::vector<char*> argv, envp;
        for (auto& part : arguments) argv.push_back(part.data());
        argv.push_back(nullptr);
        for (auto& part : environment) envp.push_back(part.data());
        envp.push_back(nullptr);
        ServerSetup setup{argv.data(), envp.data(), ends[1], report[1], limits.memory_bytes};
        pid = start_server(setup);
        close(ends[1]);
        close(report[1]);
        // The vfork has returned: the exec has happened, or its error is here.
        int exec_error = 0;
        const bool exec_failed = pid > 0 && read(report[0], &exec_error, sizeof exec_error) == sizeof exec_error;
        close(report[0]);
        if (pid < 0 || exec_failed) {
            close(ends[0]);
            if (pid > 0) waitpid(pid, nullptr, 0);
            pid = -1;
            return;
        }
        socket = ends[0];
        reader = std::thread([this] { read_results(); });
    }

    ~Server() {
        // Its end of the socket closing ends the server, once every checker
        // it still runs is killed.
        if (socket >= 0) shutdown(socket, SHUT_RDWR);
        if (reader.joinable()) reader.join();
        if (socket >= 0) close(socket);
        if (pid > 0)
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }

    bool running() {
        std::lock_guard lock(mutex);
        return socket >= 0 && !ended;
    }

    void read_results() {
        verify_server::Result result;
        while (verify_server::result_receive(socket, result)) {
            std::lock_guard lock(mutex);
            auto found = waiting.find(result.id);
            if (found == waiting.end()) continue;
            found->second.set_value(result);
            waiting.erase(found);
        }
        std::lock_guard lock(mutex);
        ended = true;
        for (auto& [id, answer] : waiting) answer.set_value(std::nullopt);
        waiting.clear();
    }

    // What the server will say of check `id` (asked before it is sent).
    std::future<Answer> expect(std::uint64_t id) {
        std::lock_guard lock(mutex);
        std::promise<Answer> answer;
        auto future = answer.get_future();
        if (ended) answer.set_value(std::nullopt);
        else waiting.emplace(id, std::move(answer));
        return future;
    }

    // The answer to `id`, waited for until `until`; none when the server
    // ended or the time passed first.
    Answer answer_to(std::uint64_t id, std::future<Answer>& future, Clock::time_point until) {
        if (future.wait_until(until) == std::future_status::ready) return future.get();
        std::lock_guard lock(mutex);
        waiting.erase(id);
        return std::nullopt;
    }
};

Verifier::Verifier(std::vector<std::string> command, VerifyLimits limits, int parallel)
    : command_(std::move(command)), limits_(limits), parallel_(parallel < 1 ? 1 : parallel) {}

Verifier::~Verifier() = default;

ChildResult Verifier::verify(const std::string& run) {
    std::shared_ptr<Server> current;
    {
        std::unique_lock lock(mutex_);
        slot_free_.wait(lock, [&] { return running_ < parallel_; });
        ++running_;
    }
    struct Done {
        Verifier& verifier;
        ~Done() {
            std::lock_guard lock(verifier.mutex_);
            if (--verifier.running_ == 0) verifier.idle_.notify_all();
            verifier.slot_free_.notify_one();
        }
    } done{*this};
    // A server that has ended (killed from outside, say) is started again
    // and the run checked by the new one: once, as a run cannot end it.
    ChildResult result;
    for (int attempt = 0; attempt < 2; ++attempt) {
        current = server();
        if (!current) return {};
        bool lost = false;
        result = check(*current, run, lost);
        if (!lost) break;
    }
    return result;
}

void Verifier::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return running_ == 0; });
}

// The running server, started when there is none or the last one ended.
std::shared_ptr<Verifier::Server> Verifier::server() {
    std::lock_guard lock(mutex_);
    if (!server_ || !server_->running()) {
        server_.reset();
        auto started = std::make_shared<Server>(command_, limits_);
        if (started->running()) server_ = started;
        else return nullptr;
    }
    return server_;
}

ChildResult Verifier::check(Server& server, const std::string& input, bool& lost) {
    int in[2], out[2], err[2];
    ChildResult result;
    if (!open_pipe(in)) return result;
    if (!open_pipe(out)) {
        for (int fd : in) close(fd);
        return result;
    }
    if (!open_pipe(err)) {
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        return result;
    }
    const auto start = Clock::now();
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(limits_.wall_seconds));
    verify_server::Request request;
    request.cpu_seconds = static_cast<std::uint32_t>(std::ceil(limits_.cpu_seconds));
    request.wall_ms = static_cast<std::uint64_t>(wall.count());
    {
        std::lock_guard lock(mutex_);
        request.id = ++next_id_;
    }
    auto answer = server.expect(request.id);
    const int streams[3] = {in[0], out[1], err[1]};
    const bool sent = verify_server::request_send(server.socket, request, streams);
    for (int fd : streams) close(fd);
    if (!sent) {
        for (int fd : {in[1], out[0], err[0]}) close(fd);
        lost = true;
        return result;
    }
    for (int fd : {in[1], out[0], err[0]}) fcntl(fd, F_SETFL, O_NONBLOCK);
    const auto deadline = start + wall;
    const bool finished = exchange(in[1], out[0], err[0], input, result, limits_.output_bytes, deadline);
    for (int fd : {in[1], out[0], err[0]})
        if (fd >= 0) close(fd);
    // Its streams are closed; the server says how it ended once it has (at
    // the latest just after the deadline, when it kills it).
    const auto ended = server.answer_to(request.id, answer, deadline + std::chrono::seconds(5));
    if (!ended) {
        lost = !server.running();
        return result;
    }
    result.started = ended->status >= 0;
    result.timed_out = !finished || ended->timed_out != 0;
    result.status = ended->status;
    result.cpu_seconds = static_cast<double>(ended->cpu_us) / 1e6;
    return result;
}

}  // namespace board
