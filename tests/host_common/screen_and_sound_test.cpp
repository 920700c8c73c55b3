// The screen-change check and the sound feed of the real-time hosts.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/desktop/sound_feed.h"
#include "host/real_time/screen_watch.h"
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
    EXPECT_LE(feed.queue()->depth(), 2u * (kCushion + 851u));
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

// A card that stalled leaves the queue deep; once it pulls again, its rests
// bring the queue back near its kept depth at once (a retrace of rest left
// out at a time), where sound of any level waits its turn: only the rest is
// left out, never a sample of sound.
TEST(SoundFeed, InARestADeepQueueComesBackAtOnceAndOnlyRestIsLeftOut) {
    constexpr float kQuiet = 2 * host::SoundFeed::kRestLevel;  // the least that is sound
    std::size_t heard_of[2] = {};                              // by whether it rested
    for (const bool rest : {true, false}) {
        const char* what = rest ? "a rest" : "a quiet sound";
        host::SoundFeed feed;
        feed.start();
        std::vector<float> pulled(851);
        feed.queue()->read(pulled.data(), pulled.size());  // the card plays
        feed.feed(retrace_of_sound(0.25f));
        feed.feed(retrace_of_sound(0.25f));  // it stalled meanwhile
        std::size_t heard = 0;               // samples of the 0.25 sound the card took
        std::size_t deep = 0, before_last = 0;
        for (int i = 0; i < 3; ++i) {
            // It pulls again, a little at first: the queue stands more than
            // a retrace above its kept depth.
            const std::size_t pull = i == 0 ? 400 : pulled.size();
            feed.queue()->read(pulled.data(), pull);
            for (std::size_t k = 0; k < pull; ++k) heard += pulled[k] > 0.2f;
            if (i == 0) deep = feed.queue()->depth();
            before_last = feed.queue()->depth();
            feed.feed(retrace_of_sound(rest ? 0.0f : kQuiet));
        }
        if (rest) {
            EXPECT_GT(feed.dropped(), 0u) << what;
            // A retrace of rest at a time: within a retrace of its kept
            // depth by the last.
            EXPECT_LE(before_last, feed.kept() + 851u) << what;
            EXPECT_LT(before_last, deep) << what;
        } else {
            EXPECT_EQ(feed.dropped(), 0u) << what;
            EXPECT_GE(before_last, deep - 10) << what;
        }
        std::vector<float> rest_of_it(feed.queue()->depth());
        feed.queue()->read(rest_of_it.data(), rest_of_it.size());
        for (const float v : rest_of_it) heard += v > 0.2f;
        heard_of[rest] = heard;
    }
    // The same sound reached the card either way (two retraces of it, as
    // the rate matching stretched them).
    EXPECT_EQ(heard_of[true], heard_of[false]);
    EXPECT_NEAR(double(heard_of[true]), 2 * 851.0, 10.0);
}

// A sound card simulated against the game's retraces for a minute: the
// game adds a retrace of sound (850.7 samples on average) every 17.72 ms;
// the card takes `pull` samples at a time, in `burst` pulls back to back,
// at 48 kHz on its own clock, each pull up to `jitter_us` late.
struct CardCase {
    const char* what;
    std::size_t pull;
    int burst;
    double card_hz;
    int jitter_us;
    int steps = 0;       // sound and rest in turn, this many retraces of each; 0: sound only
    double quiet_s = 0;  // the card takes nothing at first for this long
    // Every 5 s from 10 s on, the caller sets the queue's depth itself, to
    // this, as it does when it lets a held card go behind a cushion
    // (counted from 2.5 s after each).
    std::size_t cushions_of = 0;
};

struct CardRun {
    // Counted from 20 s on (from 2 s after a quiet card first takes sound).
    std::uint64_t starved_late = 0;
    std::uint64_t dropped_late = 0;                        // the same: left out by the feed
    std::size_t lowest_late = SIZE_MAX, highest_late = 0;  // before / after the sound is added
};

