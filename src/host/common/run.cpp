#include "host/common/run.h"

#include <cstdio>

#include "host/common/quit.h"
#include "records/record_file.h"

namespace host {
namespace {

void say(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "quindel: %s\n", message.c_str());
}

// The host as the machine sees it, with the records' save that waits for
// another copy's lock tried again after every retrace: the game keeps its
// frames and sound meanwhile.
class RetryingDriver final : public machine::Driver {
public:
    explicit RetryingDriver(Host& host) : host_(host) {}
    void before_retrace(machine::Clocks due) override { host_.before_retrace(due); }
    void wait_until(machine::Clocks due) override { host_.wait_until(due); }
    void after_retrace() override {
        host_.after_retrace();
        record_file_retry();
    }
    void display_changed(bool on) override { host_.display_changed(on); }

private:
    Host& host_;
};

// The end's wait for a save another copy holds up: a quit signal during it
// (the first, or one more than ended the game) ends it.
bool records_settled() {
    const int signals = quit_signals_received();
    return record_file_settle([signals] { return quit_signals_received() != signals; });
}

}  // namespace

std::string options_refused(const Options& options, const HostTraits& traits) {
    const std::string host = traits.name;
    if (!traits.window) {
        if (options.scale != 0 || options.scale_fit) return "--scale: " + host + " has no window";
        if (options.fullscreen) return "--fullscreen: " + host + " has no window";
        if (!options.screenshots.empty()) return "--screenshots: " + host + " has no window";
    }
    if (!traits.sound_card && options.mute) return "--mute: " + host + " plays no sound";
    if (!traits.timing_log && !options.timing_log.empty())
        return "--timing-log: " + host + " keeps no timing log (it does not run on the wall clock)";
    return "";
}

std::vector<std::string> program_args(const std::vector<char*>& program) {
    std::vector<std::string> args;
    for (std::size_t i = 1; i < program.size(); ++i) args.emplace_back(program[i]);
    return args;
}

int run_under_host(const Options& options, const HostTraits& traits, const std::vector<char*>& program, Entry entry,
                   const std::function<std::unique_ptr<Host>()>& make) {
    if (const std::string refused = options_refused(options, traits); !refused.empty()) {
        say(refused);
        return 2;
    }
    // From the first moment: a quit signal while the outputs open (a FIFO
    // that waits for its reader) is a quit request too.
    quit_signals_install();
    std::unique_ptr<Host> host;
    try {
        host = make();
        host->open_outputs();
    } catch (const HostExit& e) {
        say(e.what());
        quit_signals_restore();
        return e.status;
    }
    RetryingDriver driver(*host);
    machine::boot(options.timer_clock, &driver);

    int status = 0;
    try {
        std::vector<char*> argv = program;
        argv.push_back(nullptr);
        status = entry(static_cast<int>(program.size()), argv.data());
    } catch (const HostExit& e) {
        // The records of a run cut short are saved first (a save that
        // failed during the run gets its second try).
        record_file_write();
        say(e.what());
        status = e.status;
    }
    // A record not saved in the end is a failed run.
    if (!records_settled() && status == 0) status = 2;
    // What was written up to a fault is kept too.
    try {
        host->finish();
    } catch (const HostExit& e) {
        say(e.what());
        if (status == 0) status = e.status;
    }
    machine::boot(options.timer_clock, nullptr);
    quit_signals_restore();
    return status;
}

}  // namespace host
