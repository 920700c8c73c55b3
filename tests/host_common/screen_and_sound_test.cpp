// The screen-change check and the sound feed of the real-time hosts.
#include <gtest/gtest.h>

#include <vector>

#include "host/common/screen_watch.h"
#include "host/common/sound_feed.h"
#include "machine/clock.h"
#include "machine/video.h"

namespace {

TEST(ScreenWatch, SeesEveryChangeOfWhatComposingReadsAndNothingElse) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    host::ScreenWatch watch;
    EXPECT_TRUE(watch.changed());  // the first look
    EXPECT_FALSE(watch.changed());
    struct Case {
        const char* what;
        void (*change)();
    };
    const Case cases[] = {
        {"a pixel", [] { machine::video().pixels[399][639] ^= 0x0F; }},
        {"the palette", [] { machine::video().palette[5][1] ^= 1; }},
        {"the graphics display", [] { machine::video().graphics_on = !machine::video().graphics_on; }},
        {"a character", [] { machine::text_screen().chars[1999] = 'A'; }},
        {"a colour", [] { machine::text_screen().attrs[0] ^= 0x20; }},
        {"a user glyph", [] { machine::user_glyph(machine::kUserGlyphs - 1)[machine::kGlyphBytes - 1] ^= 1; }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(watch.changed()) << c.what;
        EXPECT_FALSE(watch.changed()) << c.what;
    }
    // Taken for drawing but left as it was: the comparison still decides.
    machine::video();
    machine::text_screen();
    EXPECT_FALSE(watch.changed());
    watch.forget();
    EXPECT_TRUE(watch.changed());
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
}

// A window recomposes only the bands the watch names: a change must name
// its own band (one text row's height) and no other, unless every band
// reads it.
TEST(ScreenWatch, NamesTheBandOfEachChangeAndAllForWhatEveryBandReads) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    host::ScreenWatch watch;
    EXPECT_EQ(watch.changed_bands(), host::ScreenWatch::kAllBands);
    EXPECT_EQ(watch.changed_bands(), 0u);
    struct Case {
        const char* what;
        void (*change)();
        std::uint32_t bands;
    };
    const Case cases[] = {
        {"the first line of band 0", [] { machine::video().pixels[0][5] ^= 1; }, 1u << 0},
        {"the last line of band 12", [] { machine::video().pixels[12 * 16 + 15][639] ^= 1; }, 1u << 12},
        {"the first line of band 13", [] { machine::video().pixels[13 * 16][0] ^= 1; }, 1u << 13},
        {"a character of row 24", [] { machine::text_screen().chars[24 * 80 + 79] ^= 1; }, 1u << 24},
        {"a colour of row 3", [] { machine::text_screen().attrs[3 * 80] ^= 0x20; }, 1u << 3},
        {"two bands at once",
         [] {
             machine::video().pixels[20][0] ^= 1;
             machine::text_screen().chars[7 * 80] ^= 1;
         },
         1u << 1 | 1u << 7},
        {"the palette", [] { machine::video().palette[1][2] ^= 1; }, host::ScreenWatch::kAllBands},
        {"a user glyph", [] { machine::user_glyph(3)[0] ^= 1; }, host::ScreenWatch::kAllBands},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(watch.changed_bands(), c.bands) << c.what;
        EXPECT_EQ(watch.changed_bands(), 0u) << c.what;
    }
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
}

// One retrace of sound, about 851 samples.
std::vector<float> retrace_of_sound(float level) { return std::vector<float>(851, level); }

TEST(SoundFeed, StartsWithACushionCutsBackAfterAStallAndCushionsAgainAfterAShortage) {
    constexpr std::size_t kCushion = host::SoundFeed::kCushion;
    host::SoundFeed feed;
    EXPECT_EQ(feed.queue(), nullptr);
    feed.feed(retrace_of_sound(0.5f));  // no card yet: nothing to keep
    feed.start();
    ASSERT_NE(feed.queue(), nullptr);
    EXPECT_EQ(feed.queue()->depth(), kCushion);

    // The card ran late and the game went on: the queue is cut back.
    for (int i = 0; i < 5; ++i) feed.feed(retrace_of_sound(0.25f));
    EXPECT_LE(feed.queue()->depth(), 3u * 851u);
    EXPECT_GT(feed.dropped(), 0u);

    // The card ran short: the cushion comes back at the new sound's level.
    std::vector<float> out(feed.queue()->depth() + 100);
    feed.queue()->read(out.data(), out.size());
    ASSERT_GT(feed.queue()->starved(), 0u);
    feed.feed(retrace_of_sound(0.75f));
    EXPECT_EQ(feed.padded(), kCushion);
    EXPECT_GE(feed.queue()->depth(), kCushion + 800u);
    // No dip to silence: the cushion holds one level, where the new sound
    // begins (on its way from the held 0.25 to 0.75).
    std::vector<float> cushion(kCushion);
    feed.queue()->read(cushion.data(), cushion.size());
    EXPECT_GE(cushion.front(), 0.25f);
    EXPECT_LE(cushion.front(), 0.75f);
    for (const float sample : cushion) ASSERT_EQ(sample, cushion.front());

    feed.stop();
    EXPECT_EQ(feed.queue(), nullptr);
}

}  // namespace
