#include "machine/dos_file.h"

#include <sys/stat.h>

namespace machine {

File file_open_read(const char* name) {
    if (!name) return nullptr;
    File file(std::fopen(name, "rb"));
    if (!file) return nullptr;
    struct stat status;
    if (fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) return nullptr;
    return file;
}

}  // namespace machine
