// The music file loader: songs separated by "*", voices by "," or ":", each
// line starting again in voice 0; comments from ";" or "#", quoted texts.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "music/machine_calls.h"
#include "music/music_file.h"

namespace music {

namespace {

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

// The song store holds at most 3 x 32,767 characters; comments and quoted
// texts come on top, but no music file comes near this. A longer input (a
// device, an endless pipe) is read no further.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

// False when the file cannot be opened; `cut` when it goes on beyond what
// is read.
bool read_file(const char* name, std::vector<std::uint8_t>& bytes, bool& cut) {
    const File file = file_open_read(name);
    if (!file) return false;
    std::uint8_t chunk[4096];
    std::size_t got;
    cut = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        if (bytes.size() + got > kMaxFileBytes) {
            cut = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return true;
}

void echo_character(EchoWriter echo, int c) {
    const char text[2] = {static_cast<char>(c), 0};
    echo(text);
}

// One song as read: its text lengths per voice and whether all of it fit.
struct SongText {
    int length[kVoices] = {0, 0, 0};
    bool dropped = false;
    bool file_ended = false;
};

// Reads one song from the reader into the buffers after `used`.
SongText read_song(TextReader& reader, SongStore& store, EchoWriter echo) {
    SongText song;
    const int used = store.used;
    const int size = store.size;
    int voice = 0;
    for (;;) {
        int c = reader.next();
        if (c == kEnd) {
            song.file_ended = true;
            return song;
        }
        switch (c) {
        case '*': return song;
        case ';':
        case '#':
            do c = reader.next();
            while (c != kEnd && c != '\n');
            break;
        case '"':
            for (;;) {
                c = reader.next();
                if (c == kEnd || c == '"' || c == '\n') break;
                if (echo) echo_character(echo, c);
            }
            if (echo) echo("\r\n");
            break;
        case '\n': voice = 0; break;
        case ',':
        case ':': voice = std::min(voice + 1, kVoices - 1); break;
        case ' ':
        case '\t': break;
        default: {
            int& length = song.length[voice];
            if (used + length + 1 < size) {
                std::uint8_t* text = store.buffer[voice].get() + used;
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

void upper_case(SongStore& store, const SongText& song) {
    for (int v = 0; v < kVoices; ++v) {
        std::uint8_t* text = store.buffer[v].get() + store.used;
        for (int i = 0; i < song.length[v]; ++i) {
            if (text[i] >= 'a' && text[i] <= 'z') text[i] -= 0x20;
        }
    }
}

// A song that is not kept leaves no bytes behind it, so every song counted
// later finds zero bytes after its texts.
void forget(SongStore& store, const SongText& song) {
    for (int v = 0; v < kVoices; ++v) {
        std::uint8_t* text = store.buffer[v].get();
        const int end = std::min(store.used + song.length[v] + 1, store.size);
        std::fill(text + store.used, text + end, std::uint8_t{0});
    }
}

// The format test: the first events of the checked song, read by voices of
// the loader's own. A tempo command met on the way is the tempo loading
// leaves, unless the file's starting tempo follows it.
bool format_test(const SongStore& store, int check_song, FileLoad& load) {
    load.checked = true;
    const std::uint16_t offset = song_offset(store, check_song);
    for (int v = 0; v < kVoices; ++v) {
        load.voice[v] = Voice{};
        load.voice[v].base = store.buffer[v].get();
        voice_reset(load.voice[v], offset);
    }
    for (int v = 0; v < kVoices; ++v) {
        const Event event = event_read(load.voice[v]);
        if (event.tempo != 0) load.tempo = event.tempo;
        if (v == 0 && !event.found) return false;
    }
    return true;
}

}  // namespace

FileLoad music_file_load(SongStore& store, const char* name, std::int16_t tempo, EchoWriter echo, int check_song) {
    FileLoad load;
    std::vector<std::uint8_t> bytes;
    bool cut = false;
    if (!name || !read_file(name, bytes, cut)) {
        load.result = MusicResult::kCannotOpen;
        return load;
    }
    // Without voice buffers (no music_init, or it failed) no song can be kept.
    if (!store.buffer[0] || !store.buffer[1] || !store.buffer[2]) {
        load.result = MusicResult::kNoRoom;
        return load;
    }

    TextReader reader(std::move(bytes));
    for (;;) {
        const SongText song = read_song(reader, store, echo);
        upper_case(store, song);
        const int longest = *std::max_element(song.length, song.length + kVoices);
        if (store.song_count == kMaxSongs) {
            forget(store, song);
            load.result = MusicResult::kTooManySongs;
            return load;
        }
        // The song needs its longest text and a zero byte; an empty song
        // needs the zero byte too.
        // A song that the end of what was read cut short does not fit either.
        const bool cut_short = cut && song.file_ended;
        if (song.dropped || cut_short || store.used + longest + 1 > store.size) {
            forget(store, song);
            load.result = MusicResult::kNoRoom;
            return load;
        }
        const int song_number = ++store.song_count;
        store.song_offset[song_number - 1] = store.used;
        store.used = static_cast<std::uint16_t>(store.used + longest + 1);

        if (!format_test(store, check_song, load)) {
            load.result = MusicResult::kNoFirstNote;
            return load;
        }
        if (tempo >= 30 && tempo <= 240) {
            store.song_tempo[song_number - 1] = static_cast<std::uint16_t>(tempo);
            load.tempo = static_cast<std::uint16_t>(tempo);
        }
        if (song.file_ended) return load;
    }
}

}  // namespace music
