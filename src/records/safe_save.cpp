// The safe save. Under the lock, the stored file is read and the new text
// made from it; the text goes to a new file in the same folder, flushed to
// the disk and renamed over the old one, and the folder is flushed too. In
// place, the text is written over the old bytes and the file cut after it.
#include "records/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "records/record_target.h"
#include "text/quote.h"

namespace {

using record_io::Fd;
using record_io::RecordTarget;

// Temporary files are the file's name (cut so the whole name still fits
// where the file's fits), this mark and six letters or digits.
constexpr const char* kTemporaryMark = ".new-";
constexpr std::size_t kTemporaryLetters = 6;
constexpr const char* kLockEnding = ".lock";
constexpr const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string name_cut(const std::string& name, std::size_t room) {
    return name.size() + room <= NAME_MAX ? name : name.substr(0, NAME_MAX - room);
}

std::string temporary_stem(const std::string& name) {
    return name_cut(name, std::strlen(kTemporaryMark) + kTemporaryLetters) + kTemporaryMark;
}

std::string lock_name(const std::string& name) { return name_cut(name, std::strlen(kLockEnding)) + kLockEnding; }

bool is_temporary(const std::string& entry, const std::string& stem) {
    if (entry.size() != stem.size() + kTemporaryLetters || entry.compare(0, stem.size(), stem) != 0) return false;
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

bool all_written(int fd, const std::string& text, off_t at) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, at + off_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

SaveResult fail(SaveFailure& failure, const std::string& why) {
    failure.why = why;
    return SaveResult::kFailed;
}

SaveResult fail_errno(SaveFailure& failure) { return fail(failure, std::strerror(errno)); }

// Run as root in a folder another user owns (sudo with the player's HOME),
// a new file goes to that user: a root-owned file there would refuse the
// player's own saves later.
void give_to_folder_owner(int fd, int folder) {
    if (geteuid() != 0) return;
    struct stat owner {};
    if (fstat(folder, &owner) == 0 && owner.st_uid != 0) fchown(fd, owner.st_uid, owner.st_gid);
}

bool group_is_mine(gid_t group) {
    if (group == getegid()) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    return false;
}

// Whether a new file can take the old one's owner and group: only root may
// give a file away, and a player may give one only to a group of theirs.
bool owner_keepable(const struct stat& old) {
    if (geteuid() == 0) return true;
    return old.st_uid == geteuid() && group_is_mine(old.st_gid);
}

// The lock, held until `lock` closes: the lock file beside the file, or,
// where the folder takes no new file and there is no lock file yet, the
// file itself (then nobody can replace it, only rewrite it in place).
SaveResult lock_take(const RecordTarget& place, const std::string& shown_lock, Fd& lock, SaveFailure& failure) {
    const std::string name = lock_name(place.name);
    const auto lock_failed = [&](const std::string& why) {
        return fail(failure, "its lock file " + message_quote(shown_lock) + ": " + why);
    };
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    lock = Fd(openat(place.folder.get(), name.c_str(), kFlags));
    if (!lock && errno == ENOENT) {
        const mode_t mode = place.exists ? (place.status.st_mode & 0666) : new_file_mode();
        lock = Fd(openat(place.folder.get(), name.c_str(), kFlags | O_CREAT | O_EXCL, mode));
        if (lock) {
            // Exactly the file's bits, whatever the umask: every player who
            // may write the file may take its lock.
            fchmod(lock.get(), mode);
            give_to_folder_owner(lock.get(), place.folder.get());
        } else if (errno == EEXIST) {
            lock = Fd(openat(place.folder.get(), name.c_str(), kFlags));
        } else if ((errno == EACCES || errno == EPERM) && place.exists) {
            lock = Fd(openat(place.folder.get(), place.name.c_str(), kFlags));
            if (!lock) return fail_errno(failure);
        }
    }
    if (!lock) return lock_failed(std::strerror(errno));
    struct stat status {};
    if (fstat(lock.get(), &status) != 0) return lock_failed(std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return lock_failed("it is not a regular file");
    for (;;) {
        if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return SaveResult::kSaved;
        if (errno == EWOULDBLOCK) return SaveResult::kLockBusy;
        if (errno != EINTR) return lock_failed(std::strerror(errno));
    }
}

// Removes what killed saves left in the folder: only names a save makes,
// only regular files of this user. The lock keeps live saves out.
void leftovers_remove(const RecordTarget& place) {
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
        if (S_ISREG(status.st_mode) && status.st_uid == geteuid()) unlinkat(place.folder.get(), name.c_str(), 0);
    }
    closedir(folder);
}

// Creates a new temporary file in the file's folder.
Fd temporary_create(const RecordTarget& place, std::string& name) {
    static std::mt19937 random(std::random_device{}() ^ std::uint32_t(getpid()) ^
                               std::uint32_t(std::time(nullptr)));
    const std::string stem = temporary_stem(place.name);
    for (int tries = 0; tries < 100; ++tries) {
        name = stem;
        for (std::size_t i = 0; i < kTemporaryLetters; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        Fd fd(openat(place.folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return Fd();
}

// The new file takes the old one's owner, group and mode (the owner first:
// a change of owner clears the set-id bits).
bool attributes_copy(int fd, const RecordTarget& place) {
    if (!place.exists) {
        give_to_folder_owner(fd, place.folder.get());
        return fchmod(fd, new_file_mode()) == 0;
    }
    const struct stat& old = place.status;
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes the new text over the old file's bytes, then cuts what is left
// after it: the file never holds less than one whole text, and the lock
// keeps the other writers out meanwhile.
SaveResult rewrite_in_place(const RecordTarget& place, const std::string& text, SaveFailure& failure) {
    const Fd fd(openat(place.folder.get(), place.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return fail_errno(failure);
    struct stat status {};
    if (fstat(fd.get(), &status) != 0) return fail_errno(failure);
    if (!S_ISREG(status.st_mode) || status.st_ino != place.status.st_ino || status.st_dev != place.status.st_dev)
        return fail(failure, "it changed while it was saved");
    if (!all_written(fd.get(), text, 0) || fsync(fd.get()) != 0) return fail_errno(failure);
    if (status.st_size > off_t(text.size()) &&
        (ftruncate(fd.get(), off_t(text.size())) != 0 || fsync(fd.get()) != 0))
        return fail_errno(failure);
    return SaveResult::kSaved;
}

SaveResult replace(const RecordTarget& place, const std::string& text, SaveFailure& failure) {
    std::string temporary;
    Fd fd = temporary_create(place, temporary);
    if (!fd) {
        // A folder that takes no new file: a file the player may write is
        // rewritten where it is.
        if ((errno == EACCES || errno == EPERM) && place.exists) return rewrite_in_place(place, text, failure);
        return fail_errno(failure);
    }
    bool ok = attributes_copy(fd.get(), place) && all_written(fd.get(), text, 0) && fsync(fd.get()) == 0;
    int error = errno;
    if (close(fd.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && renameat(place.folder.get(), temporary.c_str(), place.folder.get(), place.name.c_str()) == 0) {
        // The rename itself lasts only once the folder is on the disk.
        fsync(place.folder.get());
        return SaveResult::kSaved;
    }
    if (ok) error = errno;
    unlinkat(place.folder.get(), temporary.c_str(), 0);
    errno = error;
    return fail_errno(failure);
}

// Under the lock, looks again: the file may have come, gone or changed.
bool look_again(RecordTarget& place, SaveFailure& failure) {
    struct stat status {};
    if (fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            fail_errno(failure);
            return false;
        }
        place.exists = false;
        return true;
    }
    if (!S_ISREG(status.st_mode)) {
        fail(failure, "it is not a regular file");
        return false;
    }
    place.exists = true;
    place.status = status;
    return true;
}

}  // namespace

std::string safe_save_lock_name(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return folder + lock_name(slash == std::string::npos ? path : path.substr(slash + 1));
}

SaveResult safe_save(const std::string& path, std::size_t stored_limit, const SaveText& text_of,
                     SaveFailure& failure) {
    failure = {};
    RecordTarget place;
    std::string why;
    if (!record_io::record_target_find(path, place, why)) {
        failure.old_file = place.exists;
        return fail(failure, why);
    }
    failure.old_file = place.exists;
    Fd lock;
    if (const SaveResult taken = lock_take(place, safe_save_lock_name(path), lock, failure);
        taken != SaveResult::kSaved)
        return taken;
    if (!look_again(place, failure)) return SaveResult::kFailed;
    failure.old_file = place.exists;
    leftovers_remove(place);

    std::string stored;
    bool have_stored = false;
    if (place.exists) {
        switch (record_io::record_target_read(place.folder.get(), place.name, stored_limit, stored, why)) {
        case record_io::ReadResult::kRead: have_stored = true; break;
        case record_io::ReadResult::kNothing: return fail(failure, "it is not a regular file");
        // What cannot be read cannot be merged: replacing it would lose it.
        case record_io::ReadResult::kUnreadable: return fail(failure, "it cannot be read: " + why);
        }
    }
    const std::string text = text_of(have_stored ? &stored : nullptr);
    if (have_stored && stored == text) return SaveResult::kSaved;
    if (place.exists && !owner_keepable(place.status)) return rewrite_in_place(place, text, failure);
    return replace(place, text, failure);
}
