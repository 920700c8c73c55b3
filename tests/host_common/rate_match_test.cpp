// Following the sound card's clock: the resampling ratio and the resampler.
#include "host/real_time/rate_match.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using host::kMaxRateChange;
using host::RateMatcher;

TEST(RateMatch, AtRatioOneTheSoundPassesUnchangedAcrossChunks) {
    RateMatcher m;
    std::vector<float> in(2000), out;
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.1f * i);
    for (std::size_t at = 0; at < in.size(); at += 851)
        m.process(in.data() + at, std::min<std::size_t>(851, in.size() - at), out);
    ASSERT_EQ(out.size(), in.size() - 1);  // the last waits for the next chunk
    for (std::size_t i = 0; i + 1 < in.size(); ++i) ASSERT_EQ(out[i], in[i]) << i;
}

TEST(RateMatch, RatioFollowsTheDepthWithinItsLimit) {
    struct Case {
        std::size_t depth;
        double low, high;
    };
    // Target 851: short queue -> more samples out, long queue -> fewer (the
    // first look, before the integral has learnt anything).
    const Case cases[] = {
        {851, 1.0, 1.0},
        {800, 1.0 + 0.0005, 1.0 + 0.0007},
        {900, 1.0 - 0.0007, 1.0 - 0.0005},
        {700, 1.0 + 0.0017, 1.0 + 0.0019},
        {0, 1.0 + kMaxRateChange, 1.0 + kMaxRateChange},
        {5000, 1.0 - kMaxRateChange, 1.0 - kMaxRateChange},
    };
    for (const auto& c : cases) {
        RateMatcher m;
        m.observe(c.depth, 851);
        EXPECT_GE(m.ratio(), c.low - 1e-12) << c.depth;
        EXPECT_LE(m.ratio(), c.high + 1e-12) << c.depth;
    }
}

TEST(RateMatch, KeepsTheQueueAtItsDepthAgainstACardWhoseClockIsOff) {
    // A card that takes 48,012 samples a second while the game makes
    // 48,000: one retrace at a time, the queue must settle near its
    // target, not creep away.
    for (const double card : {48'012.0, 47'990.0, 48'200.0, 47'800.0}) {
        RateMatcher m;
        double depth = 851;
        std::vector<float> chunk(851, 0.0f), out;
        for (int retrace = 0; retrace < 56 * 600; ++retrace) {
            m.observe(static_cast<std::size_t>(depth), 851);
            out.clear();
            m.process(chunk.data(), chunk.size(), out);
            depth += static_cast<double>(out.size()) - card / 56.42;
            ASSERT_GT(depth, 300) << card << " at " << retrace;
            ASSERT_LT(depth, 1800) << card << " at " << retrace;
        }
        EXPECT_NEAR(depth, 851, 30) << card;
        EXPECT_NEAR(m.ratio(), card / (56.42 * 851), 0.0005) << card;
    }
}

}  // namespace
