#include "board/verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>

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

// What the child needs, all worked out before it starts: it shares the
// board's memory until its exec, so it makes system calls only.
struct ChildSetup {
    char* const* argv;
    char* const* environment;
    int in, out, err, report;
    rlim_t cpu_seconds, memory_bytes;
};

void set_limit(int resource, rlim_t value) {
    rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// The child, from its start (a vfork: the board's thread waits until the
// exec) to the game.
int become_verifier(void* argument) {
    const auto& setup = *static_cast<const ChildSetup*>(argument);
    setpgid(0, 0);
    dup2(setup.in, 0);
    dup2(setup.out, 1);
    dup2(setup.err, 2);
    dup2(setup.report, 3);
    fcntl(3, F_SETFD, FD_CLOEXEC);
    close_range(4, ~0U, 0);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &fallback, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    set_limit(RLIMIT_CPU, setup.cpu_seconds);
    if (!kAddressSanitizer) set_limit(RLIMIT_AS, setup.memory_bytes);
    set_limit(RLIMIT_FSIZE, 0);
    set_limit(RLIMIT_CORE, 0);
    set_limit(RLIMIT_NOFILE, 32);
    execve(setup.argv[0], setup.argv, setup.environment);
    int error = errno;
    ssize_t ignored = write(3, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// Starts the child as posix_spawn does, without copying the board's page
// tables (a fork of a process of many threads takes tens of milliseconds,
// one at a time).
pid_t start_verifier(ChildSetup& setup) {
    constexpr std::size_t kStack = 64 * 1024;
    std::vector<char> stack(kStack);
    // Nothing of the board's may run in the child: its signals wait.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pid_t pid = clone(become_verifier, stack.data() + kStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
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

}  // namespace

Verifier::Verifier(std::vector<std::string> command, VerifyLimits limits, int parallel)
    : command_(std::move(command)), limits_(limits), parallel_(parallel < 1 ? 1 : parallel) {}

ChildResult Verifier::verify(const std::string& run) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return running_ < parallel_; });
        ++running_;
    }
    ChildResult result;
    try {
        result = run_child(run);
    } catch (...) {
        std::lock_guard lock(mutex_);
        --running_;
        changed_.notify_all();
        throw;
    }
    std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
    return result;
}

void Verifier::drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return running_ == 0; });
}

ChildResult Verifier::run_child(const std::string& input) {
    std::vector<char*> argv;
    for (auto& part : command_) argv.push_back(part.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=/nonexistent", "LC_ALL=C"};
    // Under the sanitizer a fault ends the child by its signal, as it would
    // without: an exit status of its own would read as the game's.
    if (kAddressSanitizer)
        environment.push_back("ASAN_OPTIONS=abort_on_error=1:handle_segv=0:hard_rss_limit_mb=" +
                              std::to_string(limits_.memory_bytes >> 20));
    std::vector<char*> envp;
    for (auto& part : environment) envp.push_back(part.data());
    envp.push_back(nullptr);
    int in[2], out[2], err[2], report[2];
    ChildResult result;
    if (!open_pipe(in) || !open_pipe(out) || !open_pipe(err) || !open_pipe(report)) return result;
    auto start = Clock::now();
    ChildSetup setup{argv.data(),
                     envp.data(),
                     in[0],
                     out[1],
                     err[1],
                     report[1],
                     static_cast<rlim_t>(std::ceil(limits_.cpu_seconds)),
                     limits_.memory_bytes};
    pid_t pid = start_verifier(setup);
    for (int fd : {in[0], out[1], err[1], report[1]}) close(fd);
    if (pid < 0) {
        for (int fd : {in[1], out[0], err[0], report[0]}) close(fd);
        return result;
    }
    for (int fd : {in[1], out[0], err[0]}) fcntl(fd, F_SETFL, O_NONBLOCK);
    auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(limits_.wall_seconds));
    bool finished = exchange(in[1], out[0], err[0], input, result, limits_.output_bytes, deadline);
    for (int fd : {in[1], out[0], err[0]})
        if (fd >= 0) close(fd);
    // Its streams are closed; its end may still be coming (or never).
    siginfo_t info{};
    while (finished) {
        info.si_pid = 0;
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            break;
        if (Clock::now() >= deadline) finished = false;
        else usleep(500);
    }
    result.timed_out = !finished;
    // The whole group goes, the child (exited or not) and anything it left.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    int exec_error = 0;
    result.started = read(report[0], &exec_error, sizeof exec_error) != sizeof exec_error;
    close(report[0]);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return result;
}

}  // namespace board
