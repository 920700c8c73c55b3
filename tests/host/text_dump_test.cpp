// What scripts wait for: the text screen read as text, row by row.
#include <gtest/gtest.h>

#include "host/common/text_dump.h"
#include "machine/clock.h"
#include "machine/video.h"

namespace {

void put(int row, int column, const char* text) {
    for (int i = 0; text[i]; ++i)
        machine::text_screen().chars[row * machine::kTextColumns + column + i] = static_cast<std::uint8_t>(text[i]);
}

// A wait-text asks at every retrace and rows are kept between asks: a row
// that changes must be read afresh, one that goes back must be too.
TEST(TextDump, ContainsFollowsEveryChangeOfARow) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    EXPECT_FALSE(host::text_screen_contains("READY!"));
    put(13, 2, "READY!");
    EXPECT_TRUE(host::text_screen_contains("READY!"));
    put(13, 2, "GO!   ");
    EXPECT_FALSE(host::text_screen_contains("READY!"));
    EXPECT_TRUE(host::text_screen_contains("GO!"));
    put(24, 70, "READY!");
    EXPECT_TRUE(host::text_screen_contains("READY!"));
    // A reboot clears the screen under the kept rows.
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    EXPECT_FALSE(host::text_screen_contains("READY!"));
    EXPECT_FALSE(host::text_screen_contains("GO!"));
}

}  // namespace
