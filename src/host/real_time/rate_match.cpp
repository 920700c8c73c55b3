#include "host/real_time/rate_match.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// The depth is smoothed over about a second of retraces; the ratio moves by
// 1 % per full target of error, and a slow integral takes up a steady
// difference of the clocks, so the depth settles at its target in some
// seconds without swinging, and the ratio stays within a tenth of a percent
// of its mean (the card's uneven pulls are smoothed out).
constexpr double kSmoothing = 1.0 / 56.0;
constexpr double kGain = 0.01;
constexpr double kIntegralGain = 0.00005;

}  // namespace

void RateMatcher::observe(std::size_t depth, std::size_t target, std::size_t scale, bool learn) {
    if (average_ < 0) average_ = static_cast<double>(depth);
    else average_ += (static_cast<double>(depth) - average_) * kSmoothing;
    const double error = (static_cast<double>(target) - average_) / static_cast<double>(scale);
    if (learn) integral_ = std::clamp(integral_ + kIntegralGain * error, -kMaxRateChange, kMaxRateChange);
    ratio_ = 1.0 + std::clamp(kGain * error + integral_, -kMaxRateChange, kMaxRateChange);
}

void RateMatcher::process(const float* in, std::size_t count, std::vector<float>& out) {
    if (count == 0) return;
    const double step = 1.0 / ratio_;
    const double end = static_cast<double>(count) - 1.0;
    double t = position_;
    for (; t < end; t += step) {
        const double base = std::floor(t);
        const auto i = static_cast<long long>(base);
        const float a = i < 0 ? last_ : in[i];
        const float b = in[i + 1];
        out.push_back(a + (b - a) * static_cast<float>(t - base));
    }
    position_ = t - static_cast<double>(count);
    last_ = in[count - 1];
}

}  // namespace host
