// A 16-bit mono PCM WAV file, written as the samples come. The header is
// fixed at the end; into what cannot seek (a pipe, a FIFO) it is a
// streaming header whose sizes say "to the end". A WAV holds at most 4 GB
// (its sizes are 32-bit): a longer run ends the file there, with a right
// header, and the samples after it are left out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace media {

// The most data bytes a WAV's 32-bit sizes can tell (whole frames).
constexpr std::uint64_t kWavMaxDataBytes = (0xFFFFFFFFull - 36) & ~std::uint64_t(1);

class WavFile {
public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    bool open(const std::string& path, std::uint32_t sample_rate);
    // Writes to `fd`, which it takes (closed on failure too).
    bool open_fd(int fd, std::uint32_t sample_rate, std::uint64_t max_data_bytes = kWavMaxDataBytes);
    // Samples in [-1, 1], clipped. Past the limit they are dropped (full()).
    bool write(const float* samples, std::size_t count);
    // Fixes the header's sizes and closes; false if any write failed.
    bool close();
    bool is_open() const { return file_ != nullptr; }
    // The file reached its limit; the samples after it were left out.
    bool full() const { return full_; }
    // Why the first write failed: its errno (0: none did).
    int error() const { return error_; }

private:
    void failed();

    std::FILE* file_ = nullptr;
    std::uint32_t sample_rate_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t max_frames_ = 0;
    bool streaming_ = false;
    bool full_ = false;
    int error_ = 0;
};

}  // namespace media
