// Saving the record file. Under a lock beside the file, the stored records
// are read and merged with the table, the twelve lines go to a new file in
// the same folder, flushed to the disk and renamed over the old file, and
// the folder is flushed too: a crash, a kill or a full disk never leaves a
// half-written record file, and two copies of the game never lose each
// other's better records.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "records/record_file.h"
#include "records/record_place.h"
#include "records/tick_time.h"

namespace {

using record_io::Fd;

// Each label padded with blanks to 17 characters.
constexpr const char* kLabels[kRecordEntries] = {
    "RECORD(05):      ", "RECORD(10):      ", "RECORD(15):      ", "RECORD(20):      ",
    "LAP(00~05):      ", "LAP(05~10):      ", "LAP(10~15):      ", "LAP(15~20):      ",
    "BEST-LAP(00~05): ", "BEST-LAP(05~10): ", "BEST-LAP(10~15): ", "BEST-LAP(15~20): ",
};

// Temporary files are the record file's name (cut so the whole name still
// fits where the record file's fits), this mark and six letters or digits.
constexpr const char* kTemporaryMark = ".new-";
constexpr std::size_t kTemporaryLetters = 6;
constexpr const char* kLockEnding = ".lock";
constexpr const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Another copy holds the lock only while it saves: a few milliseconds.
constexpr int kLockTries = 50;
constexpr long kLockPauseNs = 10'000'000;

std::string name_cut(const std::string& name, std::size_t room) {
    return name.size() + room <= NAME_MAX ? name : name.substr(0, NAME_MAX - room);
}

std::string temporary_stem(const std::string& name) {
    return name_cut(name, std::strlen(kTemporaryMark) + kTemporaryLetters) + kTemporaryMark;
}

bool is_temporary(const std::string& entry, const std::string& stem) {
    if (entry.size() != stem.size() + kTemporaryLetters || entry.compare(0, stem.size(), stem) != 0)
        return false;
    for (std::size_t i = stem.size(); i < entry.size(); ++i)
        if (!std::strchr(kLetters, entry[i]) || entry[i] == '\0') return false;
    return true;
}

// The mode a newly created file gets under the current umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool all_written(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool fail(std::string& why, const char* what = nullptr) {
    why = what ? what : std::strerror(errno);
    return false;
}

