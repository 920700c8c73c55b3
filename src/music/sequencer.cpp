#include "music/sequencer.h"

#include <iterator>
#include <limits>

#include "music/machine_calls.h"

namespace music {

namespace {

// Tone counts at octave 2 on the 2.4576 MHz clock, by note code 'A'..'_'.
// Codes without a pitch of their own (B+, E+, C-, F-, and a note written with
// both + and -) carry the rest's count, so they sound like a rest.
constexpr std::uint16_t kRestCount = 100;
constexpr std::uint16_t kBaseCount[] = {
    22344,      19904,      37592,      33496,      29832,      28168,      25080,  // A B C D E F G
    kRestCount,                                                                     // H: rest
    21096,      kRestCount, 35488,      31608,      kRestCount, 26568,      23656,  // A+ B+ C+ D+ E+ F+ G+
    kRestCount,                                                                     // P
    23656,      21096,      kRestCount, 35488,      31608,      kRestCount, 26568,  // A- B- C- D- E- F- G-
    kRestCount,                                                                     // X
    kRestCount, kRestCount, kRestCount, kRestCount,                                 // A+- .. D+-
    kRestCount, kRestCount, kRestCount,                                             // E+- .. G+-
};

std::uint16_t base_count(std::uint8_t note) {
    const int index = note - 'A';
    if (index < 0 || index >= static_cast<int>(std::size(kBaseCount))) return kRestCount;
    return kBaseCount[index];
}

bool on_slow_clock() { return timer_clock_query() == TimerClock::k1_9968MHz; }

bool holds_note(const Voice& v) { return v.note != kRest; }
bool sustains(const Voice& v) { return holds_note(v) && v.remaining > 1; }
bool releases(const Voice& v) { return v.remaining == 1 && v.legato == 0 && v.length != 32; }

}  // namespace

void tempo_set(Sequencer& sequencer, std::uint16_t tempo) {
    sequencer.tempo = tempo;
    sequencer.tick_count = static_cast<std::uint16_t>(sequencer.tempo_product / tempo);
}

bool voice_read(Sequencer& sequencer, int v) {
    const Event event = event_read(sequencer.voice[v]);
    if (event.tempo != 0) tempo_set(sequencer, event.tempo);
    return event.found;
}

void voices_to_song_start(Sequencer& sequencer) {
    for (int v = 0; v < kVoices; ++v) {
        voice_reset(sequencer.voice[v], sequencer.song_start);
        voice_read(sequencer, v);
    }
}

std::uint16_t default_tone_count() { return on_slow_clock() ? 998 : 1229; }

std::uint16_t voice_count(const Voice& voice) {
    std::uint32_t count = base_count(voice.note);
    if (voice.octave <= 1) {
        count *= 2;
        // The counter cannot go below timer clock / its longest period: the
        // lowest notes of octave 1 sound an octave up rather than at a wrong
        // pitch.
        if (count >= kCountZeroPeriod) count /= 2;
    } else {
        count >>= (voice.octave - 2);
    }
    if (on_slow_clock()) {
        count = count * 998 / 1229;
        // Count 0 would be the longest period, an audible 30.5 Hz instead of
        // a rest.
        if (count == 0) count = 2;
    }
    return static_cast<std::uint16_t>(count);
}

void voice_sound(const Voice& voice) {
    beeper_set_count(voice_count(voice));
    beeper_on();
}

void beeper_silence() {
    beeper_set_count(default_tone_count());
    beeper_off();
}

bool voice_turn(Sequencer& sequencer, int k) {
    Voice* v = sequencer.voice;
    switch (k) {
    case 0:
        if (holds_note(v[0]) && !releases(v[0])) voice_sound(v[0]);
        else if (sustains(v[1])) voice_sound(v[1]);
        else if (sustains(v[2])) voice_sound(v[2]);
        else voice_sound(v[0]);
        break;
    case 1:
        if (holds_note(v[1]) && !releases(v[1])) voice_sound(v[1]);
        else if (holds_note(v[0])) {
        } else if (sustains(v[2])) voice_sound(v[2]);
        break;
    default:
        if (holds_note(v[2]) && !releases(v[2])) voice_sound(v[2]);
        break;
    }

    Voice& voice = v[k];
    // An ended voice counts on below zero; it stops at the bottom rather than
    // wrap round and seem to sustain again.
    if (voice.remaining > std::numeric_limits<std::int16_t>::min()) --voice.remaining;
    if (voice.remaining == 0 && !voice_read(sequencer, k)) sequencer.ended |= 1u << k;

    if (++sequencer.turn < kVoices) return false;
    sequencer.turn = 0;
    if (sequencer.ended != 0b111) return false;
    sequencer.ended = 0;
    voices_to_song_start(sequencer);
    return true;
}

void sequencer_step(Sequencer& sequencer) {
    if (sequencer.playing != 1) return;
    if (voice_turn(sequencer, sequencer.turn) && sequencer.repeat == 0) {
        sequencer.playing = 0;
        beeper_silence();
    }
}

void sequencer_tick(Sequencer& sequencer) {
    tick_set_count(sequencer.tick_count);
    ++sequencer.ticks;
    if (++sequencer.tick_phase >= kTicksPerStep) {
        sequencer.tick_phase = 0;
        sequencer_step(sequencer);
    }
}

}  // namespace music
