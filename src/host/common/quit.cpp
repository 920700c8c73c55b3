#include "host/common/quit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "host/common/run.h"
#include "machine/input.h"

namespace host {
namespace {

volatile std::sig_atomic_t signal_received = 0;
// Descriptors the handler looks at (its work must be async-signal-safe, so
// the bound is fixed beforehand).
int fd_limit = 1024;
constexpr int kStandardFds = 3;
volatile std::sig_atomic_t standard_flags[kStandardFds] = {-1, -1, -1};

// A write blocked on a full pipe returns at the signal (no SA_RESTART); the
// pipes then stop blocking, so neither a retry nor a later write waits.
void pipes_unblock() {
    for (int fd = 0; fd < fd_limit; ++fd) {
        struct stat status;
        if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) continue;
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || (flags & O_NONBLOCK)) continue;
        if (fd < kStandardFds) standard_flags[fd] = flags;
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
}

void on_signal(int) {
    signal_received = signal_received + 1;
    pipes_unblock();
}

}  // namespace

void quit_signals_install() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 65536)
        fd_limit = static_cast<int>(limit.rlim_cur);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // SIGINT too: a terminal's Ctrl+C is the host's affair (the game's own
    // break is the machine's, and stays ignored).
    for (const int quit_signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(quit_signal, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader that went away (quindel | head) makes a write fail (EPIPE)
    // instead of killing the run before it has closed its files.
    std::signal(SIGPIPE, SIG_IGN);
}

void quit_signals_restore() {
    for (int fd = 0; fd < kStandardFds; ++fd)
        if (standard_flags[fd] >= 0) fcntl(fd, F_SETFL, standard_flags[fd]);
}

int quit_signals_received() { return signal_received; }

bool QuitRequest::asked() {
    if (signal_received) asked_ = true;
    return asked_;
}

void QuitRequest::before_retrace() {
    if (!asked()) return;
    // Whoever closes the game has let go of the mouse and SHIFT: a held
    // button would keep the game in its wait for the release.
    machine::mouse_buttons_set(0);
    machine::shift_set(false);
    if (++retraces_ > kQuitGrace)
        throw HostExit(
            2, "the program did not end within " + std::to_string(kQuitGrace) + " retraces of being asked to");
    if (machine::key_input_idle()) machine::key_type(machine::kKeyEsc);
}

}  // namespace host
