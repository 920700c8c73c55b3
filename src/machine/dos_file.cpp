/*
 * Opens regular files for two kinds of caller: one gets an owning stdio handle, the other the
 * bytes up to a cap. Both go through regular_open(), which checks the path, opens it and checks
 * again; on failure it leaves a text in `why` and a code in errno, from which file_read_regular()
 * tells a missing file from a failed one.
 */
#include "machine/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace machine {
namespace {

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// A descriptor of the regular file `path`, -1 with errno and `why` set.
// Looked at before it is opened: opening a device may do something.
int regular_open(const char* path, std::string& why) {
    struct stat status {};
    if (stat(path, &status) != 0) {
        why = std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        why = kind_of(status.st_mode);
        // Neither code is ENOENT or ENOTDIR, so file_read_regular() reports kFailed, not kMissing.
        errno = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    // Not waiting, should it have become a FIFO meanwhile.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    // Checks the descriptor itself, since the path may have come to name something else after the
    // first look.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        why = kind_of(status.st_mode);
        close(fd);
        // Set after close(), which may change errno itself.
        errno = ENODEV;
        return -1;
    }
    return fd;
}

}  // namespace

File file_open_read(const char* name, std::string* why) {
    if (!name) return nullptr;
    std::string reason;
    const int fd = regular_open(name, reason);
    if (fd < 0) {
        if (why) *why = reason;
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose() closes it; on failure it is still
    // ours to close.
    File file(fdopen(fd, "rb"));
    if (!file) {
        if (why) *why = std::strerror(errno);
        close(fd);
    }
    return file;
}

FileRead file_read_regular(const std::string& path, std::size_t cap, std::string& bytes, std::string& why,
                           bool* cut) {
    bytes.clear();
    if (cut) *cut = false;
    const int fd = regular_open(path.c_str(), why);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kFailed;
    // In steps, so a small file costs little whatever the cap.
    constexpr std::size_t kStep = 64 * 1024;
    // Keeps the read error, as the close() below may overwrite errno.
    int error = 0;
    for (;;) {
        const std::size_t done = bytes.size();
        if (done >= cap) break;
        // With a cap of 100000 and full reads, the steps are 65536 and then 34464 bytes.
        const std::size_t want = std::min(kStep, cap - done);
        bytes.resize(done + want);
        const ssize_t n = read(fd, bytes.data() + done, want);
        if (n < 0 && errno == EINTR) {
            bytes.resize(done);
            continue;
        }
        if (n < 0) error = errno;
        // Trims the buffer to what arrived, so its size is also the count of bytes read so far.
        bytes.resize(done + std::size_t(n > 0 ? n : 0));
        if (n <= 0) break;
    }
    char more;
    // One byte past the cap tells a file of exactly `cap` bytes from a longer one.
    if (cut && error == 0 && bytes.size() == cap) *cut = read(fd, &more, 1) > 0;
    close(fd);
    if (error == 0) return FileRead::kRead;
    why = std::strerror(error);
    bytes.clear();
    return FileRead::kFailed;
}

}  // namespace machine
