#include "host/common/output_files.h"

#include "host/common/run.h"
#include "records/record_file.h"
#include "shell/command_line.h"

namespace host {

namespace {

// What a replay of this session needs besides its input.
RunSetup run_setup_for(const std::vector<std::string>& program_args, machine::TimerClock clock) {
    std::vector<std::string> args = program_args;
    std::vector<char*> argv{const_cast<char*>("quindel")};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    RunSetup setup;
    setup.program = run_program_name();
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

void OutputFiles::open(const std::vector<std::string>& program_args) {
    if (!options_.wav.empty() && !wav_.open(options_.wav, machine::kSampleRate))
        throw HostExit(2, options_.wav + ": cannot write the WAV file");
    if (!options_.beeper_log.empty()) {
        beeper_log_.open(options_.beeper_log, std::ios::binary | std::ios::trunc);
        if (!beeper_log_) throw HostExit(2, options_.beeper_log + ": cannot write the beeper log");
    }
    if (!options_.record_input.empty()) {
        input_script_.open(options_.record_input, std::ios::binary | std::ios::trunc);
        if (!input_script_) throw HostExit(2, options_.record_input + ": cannot write the input record");
    }
    recorder_ = std::make_unique<InputRecorder>(run_setup_for(program_args, options_.timer_clock),
                                                input_script_.is_open() ? &input_script_ : nullptr,
                                                !records_replaying());
    if (!options_.timing_log.empty()) {
        timing_ = std::fopen(options_.timing_log.c_str(), "w");
        if (!timing_) throw HostExit(2, options_.timing_log + ": cannot write the timing log");
    }
    if (sound_card_ || wav_.is_open()) sound_.render_start(threads_);
}

const std::vector<float>& OutputFiles::sound_until(machine::Clocks until, bool listening) {
    const std::vector<float>& samples =
        sound_.drain(until, beeper_log_.is_open() ? &beeper_log_ : nullptr, listening || wav_.is_open());
    if (wav_.is_open()) {
        const std::vector<float>& at_volume = sound_.at_gain(wav_gain(options_));
        wav_.write(at_volume.data(), at_volume.size());
    }
    return samples;
}

void OutputFiles::close(std::uint64_t last) {
    std::string fault;
    const auto failed = [&](const std::string& what) {
        if (fault.empty()) fault = what;
    };
    if (recorder_) {
        recorder_->finish(last);
        recorder_.reset();
    }
    if (input_script_.is_open()) {
        input_script_.close();
        if (!input_script_) failed(options_.record_input + ": cannot write the input record");
    }
    if (wav_.is_open() && !wav_.close()) failed(options_.wav + ": cannot write the WAV file");
    if (beeper_log_.is_open()) {
        beeper_log_.close();
        if (!beeper_log_) failed(options_.beeper_log + ": cannot write the beeper log");
    }
    if (timing_) {
        const bool ok = std::fclose(timing_) == 0;
        timing_ = nullptr;
        if (!ok) failed(options_.timing_log + ": cannot write the timing log");
    }
    if (!fault.empty()) throw HostExit(2, fault);
}

}  // namespace host
