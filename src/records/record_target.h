// Private to records/: where the record file really is. The name may be a
// link the player made; it is followed only while every link on the way is
// the player's own, and it must end at a regular file or at nothing yet.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace record_io {

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    ~Fd();
    int get() const { return fd_; }
    int release();
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

struct RecordTarget {
    Fd folder;         // the folder the file is (or will be) in
    std::string name;  // its name there
    bool exists = false;
    struct stat status {};  // when it exists: a regular file
};

// Finds the place of `path`. False with `why` when the name stands for
// anything but a regular file or a place for a new one: a folder, a device,
// a FIFO, a link another user owns, a link to nothing or to no regular file.
bool record_target_find(const std::string& path, RecordTarget& place, std::string& why);

// How a read of the record file went: kUnreadable is a regular file that
// is there but cannot be read (its errno in `why`), which a save must never
// replace, as it would replace records it could not merge.
enum class ReadResult { kRead, kNothing, kUnreadable };

// The bytes of the regular file at `path`, at most `limit` of them, for
// reading the records at start-up: links are followed as the system follows
// them, unless the name itself is a link another user owns; opened without
// waiting. kNothing when there is no regular file there.
ReadResult record_path_read(const std::string& path, std::size_t limit, std::string& bytes, std::string& why);

// The bytes of the regular file `name` in `folder`, at most `limit` of them
// (the rest is not read); opened without waiting and without following a
// link. kNothing when it is no longer a regular file.
ReadResult record_target_read(int folder, const std::string& name, std::size_t limit, std::string& bytes,
                              std::string& why);

}  // namespace record_io
