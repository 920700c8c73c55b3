/*
 * Manages the song store's buffers and interprets a voice's text. voice_reset() places a voice at
 * a song's start; each event_read() then advances its read pointer through commands, updating the
 * voice's settings, until a note or rest sets its code and duration. The texts must end in a zero
 * byte, which is where reading stops.
 */
#include "music/music_file.h"

#include <cstring>
#include <new>

namespace music {

bool song_store_take(SongStore& store, int size) {
    // Buffers of another size are all released before any is allocated, so old and new sets are
    // never held together.
    for (auto& buffer : store.buffer) {
        if (buffer && store.size != size) buffer.reset();
    }
    store.size = size;
    for (auto& buffer : store.buffer) {
        if (!buffer) buffer.reset(new (std::nothrow) std::uint8_t[size]);
        // Buffers already obtained stay in the store; a later call with the same size allocates
        // just the missing ones.
        if (!buffer) return false;
        std::memset(buffer.get(), 0, static_cast<std::size_t>(size));
    }
    return true;
}

void song_store_clear(SongStore& store) {
    store.used = 0;
    store.song_count = 0;
    for (auto& offset : store.song_offset) offset = 0;
    for (auto& tempo : store.song_tempo) tempo = 120;
}

std::uint16_t song_offset(const SongStore& store, int song) {
    if (song < 1 || song > kMaxSongs) return 0;
    return store.song_offset[song - 1];
}

// Halves 32 for each doubling that fits in the length: 4 gives 8 steps, or 12 dotted. Lengths
// between powers of two round down, so 6 also gives 8, and a dotted 32 stays at 1 in whole
// numbers.
std::int16_t step_count(int length, bool dotted) {
    int steps = 32;
    for (int power = 1; power * 2 <= length && power < 32; power *= 2) steps /= 2;
    if (dotted) steps = steps * 3 / 2;
    return static_cast<std::int16_t>(steps);
}

void voice_reset(Voice& voice, std::uint16_t offset) {
    // A voice without a buffer gets a null read pointer, which event_read() treats as the end of
    // the text.
    voice.read = voice.base ? voice.base + offset : nullptr;
    voice.octave = 4;
    voice.note = kRest;
    voice.default_length = 4;
    voice.length = 4;
    voice.remaining = 8;
    voice.legato = 0;
}

namespace {

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// A run of digits, possibly empty (0), in wrapping 16-bit arithmetic.
std::int16_t read_number(const std::uint8_t*& p) {
    std::int16_t value = 0;
    while (is_digit(*p)) {
        value = static_cast<std::int16_t>(value * 10 + (*p - '0'));
        ++p;
    }
    return value;
}

// The length number, its dot and the steps of the note or rest just read.
void read_length(Voice& voice, const std::uint8_t*& p) {
    const std::int16_t n = read_number(p);
    // A missing or out-of-range number falls back to the last L setting: after L8, a plain C lasts
    // 4 steps.
    voice.length = (n >= 1 && n <= 32) ? n : voice.default_length;
    const bool dotted = *p == '.';
    if (dotted) ++p;
    voice.remaining = step_count(voice.length, dotted);
}

}  // namespace

Event event_read(Voice& voice) {
    Event event;
    const std::uint8_t*& p = voice.read;
    if (!p) return event;
    for (;;) {
        const std::uint8_t c = *p;
        // The pointer stays on the zero byte, so further calls also find nothing. A tempo passed
        // on the way is still reported.
        if (c == 0) return event;
        ++p;
        switch (c) {
        case 'O':
            if (*p >= '1' && *p <= '8') {
                voice.octave = static_cast<std::int16_t>(*p - '0');
                ++p;
            }
            break;
        case '<':
            if (voice.octave > 1) --voice.octave;
            break;
        case '>':
            if (voice.octave < 8) ++voice.octave;
            break;
        case 'L': {
            const std::int16_t n = read_number(p);
            if (n >= 1 && n <= 32) voice.default_length = n;
            break;
        }
        // The digit is left in place; the next turn of the loop skips it as an unknown character.
        case 'N': voice.legato = *p == '1' ? 1 : 0; break;
        case 'T': {
            const std::int16_t n = read_number(p);
            if (n >= 30 && n <= 240) event.tempo = static_cast<std::uint16_t>(n);
            break;
        }
        case 'R':
            read_length(voice, p);
            voice.note = kRest;
            event.found = true;
            return event;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G': {
            // Sharps turn A..G into I..O and flats into Q..W, so no altered note collides with
            // kRest, 'H'.
            std::uint8_t code = c;
            if (*p == '+') {
                code += kSharp;
                ++p;
            }
            if (*p == '-') {
                code += kFlat;
                ++p;
            }
            read_length(voice, p);
            voice.note = code;
            event.found = true;
            return event;
        }
        default: break;
        }
    }
}

}  // namespace music
