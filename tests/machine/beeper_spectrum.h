// Spectrum measurements on rendered beeper PCM, for the renderer's tests.
#pragma once

#include <cstddef>
#include <vector>

namespace beeper_test {

// A Kaiser-windowed (beta 20) FFT of pcm[start, start + size), size a power of two.
class Spectrum {
public:
    Spectrum(const std::vector<float>& pcm, std::size_t start, std::size_t size, double sample_rate);

    double bin_hz() const { return bin_hz_; }
    // Amplitude of a sine at the bin's frequency (1.0 is full scale).
    double amplitude(std::size_t bin) const;
    double power(std::size_t bin) const { return power_[bin]; }
    std::size_t bin_of(double hz) const;

    // The loudest component between lo and hi Hz, in dBFS.
    double peak_dbfs(double lo_hz, double hi_hz) const;
    // Frequency of the loudest component between lo and hi Hz, interpolated.
    double peak_hz(double lo_hz, double hi_hz) const;
    // Power between lo and hi Hz away from every harmonic of f0, relative to f0's, in dB.
    double non_harmonic_dbc(double f0_hz, double lo_hz, double hi_hz) const;

private:
    std::vector<double> power_;  // |X|^2 of the positive frequencies
    double window_sum_ = 0.0;
    double bin_hz_ = 0.0;
};

double to_db(double amplitude);

}  // namespace beeper_test
