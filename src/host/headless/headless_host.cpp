// The headless host: virtual time jumps from event to event, input comes
// from a script, the screen goes to PNG and text dumps, the sound to a WAV
// file and a beeper log.
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "host/common/beeper_log.h"
#include "host/common/quit_signals.h"
#include "host/common/text_dump.h"
#include "host/headless/script.h"
#include "host/host.h"
#include "machine/beeper.h"
#include "machine/beeper_render.h"
#include "machine/input.h"
#include "machine/video.h"
#include "media/png_file.h"
#include "media/wav_file.h"
#include "shell/entry.h"

namespace host {
namespace {

// Retraces that a program asked to end may take before it counts as hung.
constexpr std::uint64_t kQuitGrace = 36'000;
// Retraces a wait-text may wait.
constexpr std::uint64_t kWaitTextLimit = 4'000;

struct HostFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class HeadlessHost final : public machine::Driver {
public:
    HeadlessHost(const Options& options, Script script)
        : script_(std::move(script)), renderer_(machine::timer_clock_hz_for(options.timer_clock)) {}

    bool open_outputs(const Options& options, std::string& error) {
        if (!options.wav.empty() && !wav_.open(options.wav, machine::kSampleRate)) {
            error = options.wav + ": cannot write the WAV file";
            return false;
        }
        if (!options.beeper_log.empty()) {
            log_.open(options.beeper_log, std::ios::binary | std::ios::trunc);
            if (!log_) {
                error = options.beeper_log + ": cannot write the beeper log";
                return false;
            }
        }
        return true;
    }

    void before_retrace(machine::Clocks) override {
        drain_sound(machine::now());
        ++retrace_;  // the number of the retrace about to come
        run_script();
        if (quit_signal_received()) quit_ = true;
        if (quit_) {
            // Whoever closes the game has let go of the mouse and SHIFT: a
            // held button would keep the game in its wait for the release.
            machine::mouse_buttons_set(0);
            machine::shift_set(false);
            if (++quit_retraces_ > kQuitGrace)
                throw HostFault("the program did not end within " + std::to_string(kQuitGrace) +
                                " retraces of being asked to");
            if (machine::key_input_idle()) machine::key_type(machine::kKeyEsc);
        }
    }

    void wait_until(machine::Clocks) override {}

    // Flushes the sound at the end of the run; false if a file failed.
    bool finish(std::string& error) {
        drain_sound(machine::now() + machine::retrace_period());
        bool ok = true;
        if (wav_.is_open() && !wav_.close()) {
            error = "cannot write the WAV file";
            ok = false;
        }
        if (log_.is_open()) {
            log_.close();
            if (!log_) {
                error = "cannot write the beeper log";
                ok = false;
            }
        }
        return ok;
    }

private:
    void drain_sound(machine::Clocks until) {
        events_.clear();
        machine::beeper_drain(events_);
        for (const auto& e : events_) {
            if (log_.is_open()) beeper_log_line(log_, e);
            if (wav_.is_open()) renderer_.push(e);
        }
        if (wav_.is_open()) {
            samples_.clear();
            renderer_.render(until, samples_);
            wav_.write(samples_.data(), samples_.size());
        }
    }

    [[noreturn]] void fault(const ScriptLine& line, const std::string& what) {
        throw HostFault(script_.path + ":" + std::to_string(line.line) + ": " + what);
    }

    std::string file_in_script_folder(const std::string& name) const {
        if (!name.empty() && name[0] == '/') return name;
        return script_.folder + "/" + name;
    }

    void write_file(const ScriptLine& line, const std::string& content) {
        const std::string path = file_in_script_folder(line.text);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!out) fault(line, "cannot write " + path);
    }

    // Runs commands until one makes time pass, or the script ends.
    void run_script() {
        while (pc_ < script_.lines.size()) {
            const ScriptLine& line = script_.lines[pc_];
            switch (line.command) {
            case Command::kWait:
                if (!waiting_) {
                    waiting_ = true;
                    resume_at_ = retrace_ + line.number;
                }
                if (retrace_ < resume_at_) return;
                waiting_ = false;
                break;
            case Command::kWaitText:
                if (!waiting_) {
                    waiting_ = true;
                    resume_at_ = retrace_ + kWaitTextLimit;
                }
                if (!text_screen_contains(line.text)) {
                    if (retrace_ >= resume_at_)
                        fault(line, "'" + line.text + "' did not appear within " +
                                        std::to_string(kWaitTextLimit) + " retraces");
                    return;
                }
                waiting_ = false;
                break;
            case Command::kMove:
                machine::mouse_motion_add(static_cast<int>(line.number), static_cast<int>(line.number2));
                break;
            case Command::kPress:
                machine::mouse_buttons_set(machine::mouse_buttons_pending() | line.number);
                break;
            case Command::kRelease:
                machine::mouse_buttons_set(machine::mouse_buttons_pending() & ~line.number);
                break;
            case Command::kKey: machine::key_type(static_cast<std::uint16_t>(line.number)); break;
            case Command::kShift: machine::shift_set(line.number != 0); break;
            case Command::kScreenshot: {
                std::vector<std::uint32_t> rgb(machine::kScreenWidth * machine::kScreenHeight);
                machine::compose(rgb.data());
                const std::string path = file_in_script_folder(line.text);
                std::string error;
                if (!media::png_write_rgb(path, rgb.data(), machine::kScreenWidth,
                                            machine::kScreenHeight, &error))
                    fault(line, "cannot write " + path);
                break;
            }
            case Command::kText: write_file(line, text_screen_dump()); break;
            case Command::kAttrs: write_file(line, text_attrs_dump()); break;
            case Command::kQuit: quit_ = true; break;
            }
            ++pc_;
        }
        quit_ = true;
    }

    Script script_;
    std::size_t pc_ = 0;
    bool waiting_ = false;
    std::uint64_t retrace_ = 0;
    std::uint64_t resume_at_ = 0;
    bool quit_ = false;
    std::uint64_t quit_retraces_ = 0;

    machine::BeeperRenderer renderer_;
    media::WavFile wav_;
    std::ofstream log_;
    std::vector<machine::BeeperEvent> events_;
    std::vector<float> samples_;
};

}  // namespace

int run_headless(const Options& options, std::vector<char*>& program) {
    Script script;
    std::string error;
    if (!options.script.empty() && !script_load(options.script, script, error)) {
        std::fprintf(stderr, "quindel: %s\n", error.c_str());
        return 2;
    }
    HeadlessHost host(options, std::move(script));
    if (!host.open_outputs(options, error)) {
        std::fprintf(stderr, "quindel: %s\n", error.c_str());
        return 2;
    }
    machine::boot(options.timer_clock, &host);
    quit_signals_install();

    int status = 0;
    try {
        std::vector<char*> args = program;
        args.push_back(nullptr);
        status = quindel_main(static_cast<int>(program.size()), args.data());
    } catch (const HostFault& f) {
        std::fflush(stdout);
        std::fprintf(stderr, "quindel: %s\n", f.what());
        status = 2;
    }
    if (!host.finish(error)) {
        std::fprintf(stderr, "quindel: %s\n", error.c_str());
        if (status == 0) status = 2;
    }
    return status;
}

}  // namespace host
