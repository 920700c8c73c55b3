// A 16-bit mono PCM WAV file, written as the samples come.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace media {

class WavFile {
public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    bool open(const std::string& path, std::uint32_t sample_rate);
    // Samples in [-1, 1], clipped.
    bool write(const float* samples, std::size_t count);
    // Fixes the header's sizes and closes; false if any write failed.
    bool close();
    bool is_open() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::uint32_t sample_rate_ = 0;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace media
