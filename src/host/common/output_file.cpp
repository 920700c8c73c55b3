/*
 * Opens files for writing and wraps their descriptors as a stdio file or an ostream. output_open
 * walks the path link by link, opens what it leads to with O_NOFOLLOW, checks the open descriptor
 * and empties the file last, so a refused file keeps its contents. A descriptor returned belongs
 * to the caller until output_stdio or OutputStream::adopt takes it over. OutputStream keeps the
 * errno of the first failed write until close reports it.
 */
#include "host/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace host {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// a/b gives a, /b gives / and a bare b gives the current folder.
std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Where `path` leads through links of the player's own; false with `why`
// at a link someone else owns or a link to nothing.
bool own_links_follow(std::string& path, bool& through_link, std::string& why) {
    through_link = false;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT && through_link) {
                why = "it is a link to a file that does not exist";
                return false;
            }
            return true;  // made by the open, or its error said there
        }
        if (!S_ISLNK(status.st_mode)) return true;
        if (status.st_uid != geteuid()) {
            why = "it is a link that another user owns";
            return false;
        }
        // `links` counts those already followed: 40 are allowed and a 41st is refused, which also
        // ends a ring of links.
        if (links >= kMaxLinks) {
            why = std::strerror(ELOOP);
            return false;
        }
        // readlink cuts a long target without saying so. Two bytes beyond the size lstat gave mean
        // that a full buffer shows the link has grown; a reported size of 0 gets 257 bytes.
        std::vector<char> target(std::size_t(status.st_size > 0 ? status.st_size : 255) + 2);
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || std::size_t(n) >= target.size()) {
            why = n < 0 ? std::strerror(errno) : "its link changed while it was read";
            return false;
        }
        const std::string to(target.data(), std::size_t(n));
        // A relative target counts from the link's own folder: /home/a/out.wav leading to real.wav
        // becomes /home/a/real.wav.
        path = to[0] == '/' ? to : folder_of(path) + "/" + to;
        through_link = true;
    }
}

}  // namespace

int output_open(const std::string& path, std::string& why) {
    std::string target = path;
    bool through_link = false;
    if (!own_links_follow(target, through_link, why)) return -1;
    // No O_TRUNC yet: a file that is not to be written is left as it was.
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a link that changed while it was opened" : std::strerror(errno);
        return -1;
    }
    // Asks the descriptor, not the path, so the owner is that of the file now open. A file reached
    // without a link is not held to the owner test.
    struct stat status {};
    if (fstat(fd, &status) != 0 || (through_link && status.st_uid != geteuid())) {
        why = "it is a link to a file that another user owns";
        close(fd);
        return -1;
    }
    // A pipe or a device has no length to cut, so only a regular file is emptied.
    if (S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

std::string output_name_refused(const std::string& name) {
    if (name.empty()) return "an empty file name";
    if (name[0] == '/') return "an absolute path; outputs go in the script's folder";
    std::size_t start = 0;
    for (;;) {
        const auto slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Whole parts are compared: a/../b is refused, a..b is allowed.
        if (part == "..") return "a path out of the script's folder (\"..\")";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (name.back() == '/') return "a folder, not a file";
    return "";
}

// Goes down one folder at a time because O_NOFOLLOW guards only the last name of a path. For
// shots/day/one.txt it opens shots, then day, and `start` ends at 10, where one.txt begins.
// `folder` itself may be a link.
int output_open_within(const std::string& folder, const std::string& relative, std::string& why) {
    if (why = output_name_refused(relative); !why.empty()) return -1;
    int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t start = 0;
    for (auto slash = relative.find('/'); at >= 0 && slash != std::string::npos;
         slash = relative.find('/', start)) {
        const std::string part = relative.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        const int inner = openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(at);
        at = inner;
    }
    if (at < 0) {
        why = errno == ELOOP || errno == ENOTDIR ? "a part of it is a link or no folder" : std::strerror(errno);
        return -1;
    }
    const int fd = openat(at, relative.substr(start).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Saved before close(at), which could overwrite it.
    const int error = errno;
    close(at);
    if (fd < 0) {
        why = error == ELOOP ? "it is a link" : std::strerror(error);
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

int output_create_new(const std::string& path, std::string& why) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) why = std::strerror(errno);
    return fd;
}

int output_create_next(const std::string& start, const std::string& ending, std::string& name, std::string& why) {
    // Far more than a player takes in one second.
    constexpr int kMostNames = 10'000;
    // For shot and .png the names are shot.png, shot_2.png and so on to shot_10000.png. Only
    // EEXIST moves on to the next; another error is returned at once.
    for (int n = 1; n <= kMostNames; ++n) {
        name = n == 1 ? start + ending : start + "_" + std::to_string(n) + ending;
        const int fd = output_create_new(name, why);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    why = "every name is taken";
    return -1;
}

std::FILE* output_stdio(int fd) {
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "w");
    if (!file) close(fd);
    return file;
}

// Buffered writes to the descriptor; the first failure is kept.
class OutputStream::Buffer : public std::streambuf {
public:
    ~Buffer() override { finish(); }
    void adopt(int fd) {
        fd_ = fd;
        error_ = 0;
        setp(bytes_, bytes_ + sizeof bytes_);
    }
    bool is_open() const { return fd_ >= 0; }
    // May be called again: once the descriptor is gone it closes nothing and returns the same
    // error, so close() and both destructors can each call it.
    int finish() {
        if (fd_ < 0) return error_;
        flush_out();
        if (::close(fd_) != 0 && error_ == 0) error_ = errno;
        fd_ = -1;
        return error_;
    }

protected:
    int_type overflow(int_type c) override {
        if (!flush_out()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flush_out() ? 0 : -1; }

private:
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. After a
    // failure the bytes still held are dropped and later calls fail too, until adopt clears
    // error_.
    bool flush_out() {
        const char* at = pbase();
        while (at < pptr() && error_ == 0) {
            const ssize_t n = ::write(fd_, at, std::size_t(pptr() - at));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = errno;
            else at += n;
        }
        setp(bytes_, bytes_ + sizeof bytes_);
        return error_ == 0;
    }

    int fd_ = -1;
    int error_ = 0;
    char bytes_[8192];
};

// The base class is built before buffer_, so it starts with a null buffer, which sets badbit;
// rdbuf then hands it the real one and clears the state.
OutputStream::OutputStream() : std::ostream(nullptr), buffer_(std::make_unique<Buffer>()) { rdbuf(buffer_.get()); }

OutputStream::~OutputStream() { buffer_->finish(); }

void OutputStream::adopt(int fd) {
    buffer_->finish();
    clear();
    if (fd < 0) {
        setstate(std::ios::failbit);
        return;
    }
    buffer_->adopt(fd);
}

bool OutputStream::is_open() const { return buffer_->is_open(); }

bool OutputStream::close(std::string& why) {
    flush();
    const int error = buffer_->finish();
    if (error != 0) why = std::strerror(error);
    else if (fail()) why = "a write failed";
    return error == 0 && !fail();
}

}  // namespace host
