// The music file loader: songs separated by "*", voices by "," or ":", each
// line starting again in voice 0; comments from ";" or "#", quoted texts.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "display/console.h"
#include "music/music.h"
#include "music/music_file.h"
#include "music/sequencer.h"

namespace music {

namespace {

EchoWriter echo_writer = console_write;

constexpr int kEnd = -1;

// The file as the DOS C library gives it in text mode: CR LF reads as one
// line end, and Ctrl-Z ends the file.
class TextReader {
public:
    explicit TextReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int next() {
        if (pos_ >= bytes_.size() || bytes_[pos_] == 0x1A) return kEnd;
        const std::uint8_t c = bytes_[pos_++];
        if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') {
            ++pos_;
            return '\n';
        }
        return c;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

bool read_file(const char* name, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(name, "rb");
    if (!file) return false;
    // Linux opens a folder as a file; DOS cannot open one at all.
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return false;
    }
    std::uint8_t chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    return true;
}

void echo(int c) {
    const char text[2] = {static_cast<char>(c), 0};
    echo_writer(text);
}

// One song as read: its text lengths per voice and whether all of it fit.
struct SongText {
    int length[kVoices] = {0, 0, 0};
    bool dropped = false;
    bool file_ended = false;
};

// Reads one song from the reader into the buffers after `used`.
SongText read_song(TextReader& reader, bool echo_on) {
    SongText song;
    const int used = song_store.used;
    const int size = song_store.size;
    int voice = 0;
    for (;;) {
        int c = reader.next();
        if (c == kEnd) {
            song.file_ended = true;
            return song;
        }
        switch (c) {
        case '*':
            return song;
        case ';':
        case '#':
            do c = reader.next();
            while (c != kEnd && c != '\n');
            break;
        case '"':
            for (;;) {
                c = reader.next();
                if (c == kEnd || c == '"' || c == '\n') break;
                if (echo_on) echo(c);
            }
            if (echo_on) echo_writer("\r\n");
            break;
        case '\n':
            voice = 0;
            break;
        case ',':
        case ':':
            voice = std::min(voice + 1, kVoices - 1);
            break;
        case ' ':
        case '\t':
            break;
        default: {
            int& length = song.length[voice];
            if (used + length + 1 < size) {
                std::uint8_t* text = song_store.buffer[voice].get() + used;
                text[length] = static_cast<std::uint8_t>(c);
                text[length + 1] = 0;
                ++length;
            } else {
                song.dropped = true;
            }
            break;
        }
        }
    }
}

void upper_case(const SongText& song) {
    for (int v = 0; v < kVoices; ++v) {
        std::uint8_t* text = song_store.buffer[v].get() + song_store.used;
        for (int i = 0; i < song.length[v]; ++i) {
            if (text[i] >= 'a' && text[i] <= 'z') text[i] -= 0x20;
        }
    }
}

// A song that is not kept leaves no bytes behind it, so every song counted
// later finds zero bytes after its texts.
void forget(const SongText& song) {
    for (int v = 0; v < kVoices; ++v) {
        std::uint8_t* text = song_store.buffer[v].get();
        const int end = std::min(song_store.used + song.length[v] + 1, song_store.size);
        std::fill(text + song_store.used, text + end, std::uint8_t{0});
    }
}

}  // namespace

void echo_writer_set(EchoWriter writer) { echo_writer = writer ? writer : console_write; }

}  // namespace music

int music_load(const char* name, std::int16_t tempo, std::int16_t echo) {
    using namespace music;
    std::vector<std::uint8_t> bytes;
    if (!name || !read_file(name, bytes)) return 1;
    // Without voice buffers (no music_init, or it failed) no song can be kept.
    if (!song_store.buffer[0]) return 3;

    TextReader reader(std::move(bytes));
    for (;;) {
        const SongText song = read_song(reader, echo == 1);
        upper_case(song);
        const int longest = *std::max_element(song.length, song.length + kVoices);
        if (song_store.song_count == kMaxSongs) {
            forget(song);
            return 4;
        }
        // The song needs its longest text and a zero byte; an empty song
        // needs the zero byte too.
        if (song.dropped || song_store.used + longest + 1 > song_store.size) {
            forget(song);
            return 3;
        }
        const int song_number = ++song_store.song_count;
        song_store.song_offset[song_number - 1] = song_store.used;
        song_store.used = static_cast<std::uint16_t>(song_store.used + longest + 1);

        for (Voice& voice : sequencer.voice) voice_reset(voice);
        if (!event_read(sequencer.voice[0])) return 2;
        event_read(sequencer.voice[1]);
        event_read(sequencer.voice[2]);

        if (tempo >= 30 && tempo <= 240) {
            song_store.song_tempo[song_number - 1] = static_cast<std::uint16_t>(tempo);
            tempo_set(static_cast<std::uint16_t>(tempo));
        }
        if (song.file_ended) return 0;
    }
}
