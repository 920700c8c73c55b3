/*
 * Turns the beeper's pending changes into samples. drain refills samples_ through events_ and
 * returns a reference whose contents last until the next drain; at_gain scales a copy of that
 * batch, so it is called after drain.
 */
#include "host/common/sound_out.h"

#include "host/common/beeper_log.h"
#include "host/common/volume.h"

namespace host {

void SoundOut::render_start(bool beside) {
    if (rendering()) return;
    if (!beside) {
        renderer_ = std::make_unique<machine::BeeperRenderer>(timer_hz_);
        return;
    }
    const std::uint32_t hz = timer_hz_;
    // hz is captured by value, so the building thread never touches this object.
    renderer_coming_ = std::async(std::launch::async,
                                  [hz] { return std::make_unique<machine::BeeperRenderer>(hz); });
}

const std::vector<float>& SoundOut::drain(machine::Clocks until, std::ostream* log, bool listening) {
    // get() waits for the build to finish and leaves the future invalid, so later drains skip
    // this.
    if (renderer_coming_.valid()) renderer_ = renderer_coming_.get();
    events_.clear();
    machine::beeper_drain(events_);
    samples_.clear();
    const bool render = renderer_ && listening;
    for (const auto& e : events_) {
        if (log) beeper_log_line(*log, e);
        if (render) renderer_->push(e);
    }
    if (render) renderer_->render(until, samples_);
    return samples_;
}

const std::vector<float>& SoundOut::at_gain(float gain) {
    if (gain == 1.0f) return samples_;
    at_gain_ = samples_;
    volume_apply(at_gain_, gain);
    return at_gain_;
}

float wav_gain(const Options& options) {
    return options.volume < 0 || options.volume_from_settings ? 1.0f : volume_gain(options.volume);
}

}  // namespace host
