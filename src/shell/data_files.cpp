#include "shell/data_files.h"

#include <sys/stat.h>

#include <cstdio>

#include "display/console.h"
#include "display/glyph.h"
#include "display/pattern.h"
#include "machine/dos_file.h"
#include "music/music.h"
#include "records/record_file.h"
#include "shell/base_name.h"
#include "shell/data_folder.h"
#include "shell/messages.h"
#include "text/quote.h"
#include "text/sjis.h"

DataFileNames data_file_names(const std::string& base_name) {
    const std::string stem = base_name_stem(base_name);
    DataFileNames names;
    names.folders_searched = data_folders_of(base_name);
    std::string folder = data_folder_choose(names.folders_searched, {stem + ".FNT", stem + ".C32", stem + ".BGM"});
    if (!folder.empty() && folder != "/") folder += "/";
    names.font = folder + stem + ".FNT";
    names.music = folder + stem + ".BGM";
    names.pattern = folder + stem + ".C32";
    return names;
}

namespace {

constexpr std::int16_t kVoiceBufferBytes = 8192;

// What a player loses when the loading ends at the glyph font or the music.
constexpr const char* kLostAfterFont =
    "the game plays without its lettering, music and pictures, and shows no records (they are kept)";
constexpr const char* kLostAfterMusic =
    "the game plays silent, without its pictures, and shows no records (they are kept)";
constexpr const char* kLostPictures = "the game plays without its pictures";

// The file name goes directly before its message, with no line break. The
// console speaks Shift-JIS; the name is the file system's UTF-8.
void report(const std::string& name, const char* text) {
    console_write(sjis::from_utf8(name).c_str());
    console_write(text);
}

// The game's own message is in Japanese on its screen; a player who started
// it from a terminal also gets one English line on standard error (where
// the message was copied, without a line break).
void explain(const std::string& what, const char* lost) {
    std::fprintf(stderr, "\nquindel: %s: %s\n", what.c_str(), lost);
}

// Why `name`, which is there, is no file to read (a FIFO, a device, a
// folder); empty when it is a regular file or is not there.
std::string not_a_file(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return "";
    std::string why;
    machine::file_open_read(name.c_str(), &why);
    return why;
}

std::string not_found(const char* kind, const std::string& name, const std::vector<std::string>& folders) {
    if (const std::string why = not_a_file(name); !why.empty())
        return std::string("cannot read the ") + kind + " " + message_quote(name) + " (" + why + ")";
    std::string searched;
    for (std::size_t i = 0; i < folders.size(); ++i)
        searched += (i == 0                    ? ""
                     : i + 1 == folders.size() ? " and "
                                               : ", ") +
                    (folders[i].empty() ? "." : message_quote(folders[i]));
    return std::string("cannot read the ") + kind + " " + message_quote(name) + " (looked in " + searched + ")";
}

// False when the loading is to end here.
bool music_load_reported(const DataFileNames& names) {
    const std::string& name = names.music;
    switch (static_cast<MusicResult>(music_load(name.c_str(), 0, 0))) {
    case MusicResult::kDone: return true;
    case MusicResult::kCannotOpen:
        report(name, message::kMusicCannotOpen);
        explain(not_found("music file", name, names.folders_searched), kLostAfterMusic);
        return false;
    case MusicResult::kNoFirstNote:
        report(name, message::kMusicFormat);
        explain(message_quote(name) + " is not a music file of this game", kLostAfterMusic);
        return false;
    case MusicResult::kNoRoom:
        console_write(message::kMusicOverflow);
        explain(message_quote(name) + " holds a song too long for the music buffers", kLostAfterMusic);
        return false;
    case MusicResult::kTooManySongs:
        report(name, message::kMusicTooManySongs);
        explain(message_quote(name) + " holds more than 16 songs", kLostAfterMusic);
        return false;
    default: return false;
    }
}

void patterns_load_reported(const DataFileNames& names) {
    const std::string& name = names.pattern;
    switch (pattern_file_load(name.c_str())) {
    case kPatternTooMany:
        console_write(message::kPatternTooMany);
        explain(message_quote(name) + " holds more patterns than there are slots",
                "the pictures past the last slot are missing");
        break;
    case kPatternUnusable:
        console_write(message::kPatternFormat);
        explain(message_quote(name) + " is not a pattern file of this game", kLostPictures);
        break;
    case kPatternOutOfMemory:
        console_write(message::kPatternNoMemory);
        explain("no memory for the patterns of " + message_quote(name), kLostPictures);
        break;
    case kPatternCannotOpen:
        console_write(message::kPatternCannotOpen);
        explain(not_found("pattern file", name, names.folders_searched), kLostPictures);
        break;
    default: break;  // the number of patterns loaded
    }
}

}  // namespace

void data_files_load(const DataFileNames& names) {
    glyph_font_save();
    if (font_file_load(names.font.c_str()) == 0) {
        report(names.font, message::kFontUnreadable);
        struct stat st {};
        explain(stat(names.font.c_str(), &st) != 0 || !S_ISREG(st.st_mode)
                    ? not_found("glyph font", names.font, names.folders_searched)
                    : message_quote(names.font) + " is not a glyph font of this game",
                kLostAfterFont);
        return;
    }
    if (static_cast<MusicResult>(music_init(kVoiceBufferBytes)) != MusicResult::kDone) {
        console_write(message::kMusicNoMemory);
        explain("no memory for the music", kLostAfterMusic);
        return;
    }
    if (!music_load_reported(names)) return;
    patterns_load_reported(names);
    record_file_read();
}
