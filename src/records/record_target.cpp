// Finding the record file through the player's own links, and reading it
// without ever waiting on a FIFO or a device.
#include "records/record_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace record_io {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

bool fail(std::string& why, const std::string& text) {
    why = text;
    return false;
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.release();
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) close(fd_);
}

int Fd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool record_target_find(const std::string& path, RecordTarget& place, std::string& why) {
    std::string current = path;
    for (int links = 0;; ++links) {
        const auto slash = current.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : current.substr(0, slash);
        const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
        if (name.empty() || name == "." || name == "..") return fail(why, "it is a folder");

        place.folder = Fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!place.folder) return fail(why, std::strerror(errno));
        struct stat status {};
        if (fstatat(place.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return fail(why, std::strerror(errno));
            // A link to nothing would make the save create a file wherever
            // it points: only a name of the player's own path is created.
            if (links > 0) return fail(why, "it is a link to a file that does not exist");
            place.name = name;
            place.exists = false;
            return true;
        }
        if (S_ISREG(status.st_mode)) {
            place.name = name;
            place.exists = true;
            place.status = status;
            return true;
        }
        if (!S_ISLNK(status.st_mode))
            return fail(why, links > 0 ? "it is a link to something that is not a regular file"
                                       : "it is not a regular file");
        // A link planted in a shared folder must not steer the save.
        if (status.st_uid != geteuid()) return fail(why, "it is a link that another user owns");
        if (links >= kMaxLinks) return fail(why, std::strerror(ELOOP));

        std::vector<char> target(std::size_t(status.st_size > 0 ? status.st_size : 255) + 2);
        const ssize_t n = readlinkat(place.folder.get(), name.c_str(), target.data(), target.size());
        if (n < 0) return fail(why, std::strerror(errno));
        if (std::size_t(n) >= target.size()) return fail(why, "its link changed while it was read");
        const std::string to(target.data(), std::size_t(n));
        current = to[0] == '/' ? to : folder + "/" + to;
    }
}

namespace {

ReadResult regular_read(const Fd& file, std::size_t limit, std::string& bytes, std::string& why) {
    struct stat status {};
    if (fstat(file.get(), &status) != 0) {
        why = std::strerror(errno);
        return ReadResult::kUnreadable;
    }
    if (!S_ISREG(status.st_mode)) return ReadResult::kNothing;
    bytes.resize(limit);
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t n = read(file.get(), bytes.data() + done, limit - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            bytes.clear();
            return ReadResult::kUnreadable;
        }
        if (n == 0) break;
        done += std::size_t(n);
    }
    bytes.resize(done);
    return ReadResult::kRead;
}

ReadResult open_failed(std::string& why) {
    // A part of the path that is no folder: there is no file there either.
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kNothing;
    why = std::strerror(errno);
    return ReadResult::kUnreadable;
}

}  // namespace

ReadResult record_path_read(const std::string& path, std::size_t limit, std::string& bytes, std::string& why) {
    bytes.clear();
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return open_failed(why);
    if (S_ISLNK(status.st_mode) && status.st_uid != geteuid()) return ReadResult::kNothing;
    // Not even opened when it is no regular file: opening a device may do
    // something.
    if (stat(path.c_str(), &status) != 0) return open_failed(why);
    if (!S_ISREG(status.st_mode)) return ReadResult::kNothing;
    const Fd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file) return open_failed(why);
    return regular_read(file, limit, bytes, why);
}

ReadResult record_target_read(int folder, const std::string& name, std::size_t limit, std::string& bytes,
                              std::string& why) {
    bytes.clear();
    const Fd file(openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!file) return errno == ELOOP ? ReadResult::kNothing : open_failed(why);
    return regular_read(file, limit, bytes, why);
}

}  // namespace record_io
