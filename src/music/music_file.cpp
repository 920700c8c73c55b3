#include "music/music_file.h"

#include <cstring>
#include <new>

#include "music/sequencer.h"

namespace music {

SongStore song_store;

bool song_store_take(int size) {
    for (auto& buffer : song_store.buffer) {
        if (buffer && song_store.size != size) buffer.reset();
    }
    song_store.size = size;
    for (auto& buffer : song_store.buffer) {
        if (!buffer) buffer.reset(new (std::nothrow) std::uint8_t[size]);
        if (!buffer) return false;
        std::memset(buffer.get(), 0, static_cast<std::size_t>(size));
    }
    return true;
}

void song_store_clear() {
    song_store.used = 0;
    song_store.song_count = 0;
    for (auto& offset : song_store.song_offset) offset = 0;
    for (auto& tempo : song_store.song_tempo) tempo = 120;
}

void song_store_release() {
    for (auto& buffer : song_store.buffer) buffer.reset();
    song_store.size = 0;
    song_store_clear();
}

std::uint16_t song_offset(int song) {
    if (song < 1 || song > kMaxSongs) return 0;
    return song_store.song_offset[song - 1];
}

std::int16_t step_count(int length, bool dotted) {
    int steps = 32;
    for (int power = 1; power * 2 <= length && power < 32; power *= 2) steps /= 2;
    if (dotted) steps = steps * 3 / 2;
    return static_cast<std::int16_t>(steps);
}

void voice_reset(Voice& voice) {
    voice.read = voice.base ? voice.base + song_offset(sequencer.selected) : nullptr;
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
    voice.length = (n >= 1 && n <= 32) ? n : voice.default_length;
    const bool dotted = *p == '.';
    if (dotted) ++p;
    voice.remaining = step_count(voice.length, dotted);
}

}  // namespace

bool event_read(Voice& voice) {
    const std::uint8_t*& p = voice.read;
    if (!p) return false;
    for (;;) {
        const std::uint8_t c = *p;
        if (c == 0) return false;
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
        case 'N':
            voice.legato = *p == '1' ? 1 : 0;
            break;
        case 'T': {
            const std::int16_t n = read_number(p);
            if (n >= 30 && n <= 240) tempo_set(static_cast<std::uint16_t>(n));
            break;
        }
        case 'R':
            read_length(voice, p);
            voice.note = kRest;
            return true;
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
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
            return true;
        }
        default:
            break;
        }
    }
}

}  // namespace music
