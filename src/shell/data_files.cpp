#include "shell/data_files.h"

#include "display/console.h"
#include "display/glyph.h"
#include "display/pattern.h"
#include "display/sjis.h"
#include "music/music.h"
#include "records/record_file.h"
#include "shell/messages.h"

DataFileNames data_file_names(const std::string& base_name) {
    return {base_name + ".FNT", base_name + ".BGM", base_name + ".C32", base_name + ".SCR"};
}

namespace {

constexpr std::int16_t kVoiceBufferBytes = 8192;

// The file name goes directly before its message, with no line break. The
// console speaks Shift-JIS; the name is the file system's UTF-8.
void report(const std::string& name, const char* text) {
    console_write(sjis::from_utf8(name).c_str());
    console_write(text);
}

// False when the loading is to end here.
bool music_load_reported(const std::string& music_file_name) {
    switch (static_cast<MusicResult>(music_load(music_file_name.c_str(), 0, 0))) {
    case MusicResult::kDone: return true;
    case MusicResult::kCannotOpen: report(music_file_name, message::kMusicCannotOpen); return false;
    case MusicResult::kNoFirstNote: report(music_file_name, message::kMusicFormat); return false;
    case MusicResult::kNoRoom: console_write(message::kMusicOverflow); return false;
    case MusicResult::kTooManySongs:
        report(music_file_name, message::kMusicTooManySongs);
        return false;
    default: return false;
    }
}

void patterns_load_reported(const std::string& pattern_file_name) {
    switch (pattern_file_load(pattern_file_name.c_str())) {
    case -31: console_write(message::kPatternTooMany); break;
    case -13: console_write(message::kPatternFormat); break;
    case -8: console_write(message::kPatternNoMemory); break;
    case -2: console_write(message::kPatternCannotOpen); break;
    default: break;  // the number of patterns loaded
    }
}

}  // namespace

void data_files_load(const DataFileNames& names) {
    records.record_file_name = names.records;
    glyph_font_save();
    if (font_file_load(names.font.c_str()) == 0) {
        report(names.font, message::kFontUnreadable);
        return;
    }
    if (static_cast<MusicResult>(music_init(kVoiceBufferBytes)) != MusicResult::kDone) {
        console_write(message::kMusicNoMemory);
        return;
    }
    if (!music_load_reported(names.music)) return;
    patterns_load_reported(names.pattern);
    record_file_read();
}
