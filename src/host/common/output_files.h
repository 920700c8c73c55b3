// The files the host options name (--wav, --beeper-log, --record-input,
// --timing-log), alike in every host: all opened before anything runs, so a
// name that cannot be written stops the run at once, and closed in order at
// its end. The beeper's changes go to the log and its sound to the WAV file
// as the host drains them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "host/common/input_recorder.h"
#include "host/common/script.h"
#include "host/common/options.h"
#include "machine/beeper.h"
#include "machine/beeper_render.h"
#include "machine/clock.h"
#include "media/wav_file.h"

namespace host {

class OutputFiles {
public:
    // `sound_card`: the host plays the sound too, so it is rendered even
    // without a WAV file.
    OutputFiles(const Options& options, bool sound_card);
    ~OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    // Opens every file the options name; throws HostExit (status 2) naming
    // the first that cannot be written.
    void open(const std::vector<std::string>& program_args);

    // Takes the beeper's changes: each to the log, and the sound up to
    // `until` to the WAV file. Returns the samples made (empty when neither
    // a sound card nor a WAV file wants them).
    const std::vector<float>& sound_until(machine::Clocks until);
    std::uint32_t timer_hz() const { return timer_hz_; }

    // The recording of the session (to the --record-input file, if any,
    // and the kept record run); there from open() to close().
    InputRecorder* recorder() { return recorder_.get(); }
    // The timing log, or null without --timing-log.
    std::FILE* timing_log() { return timing_; }

    // The run ended after retrace `last`: the recording, the WAV file, the
    // beeper log and the timing log are closed in that order. Throws
    // HostExit (status 2) naming the first that could not be written.
    void close(std::uint64_t last);

private:
    Options options_;
    std::uint32_t timer_hz_;
    bool sound_card_;
    std::unique_ptr<machine::BeeperRenderer> renderer_;
    std::future<std::unique_ptr<machine::BeeperRenderer>> renderer_coming_;  // being built
    media::WavFile wav_;
    std::ofstream beeper_log_;
    std::ofstream input_script_;
    std::unique_ptr<InputRecorder> recorder_;
    std::FILE* timing_ = nullptr;
    std::vector<machine::BeeperEvent> events_;
    std::vector<float> samples_;
    std::vector<float> for_wav_;  // the samples at the WAV file's volume
};

}  // namespace host
