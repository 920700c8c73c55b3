// A recorded hour of attempts replays headless without its memory growing:
// the peak of the hour is that of its first ten minutes.
#include <gtest/gtest.h>

#include <string>

#include "faults/fault_fixture.h"

namespace faults {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr int kHourAttempts = int(3600 / kFullAttemptSeconds);
constexpr int kTenMinuteAttempts = kHourAttempts / 6;
// Room for the allocator's rounding; growth by a few bytes a retrace over an
// hour (200,000 retraces) is well above it.
constexpr long kToleranceKb = 2048;

// The same script for both runs, so both hold the same script in memory;
// the shorter one asks to quit after `quit_after` attempts.
GameScript hour_of_play(int quit_after) {
    GameScript script;
    script.opening_skipped();
    for (int n = 0; n < kHourAttempts; ++n) {
        if (n == quit_after) script.line("quit");
        script.full_attempt();
    }
    if (quit_after >= kHourAttempts) script.line("quit");
    return script;
}

class LongReplay : public GameFolder {
protected:
    long peak_kb(int quit_after) {
        Launch launch;
        const Outcome outcome = play(hour_of_play(quit_after), launch);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(closing_lines_shown(outcome));
        return outcome.max_rss_kb;
    }
};

TEST_F(LongReplay, AnHourOfAttemptsNeedsNoMoreMemoryThanTenMinutes) {
    const long ten_minutes = peak_kb(kTenMinuteAttempts);
    const long hour = peak_kb(kHourAttempts);
    // The sanitizer's allocator maps its size classes as they first fill,
    // about 2 MB more over an hour whatever the game keeps: there the hour
    // is played for its faults, and the plain build measures the memory.
    if (kAddressSanitizer) GTEST_SKIP() << "peak memory is compared in the plain build";
    RecordProperty("peak_kb_ten_minutes", std::to_string(ten_minutes));
    RecordProperty("peak_kb_hour", std::to_string(hour));
    EXPECT_LE(hour, ten_minutes + kToleranceKb)
        << "peak " << ten_minutes << " KB after ten minutes, " << hour << " KB after an hour";
}

}  // namespace
}  // namespace faults
