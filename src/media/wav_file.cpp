#include "media/wav_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace media {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF sizes are 32-bit: no more samples than fit in them.
constexpr std::uint64_t kMaxFrames = (std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) / 2;

void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* p, std::uint32_t v) {
    put16(p, static_cast<std::uint16_t>(v));
    put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

std::array<unsigned char, kHeaderBytes> header(std::uint32_t sample_rate, std::uint64_t frames) {
    const auto data_bytes = static_cast<std::uint32_t>(frames * 2);
    std::array<unsigned char, kHeaderBytes> h{};
    unsigned char* p = h.data();
    std::copy_n("RIFF", 4, p);
    put32(p + 4, 36 + data_bytes);
    std::copy_n("WAVEfmt ", 8, p + 8);
    put32(p + 16, 16);               // fmt chunk size
    put16(p + 20, 1);                // PCM
    put16(p + 22, 1);                // mono
    put32(p + 24, sample_rate);
    put32(p + 28, sample_rate * 2);  // bytes per second
    put16(p + 32, 2);                // bytes per frame
    put16(p + 34, 16);               // bits per sample
    std::copy_n("data", 4, p + 36);
    put32(p + 40, data_bytes);
    return h;
}

}  // namespace

WavFile::~WavFile() {
    if (file_) close();
}

bool WavFile::open(const std::string& path, std::uint32_t sample_rate) {
    if (file_) close();
    failed_ = false;
    frames_ = 0;
    sample_rate_ = sample_rate;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    const auto h = header(sample_rate_, 0);
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
    return !failed_;
}

bool WavFile::write(const float* samples, std::size_t count) {
    if (!file_ || failed_) return false;
    if (count > kMaxFrames - frames_) {
        failed_ = true;
        return false;
    }
    unsigned char buffer[4096];
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min(count - done, sizeof buffer / 2);
        for (std::size_t i = 0; i < n; ++i) {
            float v = samples[done + i];
            if (!(v >= -1.0f)) v = -1.0f;  // NaN too
            if (v > 1.0f) v = 1.0f;
            const long pcm = std::lround(v * 32767.0f);
            put16(buffer + 2 * i, static_cast<std::uint16_t>(static_cast<std::int16_t>(pcm)));
        }
        if (std::fwrite(buffer, 2, n, file_) != n) {
            failed_ = true;
            return false;
        }
        done += n;
    }
    frames_ += count;
    return true;
}

bool WavFile::close() {
    if (!file_) return !failed_;
    if (!failed_) {
        const auto h = header(sample_rate_, frames_);
        if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size() ||
            std::fflush(file_) != 0)
            failed_ = true;
    }
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace media