CardRun card_run(const CardCase& c) {
    host::SoundFeed feed;
    feed.start();
    host::AudioQueue& queue = *feed.queue();
    constexpr double kRetraceUs = 1e6 / 56.42;
    const double burst_us = 1e6 * double(c.pull) * c.burst / c.card_hz;
    std::uint32_t noise = 12345;
    double next_retrace = kRetraceUs, next_burst = 0, made = 0;
    const double count_from_us = c.quiet_s > 0 ? (c.quiet_s + 2) * 1e6 : 20e6;
    std::uint64_t bursts = 0;
    int retraces = 0;
    std::vector<float> out(c.pull);
    CardRun r;
    std::uint64_t starved_at_start = 0, dropped_at_start = 0;
    bool counting = false;
    while (next_retrace < 60e6) {
        if (next_burst <= next_retrace) {
            for (int i = 0; i < c.burst; ++i) queue.read(out.data(), out.size());
            noise = noise * 1664525u + 1013904223u;
            const double late = double(noise >> 8 & 0xFFFF) / 65536.0 * c.jitter_us;
            // (A quiet card takes its first pull, then nothing until it starts.)
            ++bursts;
            next_burst = (c.quiet_s > 0 ? c.quiet_s * 1e6 + double(bursts - 1) * burst_us
                                        : double(bursts) * burst_us) +
                         late;
            continue;
        }
        if (!counting && next_retrace > count_from_us) {
            counting = true;
            starved_at_start = queue.starved();
            dropped_at_start = feed.dropped();
        }
        const std::size_t before = queue.depth();
        const double want = made + 48000.0 * kRetraceUs / 1e6;
        const auto n = static_cast<std::size_t>(want) - static_cast<std::size_t>(made);
        made = want;
        const bool rest = c.steps > 0 && retraces / c.steps % 2 == 1;
        if (c.cushions_of > 0 && next_retrace >= 10e6 && retraces % 282 == 0) {
            std::vector<float> rest_level(std::max(queue.depth(), c.cushions_of), 0.0f);
            if (queue.depth() > c.cushions_of) queue.read(rest_level.data(), queue.depth() - c.cushions_of);
            else queue.write(rest_level.data(), c.cushions_of - queue.depth());
            feed.resumed();
        }
        ++retraces;
        feed.feed(std::vector<float>(n, rest ? 0.0f : 0.25f));
        // (With cushions, only in the second half of each 5 s: the cushion's
        // own depth is the caller's.)
        const bool settled = c.cushions_of == 0 || std::fmod(next_retrace - 10e6, 5e6) >= 2.5e6;
        if (counting && settled) {
            r.lowest_late = std::min(r.lowest_late, before);
            r.highest_late = std::max(r.highest_late, queue.depth());
        }
        next_retrace += kRetraceUs;
    }
    r.starved_late = queue.starved() - starved_at_start;
    r.dropped_late = feed.dropped() - dropped_at_start;
    return r;
}

TEST(SoundFeed, KeepsTheQueueAsShortAsTheCardsPullsAllowWithoutRunningShort) {
    const CardCase cases[] = {
        {"512 at a time, evenly", 512, 1, 48'000, 0},
        {"512 at a time, a clock 0.04 % fast", 512, 1, 48'019, 0},
        {"512 at a time, a clock 0.04 % slow", 512, 1, 47'981, 0},
        {"512 at a time, up to 3 ms late", 512, 1, 48'000, 3000},
        {"1024 at a time", 512, 2, 48'000, 0},
        {"1536 at a time, up to 3 ms late", 512, 3, 48'000, 3000},
        // Steps: sound and rest in turn, as a run plays them.
        {"512 at a time, evenly, in steps of 3 retraces", 512, 1, 48'000, 0, 3},
        {"512 at a time, up to 3 ms late, in steps of 2 retraces", 512, 1, 48'000, 3000, 2},
        {"128 at a time, up to 1 ms late, in steps of 5 retraces", 128, 1, 48'000, 1000, 5},
        {"512 at a time, a clock 0.04 % slow, in steps of 3 retraces", 512, 1, 47'981, 0, 3},
        // A sound server that takes a second to start: the cuts meanwhile
        // are not the card's unevenness.
        {"512 at a time, evenly, after a second of nothing", 512, 1, 48'000, 0, 0, 1.0},
        {"128 at a time, up to 1 ms late, after a second of nothing", 128, 1, 48'000, 1000, 0, 1.0},
        // The depth a cushion sets is not the card's: neither kept deeper
        // for it, nor learnt as the clocks' difference.
        {"128 at a time, up to 1 ms late, cushions of 100", 128, 1, 48'000, 1000, 0, 0, 100},
        {"512 at a time, evenly, cushions of 900", 512, 1, 48'000, 0, 0, 0, 900},
    };
    for (const CardCase& c : cases) {
        const CardRun r = card_run(c);
        EXPECT_EQ(r.starved_late, 0u) << c.what;
        // Once settled, the rests have nothing to bring back: the rate
        // matching holds the queue, and no sound is stretched for rest to
        // be left out again.
        if (c.steps > 0) {
            EXPECT_LT(r.dropped_late, 851u) << c.what;
        }
        // Never near empty at its lowest, and not kept deeper than that
        // needs: about kLowest.
        EXPECT_GE(r.lowest_late, host::SoundFeed::kLowest / 2) << c.what;
        EXPECT_LE(r.lowest_late, host::SoundFeed::kLowest + 120) << c.what;
        // A card taking 512 evenly: the queue and the card's buffer hold
        // under 50 ms (2400 samples) even at the highest.
        if (c.burst == 1 && c.jitter_us == 0) {
            EXPECT_LE(r.highest_late + c.pull, 2400u) << c.what;
        }
    }
    // A card that takes 43 ms at a time cannot be kept from running short
    // without a deeper queue than is kept for anyone: the delay stays
    // bounded (at its highest about two retraces above the least kept,
    // plus the sound added).
    const CardRun bursty = card_run({"2048 at a time", 512, 4, 48'000, 0});
    EXPECT_LE(bursty.highest_late, host::SoundFeed::kLowest + 3 * 851u + 200u);
}

}  // namespace
