// The files the host options name (--wav, --beeper-log, --record-input,
// --timing-log), alike in every host: all opened before anything runs, so a
// name that cannot be written stops the run at once, and closed in order at
// its end. The beeper's changes go to the log and its sound to the WAV file
// as the host drains them (through its SoundOut).
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/common/input_recorder.h"
#include "host/common/options.h"
#include "host/common/output_file.h"
#include "host/common/script.h"
#include "host/common/sound_out.h"
#include "machine/clock.h"
#include "media/wav_file.h"

namespace host {

class OutputFiles {
public:
    // `sound_card`: the host plays the sound too, so it is rendered even
    // without a WAV file; `threads`: the host may start a thread (the
    // renderer is then built beside the start-up).
    OutputFiles(const Options& options, bool sound_card, bool threads = true);
    ~OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    // Opens every file the options name; throws HostExit (status 2) naming
    // the first that cannot be written.
    void open(const std::vector<std::string>& program_args);

    // Takes the beeper's changes: each to the log, and the sound up to
    // `until` to the WAV file. Returns the samples made (empty when neither
    // a sound card nor a WAV file wants them, or when the host's sound card
    // does not `listen` yet and no WAV file is written).
    const std::vector<float>& sound_until(machine::Clocks until, bool listening = true);
    std::uint32_t timer_hz() const { return sound_.timer_hz(); }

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
    bool sound_card_;
    bool threads_;
    SoundOut sound_;
    media::WavFile wav_;
    bool wav_full_said_ = false;
    OutputStream beeper_log_;
    OutputStream input_script_;
    std::unique_ptr<InputRecorder> recorder_;
    std::FILE* timing_ = nullptr;
};

}  // namespace host
