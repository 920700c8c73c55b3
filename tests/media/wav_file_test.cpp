// The WAV writer: what it writes reads back as a 16-bit mono PCM file.
#include "media/wav_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/folders.h"

namespace {

std::vector<unsigned char> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<unsigned char>& b, std::size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}


TEST(WavFileTest, RoundTrip) {
    const test_support::TestFolder folder("wav-round-trip");
    const std::string path = (folder / "beeper_round_trip.wav").string();
    media::WavFile wav;
    ASSERT_TRUE(wav.open(path, 48000));
    EXPECT_TRUE(wav.is_open());
    const float first[] = {0.0f, 1.0f, -1.0f, 0.5f};
    const float second[] = {2.0f, -3.0f, -0.25f};  // clipped, then as is
    ASSERT_TRUE(wav.write(first, 4));
    ASSERT_TRUE(wav.write(second, 3));
    ASSERT_TRUE(wav.close());
    EXPECT_FALSE(wav.is_open());

    const auto b = read_all(path);
    ASSERT_EQ(b.size(), 44u + 7 * 2);
    EXPECT_EQ(tag(b, 0), "RIFF");
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(u32(b, 16), 16u);
    EXPECT_EQ(u16(b, 20), 1);  // PCM
    EXPECT_EQ(u16(b, 22), 1);  // mono
    EXPECT_EQ(u32(b, 24), 48000u);
    EXPECT_EQ(u32(b, 28), 96000u);
    EXPECT_EQ(u16(b, 32), 2);
    EXPECT_EQ(u16(b, 34), 16);
    EXPECT_EQ(tag(b, 36), "data");
    EXPECT_EQ(u32(b, 40), 14u);
    const std::int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767, -8192};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(static_cast<std::int16_t>(u16(b, 44 + 2 * i)), expected[i]) << i;
}

TEST(WavFileTest, EmptyFileIsStillValid) {
    const test_support::TestFolder folder("wav-empty");
    const std::string path = (folder / "beeper_empty.wav").string();
    {
        media::WavFile wav;
        ASSERT_TRUE(wav.open(path, 44100));
    }  // closed by its destructor
    const auto b = read_all(path);
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(u32(b, 4), 36u);
    EXPECT_EQ(u32(b, 24), 44100u);
    EXPECT_EQ(u32(b, 40), 0u);
}

TEST(WavFileTest, FailuresAreReported) {
    media::WavFile wav;
    EXPECT_FALSE(wav.open("/nonexistent-folder/x.wav", 48000));
    EXPECT_FALSE(wav.is_open());
    const float s = 0.0f;
    EXPECT_FALSE(wav.write(&s, 1));

    // A full disk, made with a file-size limit in a child of the test (the
    // test writes nowhere but its own folder, and needs no /dev/full): the
    // data does not all fit, and close() says so.
    const std::string path = ::testing::TempDir() + "wav-full-" + std::to_string(getpid()) + ".wav";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        media::WavFile full;
        if (!full.open(path, 48000)) _exit(4);  // the header is still buffered
        std::vector<float> lots(100000, 0.25f);
        full.write(lots.data(), lots.size());
        if (full.close()) _exit(1);
        _exit(full.error() == EFBIG ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::remove(path.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: close() reported success on a full disk; 2: without its errno";
}

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return v;
}

// A run longer than the sizes can tell ends the file at the limit, with a
// header that counts exactly what is in it (a smaller limit stands for 4 GB).
TEST(WavFileTest, LimitEndsTheFileWithARightHeader) {
    EXPECT_LE(media::kWavMaxDataBytes + 36, 0xFFFFFFFFull);
    EXPECT_EQ(media::kWavMaxDataBytes % 2, 0u);
    const test_support::TestFolder folder("wav-limit");
    const std::string path = (folder / "limit.wav").string();
    media::WavFile wav;
    ASSERT_TRUE(wav.open_fd(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644), 48000, 1000));
    const std::vector<float> samples(300, 0.5f);
    EXPECT_TRUE(wav.write(samples.data(), samples.size()));
    EXPECT_FALSE(wav.full());
    EXPECT_TRUE(wav.write(samples.data(), samples.size()));
    EXPECT_TRUE(wav.full());
    EXPECT_TRUE(wav.write(samples.data(), samples.size()));
    EXPECT_TRUE(wav.close());
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 1044u);
    EXPECT_EQ(le32(bytes, 4), 1036u);
    EXPECT_EQ(le32(bytes, 40), 1000u);
}

// Into a pipe the header cannot be fixed afterwards: it says "to the end"
// from the start, and the run is no failure.
TEST(WavFileTest, PipeGetsAStreamingHeader) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    media::WavFile wav;
    ASSERT_TRUE(wav.open_fd(ends[1], 48000));
    const std::vector<float> samples(1000, -0.25f);
    EXPECT_TRUE(wav.write(samples.data(), samples.size()));
    EXPECT_TRUE(wav.close());
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) bytes.append(chunk, std::size_t(n));
    close(ends[0]);
    ASSERT_EQ(bytes.size(), 44u + 2000u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), 0xFFFFFFFFu);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le32(bytes, 40), 0xFFFFFFFFu);
}

}  // namespace
