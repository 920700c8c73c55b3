/*
 * Holds the output files of one run from opening to closing: sound, beeper log, input record and
 * timing log. open() creates those the options name and sets up the input recorder, sound_until()
 * is called with later and later times to pass sound to the WAV file and the beeper log, and
 * close() finishes them and reports a failure. Failures to open or close leave as a HostExit that
 * names the file.
 */
#include "host/common/output_files.h"

#include <cerrno>
#include <cstring>

#include "host/common/output_file.h"
#include "host/common/run.h"
#include "records/record_file.h"
#include "records/record_place.h"
#include "shell/command_line.h"
#include "text/quote.h"

namespace host {

namespace {

// What a replay of this session needs besides its input.
RunSetup run_setup_for(const std::vector<std::string>& program_args, machine::TimerClock clock) {
    // A copy, since argv needs writable char pointers. They point into these strings, which must
    // not change or move before command_line_read is done.
    std::vector<std::string> args = program_args;
    std::vector<char*> argv{const_cast<char*>("quindel")};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    RunSetup setup;
    setup.program = run_program_name();
    // The count leaves out the closing null: for the one argument 3, argv holds quindel, 3 and the
    // null, and 2 is passed.
    setup.sensitivity = command_line_read(int(argv.size() - 1), argv.data()).mouse_sensitivity;
    setup.timer_clock = clock;
    return setup;
}

}  // namespace

OutputFiles::OutputFiles(const Options& options, bool sound_card, bool threads)
    : options_(options), sound_card_(sound_card), threads_(threads), sound_(options.timer_clock) {}

OutputFiles::~OutputFiles() {
    if (timing_) std::fclose(timing_);
}

namespace {

std::string cannot(const std::string& path, const char* what, const std::string& why) {
    return message_quote(path) + ": cannot write the " + what + " (" + why + ")";
}

// Opened as output_open allows; throws HostExit naming the file.
int opened(const std::string& path, const char* what) {
    std::string why;
    const int fd = output_open(path, why);
    if (fd < 0) throw HostExit(2, cannot(path, what, why));
    return fd;
}

}  // namespace

// The input script is opened before the recorder is made, because whether it is open decides what
// the recorder gets and whether other copies' records are taken in. A throw part way leaves the
// files opened before it already created or emptied.
void OutputFiles::open(const std::vector<std::string>& program_args) {
    if (!options_.wav.empty() && !wav_.open_fd(opened(options_.wav, "WAV file"), machine::kSampleRate))
        throw HostExit(2, cannot(options_.wav, "WAV file", std::strerror(wav_.error())));
    if (!options_.beeper_log.empty()) beeper_log_.adopt(opened(options_.beeper_log, "beeper log"));
    if (!options_.record_input.empty()) {
        input_script_.adopt(opened(options_.record_input, "input record"));
    }
    // A recorded session replays from the records it started with: it
    // takes in no other copy's records on the way.
    records_place_take_others(!input_script_.is_open());
    // The recorder is made even without --record-input; it then gets a null stream.
    recorder_ = std::make_unique<InputRecorder>(run_setup_for(program_args, options_.timer_clock),
                                                input_script_.is_open() ? &input_script_ : nullptr,
                                                !records_replaying());
    if (!options_.timing_log.empty()) {
        timing_ = output_stdio(opened(options_.timing_log, "timing log"));
        if (!timing_) throw HostExit(2, cannot(options_.timing_log, "timing log", std::strerror(errno)));
    }
    if (sound_card_ || wav_.is_open()) sound_.render_start(threads_);
}

// The beeper log gets its changes whether or not anyone listens. The WAV file's gain goes into the
// samples written there, while the caller is handed what drain returned.
const std::vector<float>& OutputFiles::sound_until(machine::Clocks until, bool listening) {
    const std::vector<float>& samples = sound_.drain(until, beeper_log_.is_open() ? &beeper_log_ : nullptr,
                                                     listening || wav_.is_open());
    if (wav_.is_open()) {
        const std::vector<float>& at_volume = sound_.at_gain(wav_gain(options_));
        wav_.write(at_volume.data(), at_volume.size());
        // Said once, though this is reached again with each later batch of sound.
        if (wav_.full() && !wav_full_said_) {
            wav_full_said_ = true;
            std::fprintf(stderr,
                         "quindel: %s: the WAV file is full (4 GB, what a WAV can hold); "
                         "the sound after this is not in it\n",
                         message_quote(options_.wav).c_str());
        }
    }
    return samples;
}

void OutputFiles::close(std::uint64_t last) {
    std::string fault;
    // Keeps the first failure only and lets the remaining files be closed before anything is
    // thrown.
    const auto failed = [&](const std::string& what) {
        if (fault.empty()) fault = what;
    };
    std::string why;
    // The recorder holds a pointer to input_script_, so it must finish and go before that stream
    // is closed.
    if (recorder_) {
        recorder_->finish(last);
        recorder_.reset();
    }
    if (input_script_.is_open() && !input_script_.close(why))
        failed(cannot(options_.record_input, "input record", why));
    if (wav_.is_open() && !wav_.close()) failed(cannot(options_.wav, "WAV file", std::strerror(wav_.error())));
    if (beeper_log_.is_open() && !beeper_log_.close(why)) failed(cannot(options_.beeper_log, "beeper log", why));
    if (timing_) {
        // Cleared so that an old errno is not blamed: ferror reports an earlier failed write
        // without setting one, and EIO is named then.
        errno = 0;
        const bool ok = std::ferror(timing_) == 0 && std::fclose(timing_) == 0;
        const int error = errno;
        timing_ = nullptr;
        if (!ok) failed(cannot(options_.timing_log, "timing log", std::strerror(error ? error : EIO)));
    }
    if (!fault.empty()) throw HostExit(2, fault);
}

}  // namespace host
