// The beeper's sound on its way out of the machine, alike in every host:
// its changes drained before each retrace (each to the beeper log, when one
// is kept), rendered to 48 kHz samples while someone listens, and those
// samples at a volume. Where they go (a WAV file, a sound card, the page's
// worklet) is the host's.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <ostream>
#include <vector>

#include "host/common/options.h"
#include "machine/beeper.h"
#include "machine/beeper_render.h"
#include "machine/clock.h"

namespace host {

class SoundOut {
public:
    explicit SoundOut(machine::TimerClock clock) : timer_hz_(machine::timer_clock_hz_for(clock)) {}

    // From now on the sound is rendered (rendering costs: only when someone
    // listens). `beside`: the renderer's step table, which takes longer to
    // build than a window to open, is built on a thread of its own beside
    // the start-up and waited for when the first sound is made.
    void render_start(bool beside);
    bool rendering() const { return renderer_ || renderer_coming_.valid(); }

    // Takes the beeper's changes, each to `log` (if any), and, when
    // rendering and `listening`, the sound up to `until` (a change heard by
    // no one is left out). Returns the samples made, empty otherwise.
    const std::vector<float>& drain(machine::Clocks until, std::ostream* log, bool listening = true);
    // The samples drain made last, at `gain` (they themselves stay).
    const std::vector<float>& at_gain(float gain);

    std::uint32_t timer_hz() const { return timer_hz_; }

private:
    std::uint32_t timer_hz_;
    std::unique_ptr<machine::BeeperRenderer> renderer_;
    std::future<std::unique_ptr<machine::BeeperRenderer>> renderer_coming_;  // being built
    std::vector<machine::BeeperEvent> events_;
    std::vector<float> samples_;
    std::vector<float> at_gain_;
};

// The gain a WAV file is written at: the full level unless --volume asked
// for another, whatever a sound card plays at.
float wav_gain(const Options& options);

}  // namespace host
