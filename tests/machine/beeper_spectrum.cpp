/*
 * Turns a stretch of PCM into a power spectrum and answers level and pitch questions from it. The
 * constructor multiplies the span by a Kaiser window, transforms it in place and keeps the power
 * of the bins from 0 Hz to half the sample rate. It also sums the window, which amplitude() needs
 * to undo the window's gain. The queries only read these results, turning Hz into bins through
 * bin_of().
 */
#include "beeper_spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <stdexcept>

namespace beeper_test {
namespace {

// A larger beta lowers the leakage far from a tone but widens its main lobe. At 20 the lobe's
// first null lies about 6.4 bins from the centre, inside the 10 allowed below; raise one and the
// other may have to follow.
constexpr double kWindowBeta = 20.0;
// Bins either side of a component that its window main lobe covers.
constexpr long kLobeBins = 10;

// Sums the power series, each term made from the last by a factor of (x / 2k) squared. It stops
// once a term is too small to change the sum in double precision.
double bessel_i0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 500 && term > sum * 1e-17; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// Windows are computed once per size and kept. The returned reference stays good when other sizes
// are added, as a std::map does not move its elements.
const std::vector<double>& kaiser_window(std::size_t size) {
    static std::map<std::size_t, std::vector<double>> windows;
    std::vector<double>& w = windows[size];
    if (w.empty()) {
        w.resize(size);
        const double i0_beta = bessel_i0(kWindowBeta);
        for (std::size_t i = 0; i < size; ++i) {
            const double r = 2.0 * static_cast<double>(i) / static_cast<double>(size - 1) - 1.0;
            w[i] = bessel_i0(kWindowBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0_beta;
        }
    }
    return w;
}

// In-place radix-2 transform; the length must be a power of two, which the Spectrum constructor
// checks.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        // Adds one to j from the top bit down, so j is i with its bits reversed: for n = 8 it runs
        // 0, 4, 2, 6, 1, 5, 3, 7.
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo it.
        if (i < j) std::swap(a[i], a[j]);
    }
    std::vector<std::complex<double>> twiddle(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
        twiddle[k] = std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
    for (std::size_t len = 2; len <= n; len <<= 1) {
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> w = twiddle[k * (n / len)];
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

// The floor turns silence into -600 dB instead of minus infinity.
double to_db(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-30)); }

Spectrum::Spectrum(const std::vector<float>& pcm, std::size_t start, std::size_t size, double sample_rate) {
    if (size == 0 || (size & (size - 1)) != 0 || start + size > pcm.size())
        throw std::invalid_argument("bad spectrum span");
    const std::vector<double>& window = kaiser_window(size);
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < size; ++i) {
        window_sum_ += window[i];
        a[i] = pcm[start + i] * window[i];
    }
    fft(a);
    power_.resize(size / 2 + 1);
    for (std::size_t k = 0; k < power_.size(); ++k) power_[k] = std::norm(a[k]);
    bin_hz_ = sample_rate / static_cast<double>(size);
}

// A real sine splits its amplitude between a positive and a negative frequency, and only the
// positive half is kept, hence the 2.
double Spectrum::amplitude(std::size_t bin) const { return 2.0 * std::sqrt(power_[bin]) / window_sum_; }

std::size_t Spectrum::bin_of(double hz) const {
    const auto bin = static_cast<std::size_t>(std::lround(hz / bin_hz_));
    return std::min(bin, power_.size() - 1);
}

double Spectrum::peak_dbfs(double lo_hz, double hi_hz) const {
    double peak = 0.0;
    for (std::size_t k = bin_of(lo_hz); k <= bin_of(hi_hz); ++k) peak = std::max(peak, amplitude(k));
    return to_db(peak);
}

double Spectrum::peak_hz(double lo_hz, double hi_hz) const {
    std::size_t best = bin_of(lo_hz);
    for (std::size_t k = best; k <= bin_of(hi_hz); ++k)
        if (power_[k] > power_[best]) best = k;
    if (best == 0 || best + 1 >= power_.size()) return static_cast<double>(best) * bin_hz_;
    // The Kaiser main lobe is close to a Gaussian: a parabola through the
    // log power of the three top bins finds its centre.
    const double l = std::log(power_[best - 1]), c = std::log(power_[best]), r = std::log(power_[best + 1]);
    // The offset leans towards the higher neighbour: logs of 6, 10 and 8 give 0.5 * -2 / -6, about
    // 0.17 of a bin up.
    const double offset = 0.5 * (l - r) / (l - 2.0 * c + r);
    return (static_cast<double>(best) + offset) * bin_hz_;
}

double Spectrum::non_harmonic_dbc(double f0_hz, double lo_hz, double hi_hz) const {
    double fundamental = 0.0, other = 0.0;
    const long f0_bin = static_cast<long>(bin_of(f0_hz));
    for (std::size_t k = bin_of(lo_hz); k <= bin_of(hi_hz); ++k) {
        const double hz = static_cast<double>(k) * bin_hz_;
        // Below half of f0 the rounding gives 0; raising it to 1 makes sound near 0 Hz count as
        // other instead of as a harmonic.
        const double harmonic = std::max(1.0, std::round(hz / f0_hz));
        const bool near_harmonic = std::abs(hz - harmonic * f0_hz) <= kLobeBins * bin_hz_;
        if (std::abs(static_cast<long>(k) - f0_bin) <= kLobeBins) fundamental += power_[k];
        else if (!near_harmonic) other += power_[k];
    }
    return 10.0 * std::log10(std::max(other, 1e-300) / fundamental);
}

}  // namespace beeper_test
