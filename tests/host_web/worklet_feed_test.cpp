// What the web host sends its audio worklet: the queue kept under its
// ceiling, a cushion after the worklet ran short, the sound otherwise as
// rendered.
#include "host/web/worklet_feed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::web::WorkletFeed;
using host::web::WorkletFeedLimits;

constexpr WorkletFeedLimits kLimits{851, 2400};

std::vector<float> chunk(std::size_t n, float from) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = from + 0.0001f * static_cast<float>(i);
    return v;
}

TEST(WorkletFeed, AtItsDepthTheSoundGoesAsRendered) {
    WorkletFeed feed(kLimits);
    std::vector<float> out;
    const auto a = chunk(851, 0.1f);
    const auto b = chunk(851, 0.2f);
    feed.feed(a.data(), a.size(), 851, 0, true, out);
    feed.feed(b.data(), b.size(), 851, 0, true, out);
    // The resampler keeps one sample back for the next chunk.
    ASSERT_EQ(out.size(), a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(out[i], a[i]) << i;
    EXPECT_EQ(feed.dropped(), 0u);
    EXPECT_EQ(feed.padded(), 0u);
}

TEST(WorkletFeed, NeverQueuesMoreThanItsCeiling) {
    struct Case {
        std::size_t depth;
        bool cut;
    };
    // Below the ceiling all goes (resampled by a hair); above it the new
    // sound is cut back to one chunk over the target, and a queue already
    // over that gets nothing.
    const Case cases[] = {{800, false}, {1500, false}, {1600, true}, {2300, true}, {3000, true}};
    for (const Case& c : cases) {
        WorkletFeed feed(kLimits);
        std::vector<float> out;
        const auto in = chunk(851, 0.3f);
        feed.feed(in.data(), in.size(), c.depth, 0, true, out);
        EXPECT_LE(c.depth + out.size(), std::max<std::size_t>(kLimits.ceiling, c.depth)) << c.depth;
        EXPECT_EQ(feed.dropped() > 0, c.cut) << c.depth;
        if (c.cut) {
            EXPECT_EQ(out.size(), c.depth < 1702 ? 1702 - c.depth : 0) << c.depth;
        } else {
            EXPECT_NEAR(double(out.size()), 850.0, 5.0) << c.depth;  // within the ratio's 0.5 %
        }
        // What is kept is the newest sound.
        if (!out.empty()) {
            EXPECT_NEAR(out.back(), in[in.size() - 2], 0.001) << c.depth;
        }
    }
}

TEST(WorkletFeed, AfterRunningShortTheCushionComesBackAtTheNewSoundsLevel) {
    WorkletFeed feed(kLimits);
    std::vector<float> out;
    const auto first = chunk(851, 0.1f);
    feed.feed(first.data(), first.size(), 851, 0, true, out);
    out.clear();
    const auto next = chunk(851, 0.4f);
    // The worklet lacked 300 samples and holds 100 now.
    feed.feed(next.data(), next.size(), 100, 300, true, out);
    ASSERT_NEAR(double(out.size()), (851 - 100) + 851, 5.0);
    const float level = out[851 - 100];  // where the new sound starts
    for (std::size_t i = 0; i < 851 - 100; ++i) ASSERT_EQ(out[i], level) << i;
    EXPECT_EQ(feed.padded(), 851u - 100u);
    // Short again without having starved since: no cushion.
    out.clear();
    feed.feed(next.data(), next.size(), 100, 300, true, out);
    EXPECT_NEAR(double(out.size()), 851.0, 5.0);
}

TEST(WorkletFeed, ANotYetPlayingWorkletLeavesTheRateAlone) {
    WorkletFeed feed(kLimits);
    std::vector<float> out;
    const auto in = chunk(851, 0.1f);
    for (int i = 0; i < 50; ++i) feed.feed(in.data(), in.size(), 0, 0, false, out);
    EXPECT_EQ(feed.ratio(), 1.0);
    for (int i = 0; i < 50; ++i) feed.feed(in.data(), in.size(), 0, 0, true, out);
    EXPECT_GT(feed.ratio(), 1.0);  // a short queue: a little more sound
}

}  // namespace
