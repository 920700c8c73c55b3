// The queue between the game's thread and the sound card's.
#include "host/desktop/audio_queue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

using host::AudioQueue;

TEST(AudioQueue, StarvingHoldsTheLevelAndLetsItDownSlowly) {
    AudioQueue q(64);
    const float in[] = {0.1f, 0.2f, 0.5f};
    ASSERT_EQ(q.write(in, 3), 3u);
    std::vector<float> out(480);  // 10 ms
    q.read(out.data(), out.size());
    EXPECT_EQ(out[0], 0.1f);
    EXPECT_EQ(out[2], 0.5f);
    // No jump: each held sample is next to the one before ...
    for (std::size_t i = 3; i < out.size(); ++i) EXPECT_NEAR(out[i], out[i - 1], 0.001f) << i;
    // ... and the level comes down over tens of milliseconds, not at once.
    EXPECT_GT(out.back(), 0.25f);
    EXPECT_LT(out.back(), 0.5f);
    EXPECT_EQ(q.starved(), out.size() - 3);
    EXPECT_EQ(q.consumed(), 3u);
    EXPECT_EQ(q.depth(), 0u);
}

TEST(AudioQueue, FullQueueTakesWhatFits) {
    AudioQueue q(100);  // rounded up to 128
    std::vector<float> in(200, 0.25f);
    EXPECT_EQ(q.write(in.data(), in.size()), 128u);
    EXPECT_EQ(q.write(in.data(), 1), 0u);
    float out[28];
    q.read(out, 28);
    EXPECT_EQ(q.write(in.data(), in.size()), 28u);
    EXPECT_EQ(q.depth(), 128u);
    EXPECT_EQ(q.starved(), 0u);
}

// Left out at the next read: only what is not yet read, only up to what was
// written when asked, and nothing written after.
TEST(AudioQueue, DropLeavesOutOnlyWhatWasQueuedBeforeThePosition) {
    struct Case {
        const char* name;
        std::size_t read_before;  // of the 10 written first
        std::uint64_t position;
        float first;         // the next read's first sample
        std::uint64_t left;  // then queued, of the 10 and the 5 written after
    };
    const Case cases[] = {
        {"part of the queue", 0, 4, 4, 15 - 4 - 1},
        {"all of the queue, never what comes after", 0, 30, 10, 15 - 10 - 1},
        {"already read: nothing more", 6, 3, 6, 15 - 6 - 1},
        {"at what is read: nothing", 6, 6, 6, 15 - 6 - 1},
    };
    for (const Case& c : cases) {
        AudioQueue q(64);
        std::vector<float> in(15);
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i);
        q.write(in.data(), 10);
        std::vector<float> out(c.read_before);
        q.read(out.data(), out.size());
        q.drop_until(c.position);
        q.write(in.data() + 10, 5);
        float next = -1;
        q.read(&next, 1);
        EXPECT_EQ(next, c.first) << c.name;
        EXPECT_EQ(q.depth(), c.left) << c.name;
        EXPECT_EQ(q.starved(), 0u) << c.name;
    }
}

TEST(AudioQueue, TwoThreadsSeeEverySampleInOrder) {
    AudioQueue q(2048);
    constexpr int kTotal = 200'000;
    std::thread writer([&] {
        int next = 0;
        std::vector<float> chunk;
        while (next < kTotal) {
            chunk.clear();
            for (int i = 0; i < 851 && next + i < kTotal; ++i) chunk.push_back(static_cast<float>(next + i));
            std::size_t done = 0;
            while (done < chunk.size()) {
                done += q.write(chunk.data() + done, chunk.size() - done);
                std::this_thread::yield();
            }
            next += static_cast<int>(chunk.size());
        }
    });
    std::vector<float> out(512);
    float expect = 0;
    while (q.consumed() < kTotal) {
        const std::uint64_t before = q.consumed();
        q.read(out.data(), out.size());
        const std::uint64_t got = q.consumed() - before;
        for (std::uint64_t i = 0; i < got; ++i) ASSERT_EQ(out[i], expect++);
    }
    writer.join();
    EXPECT_EQ(expect, static_cast<float>(kTotal));
}

}  // namespace
