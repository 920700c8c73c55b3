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
// written when asked, and nothing written after. The writer counts it gone
// at once: what stands in the queue is what the card will still play.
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
        EXPECT_EQ(q.depth(), c.left + 1) << c.name;
        EXPECT_EQ(q.consumed(), static_cast<std::uint64_t>(c.first)) << c.name;
        float next = -1;
        q.read(&next, 1);
        EXPECT_EQ(next, c.first) << c.name;
        EXPECT_EQ(q.depth(), c.left) << c.name;
        EXPECT_EQ(q.starved(), 0u) << c.name;
    }
}

// The test's clock, in ms.
double g_now_ms = 0;
std::int64_t test_clock() { return static_cast<std::int64_t>(g_now_ms * 1e6); }

// A card let go after a rest, at 48 samples a millisecond: 384 samples of
// its own buffer, then 240 kept ahead of the sound. The sound server takes
// the fill at once (in one pull or two), then 128 at a time as it plays, at
// once or after a while; or not before the writer looks on waking. (The
// cases start from what a PulseAudio null sink's pulls look like.)
TEST(AudioQueue, ACushionLeavesOutWhatALateCardWouldHaveTakenMeanwhile) {
    constexpr std::size_t kFill = 384, kKeep = 240, kSound = 851;
    struct Pull {
        double at_ms;
        std::size_t count;
    };
    struct Case {
        const char* name;
        std::vector<Pull> pulls;
        bool writer_looks = false;  // at 17.7 ms
        std::size_t rest_played;    // of the cushion, the fill included
    };
    const Case cases[] = {
        {"at once: all of it", {{0, 384}, {0.8, 128}, {3.3, 128}, {6.0, 128}, {8.6, 128}}, false, 624},
        {"the fill in two pulls", {{0, 128}, {0.4, 256}, {2.9, 128}, {5.6, 128}, {8.3, 128}}, false, 624},
        // By 8 ms it would have taken 384 + 384: 256 more than it has, of
        // which this pull's 128 is its room, not lateness.
        {"8 ms late: what it would have taken meanwhile goes", {{0, 384}, {8, 128}, {10.7, 128}}, false, 496},
        {"late by the whole cushion: the sound at once", {{0, 384}, {12, 128}}, false, 384},
        {"not before the writer looks: only the fill", {{0, 384}, {25, 128}}, true, 384},
    };
    for (const Case& c : cases) {
        g_now_ms = 0;
        AudioQueue q(4096, test_clock);
        const std::vector<float> rest(kFill + kKeep, 0.0f), sound(kSound, 1.0f);
        q.write(rest.data(), rest.size());
        q.write(sound.data(), sound.size());
        q.cushion({kFill + kKeep, kFill, 48'000});
        std::size_t rest_played = 0, sound_read = 0;
        for (const Pull& p : c.pulls) {
            if (c.writer_looks && p.at_ms > 17.7) {
                g_now_ms = 17.7;
                q.cushion_trim();
                EXPECT_EQ(q.depth(), kSound) << c.name;
            }
            g_now_ms = p.at_ms;
            std::vector<float> out(p.count);
            q.read(out.data(), out.size());
            for (const float s : out) {
                if (s == 1.0f) ++sound_read;
                else if (sound_read == 0) ++rest_played;
            }
        }
        EXPECT_EQ(rest_played, c.rest_played) << c.name;
        // The sound is whole: none of it left out.
        EXPECT_GT(sound_read, 0u) << c.name;
        EXPECT_EQ(sound_read + q.depth(), kSound) << c.name;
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
