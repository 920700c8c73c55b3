/*
 * Runs a single-threaded loop around poll that forks one child per request and sends back a result
 * when the child ends. Two descriptors wake it: the control socket, and a signalfd that turns
 * SIGCHLD into readable data; the nearest deadline sets the poll timeout. Each pass kills overdue
 * children (expire), collects ended ones (reap) and then takes at most one new request (start).
 * The list of children is the only state these steps share. Once the socket is closed the
 * remaining children are killed, and the loop goes on until they have been collected.
 */
#include "verify_server/serve.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "verify_server/protocol.h"

namespace verify_server {
namespace {

using Clock = std::chrono::steady_clock;

// `pid` is also the child's process group id, since the child calls setpgid(0, 0); kill(-pid)
// therefore reaches its descendants in that group too.
struct Child {
    pid_t pid;
    std::uint64_t id;
    Clock::time_point deadline;
    bool timed_out = false;
};

[[noreturn]] void become_checker(int control, int signals, const int streams[3], const Request& request,
                                 const std::function<int()>& check) {
    close(control);
    close(signals);
    setpgid(0, 0);
    for (int i = 0; i < 3; ++i) dup2(streams[i], i);
    // The server's other descriptors were inherited by the fork; closing them keeps the checker
    // from holding, say, another request's pipes open.
    close_range(3, ~0U, 0);
    sigset_t none;
    sigemptyset(&none);
    // The fork also inherited the blocked SIGCHLD, which would disturb a checker that waits for
    // children of its own.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit cpu{request.cpu_seconds, request.cpu_seconds};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit files{32, 32};
    setrlimit(RLIMIT_NOFILE, &files);
    const int status = check();
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit skips the exit handlers and static destructors copied from the server, and the stdio
    // flush with them, hence the two fflush calls above.
    _exit(status);
}

// False once the board has closed the socket.
bool start(int control, int signals, std::vector<Child>& children, const std::function<int()>& check) {
    Request request;
    int streams[3];
    const Received received = request_receive(control, request, streams);
    // A malformed message is passed over and the loop carries on; only kEnd stops it.
    if (received != Received::kRequest) return received != Received::kEnd;
    const pid_t pid = fork();
    if (pid == 0) become_checker(control, signals, streams, request, check);
    // The child has its own copies. Were these left open, the board would not see end of file on
    // the output pipes when the checker ends.
    for (const int fd : streams) close(fd);
    if (pid < 0) {
        // The default status of -1 tells the board that the checker was not started.
        Result failed;
        failed.id = request.id;
        result_send(control, failed);
        return true;
    }
    children.push_back({pid, request.id, Clock::now() + std::chrono::milliseconds(request.wall_ms)});
    return true;
}

// Every child that has ended: what it left in its group goes with it, and
// the board hears how it ended.
void reap(int control, bool answering, std::vector<Child>& children) {
    for (auto c = children.begin(); c != children.end();) {
        siginfo_t info{};
        // WNOWAIT leaves the ended child a zombie, so its pid cannot be reused before the group
        // kill below; wait4 then collects it. A zero si_pid means it is still running.
        if (waitid(P_PID, static_cast<id_t>(c->pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) {
            ++c;
            continue;
        }
        kill(-c->pid, SIGKILL);
        int status = 0;
        rusage usage{};
        while (wait4(c->pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        Result result;
        result.id = c->id;
        // A child ended by SIGKILL (9) reports 137.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.timed_out = c->timed_out;
        // Seconds and microseconds are summed apart: 1.2 s user and 0.9 s system give 1 * 1000000
        // + 1100000 = 2100000.
        result.cpu_us = static_cast<std::uint64_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 +
                        static_cast<std::uint64_t>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        if (answering) result_send(control, result);
        c = children.erase(c);
    }
}

// Milliseconds to the nearest deadline not yet passed (-1: none), killing
// the children past theirs.
int expire(std::vector<Child>& children) {
    const auto now = Clock::now();
    int wait = -1;
    for (Child& c : children) {
        // Already killed and only waiting for reap; its past deadline must not shorten the wait.
        if (c.timed_out) continue;
        if (now >= c.deadline) {
            kill(-c.pid, SIGKILL);
            // If the child has not yet reached setpgid, its group does not exist and the kill
            // above finds nothing; this one still hits the child.
            kill(c.pid, SIGKILL);
            c.timed_out = true;
            continue;
        }
        // Rounded up: 0.4 ms left gives 1, where 0 would make poll return at once and spin until
        // the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(c.deadline - now).count();
        if (wait < 0 || left < wait) wait = static_cast<int>(left);
    }
    return wait;
}

}  // namespace

int serve(int control, const std::function<int()>& check) {
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(control, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) {
        std::fputs("quindel: --verify-server takes its requests from quindel-board on standard input\n", stderr);
        return 2;
    }
    sigset_t child_ended;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    // SIGCHLD has to be blocked for the signalfd to receive it, and before the first fork so that
    // no child's end is missed.
    sigprocmask(SIG_BLOCK, &child_ended, nullptr);
    const int signals = signalfd(-1, &child_ended, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) {
        std::perror("quindel: --verify-server");
        return 1;
    }
    std::vector<Child> children;
    bool open = true;
    while (open || !children.empty()) {
        const int wait = expire(children);
        pollfd fds[2] = {{control, static_cast<short>(open ? POLLIN : 0), 0}, {signals, POLLIN, 0}};
        // After EINTR both revents are still the zeros set above, so the pass only reaps.
        if (poll(fds, 2, wait) < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) {
            // The records are thrown away: pending SIGCHLDs merge into one, so their number says
            // nothing and reap asks after each child instead.
            signalfd_siginfo drained[8];
            while (read(signals, drained, sizeof drained) > 0) {
            }
        }
        reap(control, open, children);
        // POLLIN is tested before POLLHUP, so requests queued before the board hung up are still
        // read.
        if (open && (fds[0].revents & POLLIN)) open = start(control, signals, children, check);
        else if (open && (fds[0].revents & (POLLHUP | POLLERR))) open = false;
        // With the board gone, nobody waits for a check: they all end now.
        if (!open)
            for (Child& c : children) kill(-c.pid, SIGKILL), kill(c.pid, SIGKILL), c.timed_out = true;
    }
    close(signals);
    return 0;
}

}  // namespace verify_server
