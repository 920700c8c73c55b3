// Files as the program's DOS opens them, and as the hosts read theirs: only
// a regular file is opened (a FIFO or a device could block the start or
// never end), without waiting, and a reading handle is closed on every way
// out. Linux opens a folder; DOS cannot open one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace machine {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens `name` for reading in binary; empty when it cannot be opened or is
// no regular file, with the reason in `why` when given.
File file_open_read(const char* name, std::string* why = nullptr);

enum class FileRead { kRead, kMissing, kFailed };

// The bytes of the regular file `path`, at most `cap` of them; `cut` tells
// whether there was more. kMissing when nothing is there; kFailed with
// `why` when it is no regular file or cannot be read.
FileRead file_read_regular(const std::string& path, std::size_t cap, std::string& bytes, std::string& why,
                           bool* cut = nullptr);

}  // namespace machine
