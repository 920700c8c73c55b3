// Keeps the sound queue at its depth when the sound card's clock and the
// wall clock that paces the game differ a little (they always do, by some
// hundredths of a percent): the sound is resampled by a ratio within
// +-0.5 % that follows the queue's depth slowly, too slowly to be heard as
// a wobble. No SDL here.
#pragma once

#include <cstddef>
#include <vector>

namespace host {

constexpr double kMaxRateChange = 0.005;

class RateMatcher {
public:
    // The queue's depth just before a chunk is added, and the depth wanted.
    void observe(std::size_t depth, std::size_t target) { observe(depth, target, target); }
    // The same for any measure of the depth, its error taken as a share of
    // `scale` samples (the rate moves by 1 % per `scale` of error). Without
    // `learn`, the clocks' difference is not learnt from this look: the
    // depth was lately set by other means (a cut, a cushion), which says
    // nothing of the clocks.
    void observe(std::size_t depth, std::size_t target, std::size_t scale, bool learn = true);
    // The queue was set to its depth by other means: forget the history.
    void depth_reset() { average_ = -1.0; }
    // Output samples per input sample.
    double ratio() const { return ratio_; }
    // Appends `in` resampled at the current ratio (linear interpolation,
    // continuous across chunks; at ratio 1 the samples pass unchanged).
    void process(const float* in, std::size_t count, std::vector<float>& out);

private:
    double ratio_ = 1.0;
    double average_ = -1.0;  // smoothed depth, <0 before the first
    double integral_ = 0.0;  // the clocks' steady difference, as learnt
    double position_ = 0.0;  // of the next output, in input samples from this chunk's start
    float last_ = 0.0f;      // the previous chunk's last sample (at position -1)
};

}  // namespace host
