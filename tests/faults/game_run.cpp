/*
 * Starts the game as a child process, collects what it prints and reports how it ended. The parent
 * makes the pipes and the optional FIFO before forking; the child applies the launch's limits,
 * user and environment, then becomes the game. The parent polls until both output pipes have ended
 * or time runs out, sending the signal when the FIFO first delivers text, and only then reaps the
 * child. Folder helpers prepare the game's directory beforehand and delete it afterwards.
 */
#include "faults/game_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/run_program.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

constexpr auto kTimeLimit = std::chrono::minutes(5);
constexpr uid_t kNobody = 65534;

// Runs in the forked child and never returns: it becomes the game or leaves with 127. It uses
// _exit so that the parent's exit handlers and copied stdio buffers are not run or flushed a
// second time.
void child_start(const Launch& launch, int out, int err) {
    if (chdir(launch.folder.c_str()) != 0) _exit(127);
    if (dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (launch.file_size_limit != RLIM_INFINITY) {
        // A write past the limit then fails with EFBIG, as on a full disk,
        // instead of killing the program.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{launch.file_size_limit, launch.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    if (launch.unprivileged && geteuid() == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(127);
    }
    // putenv keeps the pointer instead of copying, so the strings must live until execv; they
    // belong to launch, which does.
    for (const auto& entry : launch.environment) putenv(const_cast<char*>(entry.c_str()));
    const std::string program = (launch.folder / kProgram).string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Appends what is waiting on `fd`; false at its end.
bool drain(int& fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, std::size_t(n));
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    close(fd);
    fd = -1;
    return false;
}

}  // namespace

Outcome game_run(const Launch& launch) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    int fifo = -1;
    if (!launch.signal_fifo.empty()) {
        const fs::path path = launch.folder / launch.signal_fifo;
        fs::remove(path);
        if (mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
        // Open for reading without waiting, so the game's open for writing
        // finds a reader and never blocks.
        fifo = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fifo < 0) throw std::runtime_error("cannot open the FIFO");
    }

    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(err[0]);
        if (fifo >= 0) close(fifo);
        child_start(launch, out[1], err[1]);
    }
    // While the parent held these write ends, the reads below would never see the end of the
    // output.
    close(out[1]);
    close(err[1]);

    Outcome outcome;
    int out_fd = out[0], err_fd = err[0];
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (out_fd >= 0 || err_fd >= 0) {
        // poll skips negative descriptors, so a stream that drain has closed and set to -1 drops
        // out. The 100 ms timeout lets the deadline be checked even when the game is silent.
        pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {fifo, POLLIN, 0}};
        if (poll(fds, 3, 100) < 0 && errno != EINTR) break;
        if (fds[0].revents) drain(out_fd, outcome.out);
        if (fds[1].revents) drain(err_fd, outcome.err);
        if (fifo >= 0 && fds[2].revents) {
            const bool more = drain(fifo, outcome.fifo_dump);
            if (!outcome.signalled && !outcome.fifo_dump.empty()) {
                kill(pid, launch.signal);
                outcome.signalled = true;
            }
            // A FIFO whose writer has gone reads as ended again and again.
            if (!more || (outcome.signalled && (fds[2].revents & POLLHUP))) {
                if (fifo >= 0) close(fifo);
                fifo = -1;
            }
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
    }
    if (fifo >= 0) close(fifo);
    if (out_fd >= 0) close(out_fd);
    if (err_fd >= 0) close(err_fd);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // A game killed by SIGKILL (9) gives 137, which is also what running past the time limit
    // reports.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.max_rss_kb = usage.ru_maxrss;
    return outcome;
}

fs::path game_folder_make(const std::string& name) {
    const fs::path folder = test_support::fresh_folder("faults-" + name);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path build = QUINDEL_BUILD_DIR;
    fs::copy_file(QUINDEL_BINARY, folder / kProgram);
    for (const char* ext : {".FNT", ".C32", ".BGM"})
        fs::copy_file(build / (std::string(kProgram) + ext), folder / (std::string(kProgram) + ext));
    return folder;
}

void folder_remove(const fs::path& folder) {
    std::error_code ignored;
    // A test may have left parts of it read-only.
    for (auto it = fs::recursive_directory_iterator(folder, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Links are passed over because changing permissions would follow them to their targets.
        // Directories need the owner's write and search bits before their entries can be removed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
}

}  // namespace faults
