// Files as the program's DOS opens them: a reading handle closed on every
// way out, and a folder that is no file at all (Linux opens a folder; DOS
// cannot open one).
#pragma once

#include <cstdio>
#include <memory>

namespace machine {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens `name` for reading in binary; empty when it cannot be opened or
// names a folder.
File file_open_read(const char* name);

}  // namespace machine
