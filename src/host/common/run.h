// The run of the program under a host, alike in every host: the host's
// options checked, the files they name opened before anything runs, the
// machine booted with the host as its driver, the program run inside the
// guard that turns a host's fault into saved records, one line and an exit
// status, and the files closed in order at the end, a fault's end too.
//
// A host is a Host run by run_under_host with its HostTraits; it keeps its
// files in OutputFiles and its quit request in QuitRequest, and a real-time
// host adds Pacer, PendingInput, SoundFeed and ScreenWatch: what is left for
// the host's own file is its platform's screen, sound, input and sleep.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/common/options.h"
#include "machine/clock.h"

namespace host {

// The program a host runs: quindel_main, or a test's own.
using Entry = int (*)(int, char**);

// Ends the run with an exit status and a message for standard error.
struct HostExit : std::runtime_error {
    HostExit(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;
};

// What a host can honour of the options; the others it refuses.
struct HostTraits {
    const char* name;  // "the headless host"
    bool window = false;
    bool sound_card = false;
    bool timing_log = false;
};

// One line saying why `traits`' host cannot honour one of `options`, or
// empty when it honours them all.
std::string options_refused(const Options& options, const HostTraits& traits);

// A host as the run sees it.
class Host : public machine::Driver {
public:
    // Before the machine boots: opens the files the options name.
    virtual void open_outputs() = 0;
    // After the program ended (or a fault ended it): the last sound, then
    // the files, each closed in order.
    virtual void finish() = 0;
};

// The program's own arguments (without argv[0]), as a recording notes them.
std::vector<std::string> program_args(const std::vector<char*>& program);

// Runs `entry` under the host that `make` builds (which may throw HostExit)
// and returns the process's exit status. An option the host refuses ends
// the run before anything else, with status 2.
int run_under_host(const Options& options, const HostTraits& traits, const std::vector<char*>& program, Entry entry,
                   const std::function<std::unique_ptr<Host>()>& make);

}  // namespace host
