// The headless host: virtual time jumps from event to event, input comes
// from a script, the screen goes to PNG and text dumps, the sound to a WAV
// file and a beeper log.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/common/attempt_watch.h"
#include "host/common/output_file.h"
#include "host/common/output_files.h"
#include "host/common/pending_input.h"
#include "host/common/quit.h"
#include "host/common/run.h"
#include "host/common/script.h"
#include "host/common/text_dump.h"
#include "host/desktop/screenshot.h"
#include "host/host.h"
#include "machine/video.h"
#include "shell/entry.h"
#include "text/quote.h"

namespace host {
namespace {

// Retraces a wait-text may wait.
constexpr std::uint64_t kWaitTextLimit = 4'000;

constexpr HostTraits kTraits{.name = "the headless host"};

class HeadlessHost final : public Host {
public:
    HeadlessHost(const Options& options, const std::vector<char*>& program, Script script, AttemptWatch* watch)
        : script_(std::move(script)),
          outputs_(options.output_dir.empty() ? script_.folder : options.output_dir),
          program_args_(program_args(program)),
          files_(options, false),
          watch_(watch) {
        if (options.skip_opening) input_.shift_hold_until(kSkipOpeningRetraces);
    }

    void open_outputs() override { files_.open(program_args_); }

    void before_retrace(machine::Clocks) override {
        files_.sound_until(machine::now());
        ++retrace_;  // the number of the retrace about to come
        run_script();
        if (watch_) watch_->look();
        input_.deliver(retrace_, quit_.asked(), files_.recorder());
        quit_.before_retrace();
        // The quit request let go of the buttons: a script's later press or
        // release starts from none held.
        if (quit_.asked()) input_.buttons_release();
    }

    void wait_until(machine::Clocks) override {}

    void finish() override {
        if (watch_) watch_->look();
        files_.sound_until(machine::now() + machine::retrace_period());
        files_.close(machine::retraces());
    }

private:
    [[noreturn]] void fault(const ScriptLine& line, const std::string& what) {
        throw HostExit(2, message_quote(script_.path) + ":" + std::to_string(line.line) + ": " + what);
    }

    // The output the line names, inside the outputs' folder.
    int output_open(const ScriptLine& line) {
        std::string why;
        const int fd = output_open_within(outputs_, line.text, why);
        if (fd < 0) fault(line, "cannot write " + script_quote(line.text) + " (" + why + ")");
        return fd;
    }

    void write_file(const ScriptLine& line, const std::string& content) {
        OutputStream out;
        out.adopt(output_open(line));
        out << content;
        std::string why;
        if (!out.close(why)) fault(line, "cannot write " + script_quote(line.text) + " (" + why + ")");
    }

    // Runs commands until one makes time pass, or the script ends. What
    // they give the machine waits in `input_` for the next retrace.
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
                        fault(line, "'" + script_quote(line.text) + "' did not appear within " +
                                        std::to_string(kWaitTextLimit) + " retraces");
                    return;
                }
                waiting_ = false;
                break;
            case Command::kMove:
            case Command::kPath:
            case Command::kPress:
            case Command::kRelease:
            case Command::kKey:
            case Command::kShift:
                if (!script_line_input(line, path_at_, input_)) return;
                break;
            case Command::kScreenshot: {
                std::FILE* file = output_stdio(output_open(line));
                std::string error;
                bool written = file && screenshot_write(file, &error);
                if (file && std::fclose(file) != 0) written = false;
                if (!written)
                    fault(line,
                          "cannot write " + script_quote(line.text) + (error.empty() ? "" : " (" + error + ")"));
                input_.capture({line.command, line.text});
                break;
            }
            case Command::kText:
                write_file(line, text_screen_dump());
                input_.capture({line.command, line.text});
                break;
            case Command::kAttrs:
                write_file(line, text_attrs_dump());
                input_.capture({line.command, line.text});
                break;
            case Command::kQuit: quit_.ask(); break;
            }
            ++pc_;
        }
        quit_.ask();
    }

    Script script_;
    std::string outputs_;  // the folder the script's outputs go into
    std::vector<std::string> program_args_;
    std::size_t pc_ = 0;
    std::size_t path_at_ = 0;  // the next item of the path line at pc_
    bool waiting_ = false;
    std::uint64_t retrace_ = 0;
    std::uint64_t resume_at_ = 0;
    QuitRequest quit_;
    PendingInput input_{PendingInput::Mode::kLevels};
    OutputFiles files_;
    AttemptWatch* watch_;  // for a replay that checks a run
};

}  // namespace

int run_headless(const Options& options, std::vector<char*>& program) {
    return run_under_host(options, kTraits, program, quindel_main, [&]() -> std::unique_ptr<Host> {
        Script script;
        std::string error;
        if (!options.script.empty() && !script_load(options.script, script, error)) throw HostExit(2, error);
        return std::make_unique<HeadlessHost>(options, program, std::move(script), nullptr);
    });
}

int run_headless_script(const Options& options, std::vector<char*>& program, const Script& script,
                        AttemptWatch& watch) {
    return run_under_host(options, kTraits, program, quindel_main, [&]() -> std::unique_ptr<Host> {
        return std::make_unique<HeadlessHost>(options, program, script, &watch);
    });
}

}  // namespace host
