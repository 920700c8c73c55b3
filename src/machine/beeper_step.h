// The band-limited step the beeper renderer places at every speaker edge: the
// integral of a Kaiser-windowed sinc (pass band to 20 kHz, stop band from
// 24 kHz at 48 kHz: nothing above half the sample rate folds back), kept
// as the difference from an ideal step at each sub-sample phase.
#pragma once

#include <cstdint>
#include <vector>

namespace machine {

struct BeeperStep {
    // Samples the step spans; it is complete once kTaps samples have passed.
    static constexpr int kTaps = 96;

    // An edge at sample position m + phase/phases (0 <= phase < phases)
    // changes sample m + 1 + j (j < kTaps) by residual(phase)[j] on top of
    // the full step, which applies from sample m + 1 on. So the output lags
    // the edges by kTaps/2 samples, and a sample depends only on the edges
    // before its own position.
    explicit BeeperStep(std::uint32_t phases);

    std::uint32_t phases() const { return phases_; }
    const float* residual(std::uint32_t phase) const { return &table_[phase * kTaps]; }

private:
    std::uint32_t phases_;
    std::vector<float> table_;
};

}  // namespace machine
