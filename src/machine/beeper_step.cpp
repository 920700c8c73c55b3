#include "machine/beeper_step.h"

#include <cmath>
#include <numbers>

namespace machine {
namespace {

// Cut-off at 22 kHz (in cycles per sample at 48 kHz), and a Kaiser window
// for about 120 dB of stop-band attenuation over the 96 taps, with the
// transition band between 20 kHz and 24 kHz.
constexpr double kCutoff = 22.0 / 48.0;
constexpr double kBeta = 12.5;

double bessel_i0(double x) {
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 200 && term > sum * 1e-17; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// The impulse at u samples from the step's centre.
double impulse(double u) {
    constexpr double half = BeeperStep::kTaps / 2.0;
    const double r = u / half;
    if (r <= -1.0 || r >= 1.0) return 0.0;
    const double x = 2.0 * kCutoff * u;
    const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    return sinc * bessel_i0(kBeta * std::sqrt(1.0 - r * r));
}

}  // namespace

BeeperStep::BeeperStep(std::uint32_t phases) : phases_(phases) {
    // The step's value at every 1/phases of a sample across its span, by
    // Simpson's rule on each grid cell.
    constexpr int kSub = 8;
    const std::size_t cells = static_cast<std::size_t>(kTaps) * phases;
    const double h = 1.0 / phases;
    const double start = -kTaps / 2.0;
    std::vector<double> step(cells + 1);
    double sum = 0.0;
    step[0] = 0.0;
    for (std::size_t c = 0; c < cells; ++c) {
        const double a = start + c * h;
        const double dx = h / kSub;
        double cell = impulse(a) + impulse(a + h);
        for (int s = 1; s < kSub; ++s) cell += (s % 2 ? 4.0 : 2.0) * impulse(a + s * dx);
        sum += cell * dx / 3.0;
        step[c + 1] = sum;
    }
    // Sample m + 1 + j sits (j + 1) - phase/phases samples after the edge,
    // at grid point (j + 1) * phases - phase of the span.
    table_.resize(cells);
    for (std::uint32_t phase = 0; phase < phases; ++phase) {
        for (int j = 0; j < kTaps; ++j) {
            const std::size_t point = static_cast<std::size_t>(j + 1) * phases - phase;
            table_[phase * kTaps + j] = static_cast<float>(step[point] / sum - 1.0);
        }
    }
}

}  // namespace machine
