/*
 * Writes float samples as 16-bit PCM behind a 44-byte header. open() and open_fd() put down a
 * provisional header, write() converts and counts frames, and close() goes back to store the final
 * sizes where the target can seek. The first error is kept until the next opening; it stops
 * further writes and makes close() return false.
 */
#include "media/wav_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

namespace media {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// A streaming header's sizes: readers take the data to the end of the file.
constexpr std::uint32_t kToTheEnd = 0xFFFFFFFF;

// Least significant byte first on any host: 0x1234 is stored as 0x34, 0x12.
void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* p, std::uint32_t v) {
    put16(p, static_cast<std::uint16_t>(v));
    put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

std::array<unsigned char, kHeaderBytes> header(std::uint32_t sample_rate, std::uint32_t riff_bytes,
                                               std::uint32_t data_bytes) {
    std::array<unsigned char, kHeaderBytes> h{};
    unsigned char* p = h.data();
    std::copy_n("RIFF", 4, p);
    put32(p + 4, riff_bytes);
    std::copy_n("WAVEfmt ", 8, p + 8);
    put32(p + 16, 16);  // fmt chunk size
    put16(p + 20, 1);   // PCM
    put16(p + 22, 1);   // mono
    put32(p + 24, sample_rate);
    put32(p + 28, sample_rate * 2);  // bytes per second
    put16(p + 32, 2);                // bytes per frame
    put16(p + 34, 16);               // bits per sample
    std::copy_n("data", 4, p + 36);
    put32(p + 40, data_bytes);
    return h;
}

// The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 more than the data: 1000
// frames give 2000 and 2036. The frame limit set in open_fd() keeps both within 32 bits.
std::array<unsigned char, kHeaderBytes> sized_header(std::uint32_t sample_rate, std::uint64_t frames) {
    const auto data_bytes = static_cast<std::uint32_t>(frames * 2);
    return header(sample_rate, 36 + data_bytes, data_bytes);
}

}  // namespace

// The result of this close is lost; a caller that must know whether the file is complete calls
// close() itself.
WavFile::~WavFile() {
    if (file_) close();
}

// Later errors do not replace the first. EIO stands in when errno is 0, since a zero error_ would
// read as success.
void WavFile::failed() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

bool WavFile::open(const std::string& path, std::uint32_t sample_rate) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (file_) close();
        error_ = errno;
        return false;
    }
    return open_fd(fd, sample_rate);
}

bool WavFile::open_fd(int fd, std::uint32_t sample_rate, std::uint64_t max_data_bytes) {
    if (file_) close();
    error_ = 0;
    full_ = false;
    frames_ = 0;
    max_frames_ = std::min(max_data_bytes, kWavMaxDataBytes) / 2;
    sample_rate_ = sample_rate;
    struct stat status {};
    // Anything but a seekable regular file counts as streaming, as close() could not go back to
    // its header.
    streaming_ = fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || lseek(fd, 0, SEEK_CUR) < 0;
    file_ = fdopen(fd, "wb");
    if (!file_) {
        error_ = errno;
        ::close(fd);
        return false;
    }
    const auto h = streaming_ ? header(sample_rate_, kToTheEnd, kToTheEnd) : sized_header(sample_rate_, 0);
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed();
    return error_ == 0;
}

bool WavFile::write(const float* samples, std::size_t count) {
    if (!file_ || error_ != 0) return false;
    // Subtracting avoids overflow in frames_ + count. With room for 10 frames and 8 written, a
    // call with 5 stores 2, sets full_ and still returns true.
    if (count > max_frames_ - frames_) {
        // The rest would not be counted by the header: left out.
        count = static_cast<std::size_t>(max_frames_ - frames_);
        full_ = true;
    }
    unsigned char buffer[4096];
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min(count - done, sizeof buffer / 2);
        for (std::size_t i = 0; i < n; ++i) {
            float v = samples[done + i];
            if (!(v >= -1.0f)) v = -1.0f;  // NaN too
            if (v > 1.0f) v = 1.0f;
            // Scaling by 32767 keeps both ends symmetric: -1 gives -32767, and 0.5 gives 16383.5,
            // rounded to 16384.
            const long pcm = std::lround(v * 32767.0f);
            put16(buffer + 2 * i, static_cast<std::uint16_t>(static_cast<std::int16_t>(pcm)));
        }
        errno = 0;
        if (std::fwrite(buffer, 2, n, file_) != n) {
            failed();
            return false;
        }
        done += n;
    }
    frames_ += count;
    return true;
}

bool WavFile::close() {
    if (!file_) return error_ == 0;
    errno = 0;
    // Flushed first, so that a late write error is known before the header is given its final
    // sizes.
    if (std::fflush(file_) != 0) failed();
    if (error_ == 0 && !streaming_) {
        const auto h = sized_header(sample_rate_, frames_);
        errno = 0;
        if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size() ||
            std::fflush(file_) != 0)
            failed();
    }
    errno = 0;
    if (std::fclose(file_) != 0) failed();
    // fclose() ends the stream even when it fails, so the pointer must not be used again.
    file_ = nullptr;
    return error_ == 0;
}

}  // namespace media
