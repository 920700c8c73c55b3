// The safe save of one of the player's files (the record file, a kept run):
// under a lock file beside it, the stored text is read and the new text made
// from it, then written so that a crash, a kill or a full disk never leaves
// a half-written file and copies of the game saving together never lose
// each other's text. The lock is only tried, never waited for: a caller
// that finds it taken tries again later (the game plays on meanwhile).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

enum class SaveResult { kSaved, kLockBusy, kFailed };

struct SaveFailure {
    std::string why;        // for the message
    bool old_file = false;  // a file stands at the name, left as it was
};

// The new text from the stored one (null: there is none yet).
using SaveText = std::function<std::string(const std::string* stored)>;

// Saves the text that `text_of` makes to `path`. A file that is there but
// cannot be read is never replaced. The file is replaced whole by a new one
// renamed over it, keeping its owner, group and mode; where the folder
// takes no new file, or the owner could not be kept, it is rewritten in
// place (the full text first, then cut to its length). A link is followed
// only while the player owns it. The lock file is opened for reading only
// and made with the file's own mode bits, so every player who may write
// the file may take it. Run as root in a folder another user owns, what
// the save makes there is given to that user. At most `stored_limit`
// bytes of the stored file are read.
SaveResult safe_save(const std::string& path, std::size_t stored_limit, const SaveText& text_of,
                     SaveFailure& failure);

// The lock file's path for `path`.
std::string safe_save_lock_name(const std::string& path);

// Makes the missing folders above `path` (never `kept`, nor one above it):
// each for the player alone, or, run as root below a folder another user
// owns, owned by that user. False with `why` when one cannot be made.
bool safe_save_folders(const std::string& path, const std::string& kept, std::string& why);