// The lock file beside the record file, held until `lock` closes.
bool lock_take(const record_io::RecordPlace& place, Fd& lock, std::string& why) {
    const std::string name = name_cut(place.name, std::strlen(kLockEnding)) + kLockEnding;
    lock = Fd(openat(place.folder.get(), name.c_str(),
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!lock) return fail(why);
    struct stat status {};
    if (fstat(lock.get(), &status) != 0) return fail(why);
    if (!S_ISREG(status.st_mode)) return fail(why, "its lock file is not a regular file");
    for (int tries = 0; tries < kLockTries; ++tries) {
        if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return fail(why);
        const timespec pause{0, kLockPauseNs};
        nanosleep(&pause, nullptr);
    }
    return fail(why, "another program holds its lock");
}

// Removes what killed saves left in the folder: only names a save makes,
// only regular files of this user. The lock keeps live saves out.
void leftovers_remove(const record_io::RecordPlace& place) {
    const int copy = fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return;
    DIR* folder = fdopendir(copy);
    if (!folder) {
        close(copy);
        return;
    }
    const std::string stem = temporary_stem(place.name);
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (!is_temporary(name, stem)) continue;
        struct stat status {};
        if (fstatat(place.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(status.st_mode) && status.st_uid == geteuid())
            unlinkat(place.folder.get(), name.c_str(), 0);
    }
    closedir(folder);
}

// Creates a new temporary file in the record file's folder.
Fd temporary_create(const record_io::RecordPlace& place, std::string& name) {
    static std::mt19937 random(std::random_device{}() ^ std::uint32_t(getpid()) ^
                               std::uint32_t(std::time(nullptr)));
    const std::string stem = temporary_stem(place.name);
    for (int tries = 0; tries < 100; ++tries) {
        name = stem;
        for (std::size_t i = 0; i < kTemporaryLetters; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        Fd fd(openat(place.folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0600));
        if (fd || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return Fd();
}

// The new file takes the old one's owner, group and mode (the owner first:
// a change of owner clears the set-id bits).
bool attributes_copy(int fd, const record_io::RecordPlace& place) {
    if (!place.exists) return fchmod(fd, new_file_mode()) == 0;
    const struct stat& old = place.status;
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        // Only root may give a file away; anyone may keep a group of theirs.
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            if (errno != EPERM) return false;
            fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        }
    }
    return fchmod(fd, old.st_mode & 07777) == 0;
}

bool replace(const record_io::RecordPlace& place, const std::string& text, std::string& why) {
    std::string temporary;
    Fd fd = temporary_create(place, temporary);
    if (!fd) return fail(why);
    bool ok = attributes_copy(fd.get(), place) && all_written(fd.get(), text) && fsync(fd.get()) == 0;
    int error = errno;
    if (close(fd.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && renameat(place.folder.get(), temporary.c_str(), place.folder.get(), place.name.c_str()) == 0) {
        // The rename itself lasts only once the folder is on the disk.
        fsync(place.folder.get());
        return true;
    }
    if (ok) error = errno;
    unlinkat(place.folder.get(), temporary.c_str(), 0);
    errno = error;
    return fail(why);
}

}  // namespace

std::string record_file_text(const std::uint16_t table[kRecordEntries]) {
    std::string text;
    for (int entry = 0; entry < kRecordEntries; ++entry) {
        const unsigned value = table[entry];
        char line[64];
        // The line end is CR LF, as DOS text mode writes it.
        std::snprintf(line, sizeof line, "%s %05u %s%02u%s%02u%s\r\n", kLabels[entry], value, "(",
                      tick_seconds(value), "'", tick_hundredths(value), ")");
        text += line;
    }
    return text;
}

bool record_file_save(const std::string& path, const std::uint16_t table[kRecordEntries],
                      std::string& why) {
    record_io::RecordPlace place;
    if (!record_io::record_place_find(path, place, why)) return false;
    Fd lock;
    if (!lock_take(place, lock, why)) return false;

    // Under the lock, look again: the file may have come, gone or changed.
    struct stat status {};
    if (fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(status.st_mode)) return fail(why, "it is not a regular file");
        place.exists = true;
        place.status = status;
    } else if (errno == ENOENT) {
        place.exists = false;
    } else {
        return fail(why);
    }
    leftovers_remove(place);

    std::uint16_t merged[kRecordEntries];
    std::copy(table, table + kRecordEntries, merged);
    std::string stored;
    if (place.exists && record_io::record_place_read(place.folder.get(), place.name, kRecordFileMaxBytes, stored)) {
        std::uint16_t on_disk[kRecordEntries] = {};
        record_text_parse(stored, on_disk);
        record_table_merge(merged, on_disk);
    }
    const std::string text = record_file_text(merged);
    if (place.exists && stored == text) return true;
    return replace(place, text, why);
}

namespace {

// Makes the record file's folder and any missing folder above it, each new
// one for the player alone: the records live in the player's data folder,
// which exists only once something is saved there.
bool folder_make(const std::string& path, std::string& why) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return true;
    const std::string folder = path.substr(0, slash);
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0) return true;  // not a folder: the save says so
    if (!folder_make(folder, why)) return false;
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
    why = std::strerror(errno);
    return false;
}

}  // namespace

void record_file_write() {
    if (records.record_table[kRecordTotal] == 0) return;
    std::string why;
    if (folder_make(records.record_file_name, why) &&
        record_file_save(records.record_file_name, records.record_table, why)) {
        records.save_failure.clear();
        return;
    }
    // One line per fault: the next save after a failed one tries again.
    if (why == records.save_failure) return;
    records.save_failure = why;
    std::fprintf(stderr, "quindel: cannot save the records to %s (%s); the old record file stays as it was\n",
                 records.record_file_name.c_str(), why.c_str());
}
