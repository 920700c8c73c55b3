// Opening the files the game writes (--wav, --beeper-log, --record-input,
// --timing-log, screenshots, script dumps) so that no link planted at the
// name turns the write onto another file: a link is followed only while it
// and what it points at are the player's own, as the record save does.
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace host {

// Opens `path` for writing, created (mode 0666 under the umask) or emptied.
// -1 with `why` (the reason, for a message) when it is a link another user
// owns, a link to nothing or to another user's file, or cannot be opened.
int output_open(const std::string& path, std::string& why);
// Opens `relative` inside `folder` for writing, created or emptied, as a
// script's outputs are: every part of it is a name inside the folder (no
// "..", not absolute) and no part is a link. -1 with `why`.
int output_open_within(const std::string& folder, const std::string& relative, std::string& why);
// Why `name` cannot name a script's output (absolute, "..", empty), or
// empty when it can.
std::string output_name_refused(const std::string& name);
// Creates the new file `path`, never opening one that is there (errno
// EEXIST then, so the caller takes the next name) nor a link.
int output_create_new(const std::string& path, std::string& why);

// Creates the first free name of `start` + `ending`, `start`_2 + `ending`,
// ... (a screenshot's), by output_create_new: a name that comes into being
// meanwhile, or a link planted for it, is passed over. -1 with `why`.
int output_create_next(const std::string& start, const std::string& ending, std::string& name, std::string& why);

// A stream writing to a descriptor it owns; fails as the writes fail.
class OutputStream : public std::ostream {
public:
    OutputStream();
    ~OutputStream() override;
    // Takes `fd` (-1 leaves the stream failed).
    void adopt(int fd);
    bool is_open() const;
    // Flushes and closes; false when any write or the close failed, with
    // the errno of the first failure in `why`.
    bool close(std::string& why);

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
};

// A stdio stream over a descriptor from output_open; null (and the
// descriptor closed) when it cannot be made.
std::FILE* output_stdio(int fd);

}  // namespace host
