/*
 * Runs a program or function in a forked child under the conditions a Launch sets, and gathers its
 * output, exit status and peak memory. The Running constructor prepares the pipes and the optional
 * FIFO, forks, and leaves the child to child_run. In the parent, pump moves waiting output into
 * the shared outcome and reap records the child's end; wait alternates the two until the child is
 * gone or its deadline passes.
 */
#include "support/launch.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// In the child: everything the launch asks for, then the program. Never
// returns.
[[noreturn]] void child_run(const Launch& launch, int out, int err) {
    // Standard input reads as ended at once. The copy made on 0 does not inherit the close-on-exec
    // flag, so it survives into the program.
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, 0) < 0) _exit(127);
    if (!launch.folder.empty() && chdir(launch.folder.c_str()) != 0) _exit(127);
    if (dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (launch.file_size_limit != RLIM_INFINITY) {
        // An ignored signal stays ignored across exec, so the choice made here reaches the
        // program.
        signal(SIGXFSZ, launch.file_size_signal_kills ? SIG_DFL : SIG_IGN);
        const rlimit limit{launch.file_size_limit, launch.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    // Root's own supplementary groups are dropped: they would let the
    // child into root's group's files.
    if (launch.user != 0 && geteuid() == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (setgroups(launch.groups.size(), launch.groups.data()) != 0 || setgid(launch.group) != 0 ||
            setuid(launch.user) != 0)
            _exit(127);
    } else if (launch.unprivileged && geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(127);
    }
    for (const auto& e : launch.environment) {
        // Only the first equals sign divides, so "A=B=C" sets A to "B=C", while "A=" removes A. An
        // entry without one ends the child with 127.
        const auto eq = e.find('=');
        if (eq == std::string::npos) _exit(127);
        if (eq == e.size() - 1) unsetenv(e.substr(0, eq).c_str());
        else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    if (launch.entry) {
        const int status = launch.entry(launch.args);
        // _exit skips the exit handlers copied from the parent and also the usual flushing, so
        // buffered output is written out by hand.
        std::fflush(nullptr);
        _exit(status);
    }
    std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
    for (const auto& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The PATH searched for a bare name is the child's, with the launch's environment already
    // applied.
    if (launch.program.find('/') != std::string::npos) execv(argv[0], argv.data());
    else execvp(argv[0], argv.data());
    _exit(127);
}

// Appends what is waiting on `fd`; closes it at its end.
void drain(int& fd, std::string& into) {
    char buffer[65536];
    for (;;) {
        // Needs a non-blocking descriptor, or the loop would hang once the pipe is empty. With
        // nothing waiting the descriptor stays open for a later call; at the end or on another
        // error it becomes -1, which callers test for.
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        close(fd);
        fd = -1;
        return;
    }
}

void nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

Running::Running(const Launch& launch) {
    if (!launch.signal_fifo.empty()) {
        const fs::path path = launch.folder / launch.signal_fifo;
        fs::remove(path);
        if (mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
        // Open for reading without waiting, so the program's open for
        // writing finds a reader and never blocks.
        fifo_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fifo_ < 0) throw std::runtime_error("cannot open the FIFO");
        signal_ = launch.signal;
    }
    // Close-on-exec, so no other child keeps these open; the child's own
    // copies on 1 and 2 stay.
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        if (fifo_ >= 0) close(fifo_);
        throw std::runtime_error("pipe failed");
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        for (int fd : {out[0], out[1], fifo_})
            if (fd >= 0) close(fd);
        throw std::runtime_error("pipe failed");
    }
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_ = fork();
    if (pid_ < 0) {
        for (int fd : {out[0], out[1], err[0], err[1], fifo_})
            if (fd >= 0) close(fd);
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        close(out[0]);
        close(err[0]);
        if (fifo_ >= 0) close(fifo_);
        child_run(launch, out[1], err[1]);
    }
    // While the parent held these write ends, reading the pipes would never come to an end.
    close(out[1]);
    close(err[1]);
    // Its pipes close a moment before it can be reaped: without this, the
    // wait would sleep a whole poll after every child's end.
    ended_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    out_ = out[0];
    err_ = err[0];
    nonblocking(out_);
    nonblocking(err_);
    if (launch.timeout_seconds > 0) {
        has_deadline_ = true;
        deadline_ = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(launch.timeout_seconds));
    }
}

Running::~Running() {
    if (!ended_ && pid_ > 0) {
        // Killing alone would leave a zombie, so the child is also waited for.
        kill(pid_, SIGKILL);
        reap(true);
    }
    for (int fd : {out_, err_, fifo_, ended_fd_})
        if (fd >= 0) close(fd);
}

void Running::signal(int signal) const {
    // After the child has been reaped its number may belong to another process, hence the check.
    if (!ended_ && pid_ > 0) kill(pid_, signal);
}

void Running::pump(int timeout_ms) {
    // poll passes over negative descriptors, so streams already closed can keep their place in the
    // array.
    pollfd fds[4] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {fifo_, POLLIN, 0}, {ended_fd_, POLLIN, 0}};
    if (poll(fds, 4, timeout_ms) < 0) return;
    if (out_ >= 0 && fds[0].revents) drain(out_, outcome_.out);
    if (err_ >= 0 && fds[1].revents) drain(err_, outcome_.err);
    if (fifo_ >= 0 && fds[2].revents) {
        drain(fifo_, outcome_.fifo_dump);
        // The first bytes of the dump trigger the signal, and the flag keeps it from being sent
        // twice.
        if (!outcome_.signalled && !outcome_.fifo_dump.empty()) {
            kill(pid_, signal_);
            outcome_.signalled = true;
        }
        // A FIFO whose writer has gone reads as ended again and again.
        if (fifo_ >= 0 && outcome_.signalled && (fds[2].revents & POLLHUP)) {
            close(fifo_);
            fifo_ = -1;
        }
    }
}

bool Running::reap(bool block) {
    int status = 0;
    rusage usage{};
    pid_t r;
    while ((r = wait4(pid_, &status, block ? 0 : WNOHANG, &usage)) < 0 && errno == EINTR) {
    }
    if (r != pid_) return false;
    ended_ = true;
    outcome_.max_rss_kb = usage.ru_maxrss;
    // An exit with 3 gives 3, a death by SIGKILL (9) gives 137. After a timeout the -1 set by wait
    // is kept.
    if (!outcome_.timed_out) outcome_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool Running::running() {
    // Emptying the pipes first keeps a child with much to print from stalling on a full one while
    // a test only asks whether it runs.
    if (!ended_) pump(0);
    return !ended_ && !reap(false);
}

const std::string& Running::out() {
    pump(0);
    return outcome_.out;
}

const std::string& Running::err() {
    pump(0);
    return outcome_.err;
}

Outcome Running::wait() {
    while (!ended_) {
        // The 20 ms are an upper bound that keeps the deadline checked; output or the child's end
        // wakes it sooner.
        pump(20);
        if (reap(false)) break;
        if (has_deadline_ && std::chrono::steady_clock::now() > deadline_) {
            // Set before reap, which would otherwise record the kill as 137.
            outcome_.timed_out = true;
            outcome_.status = -1;
            kill(pid_, SIGKILL);
            reap(true);
        }
    }
    // What it wrote before it ended (a child of its own may hold the pipes
    // open: what is not there now is not waited for).
    if (out_ >= 0) drain(out_, outcome_.out);
    if (err_ >= 0) drain(err_, outcome_.err);
    if (fifo_ >= 0) drain(fifo_, outcome_.fifo_dump);
    return outcome_;
}

Outcome launch(const Launch& launch) { return Running(launch).wait(); }

bool program_available(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // For "/usr/bin:/bin" the first pass takes positions 0 to 7 and moves start to 9; the second
    // finds no colon, tries "/bin" and stops. Empty entries are skipped.
    while (start <= dirs.size()) {
        const auto end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace test_support
