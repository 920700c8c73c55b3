// Writing the record file: the twelve lines are written to a new file in the
// same folder, flushed to the disk and renamed over the old file, so a crash
// or a full disk never leaves a half-written record file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "records/record_file.h"

namespace {

// Each label padded with blanks to 17 characters.
constexpr const char* kLabels[kRecordEntries] = {
    "RECORD(05):      ", "RECORD(10):      ", "RECORD(15):      ", "RECORD(20):      ",
    "LAP(00~05):      ", "LAP(05~10):      ", "LAP(10~15):      ", "LAP(15~20):      ",
    "BEST-LAP(00~05): ", "BEST-LAP(05~10): ", "BEST-LAP(10~15): ", "BEST-LAP(15~20): ",
};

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

// One line on standard error; the game's own console stays silent.
void failure_report() {
    std::fprintf(stderr, "quindel: cannot save the records to %s (%s); the old record file stays as it was\n",
                 records.record_file_name.c_str(), std::strerror(errno));
}

// The file the records go to. A record file that is a link stays one, as a
// plain write through it would leave it: the new file replaces the link's
// final target, in the target's own folder.
std::string write_target() {
    namespace fs = std::filesystem;
    fs::path path = records.record_file_name;
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(path, error); ++hops) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

}  // namespace

std::string record_file_text(const std::uint16_t table[kRecordEntries]) {
    std::string text;
    for (int entry = 0; entry < kRecordEntries; ++entry) {
        const unsigned value = table[entry];
        char line[64];
        // The line end is CR LF, as DOS text mode writes it.
        std::snprintf(line, sizeof line, "%s %05u %s%02u%s%02u%s\r\n", kLabels[entry], value, "(",
                      value / 56, "'", value % 56 * 100 / 56, ")");
        text += line;
    }
    return text;
}

void record_file_write() {
    if (records.record_table[kRecordTotal] == 0) return;
    const std::string text = record_file_text(records.record_table);

    const std::string target = write_target();
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        failure_report();
        return;
    }
    struct stat old_file;
    const mode_t mode = stat(target.c_str(), &old_file) == 0 ? (old_file.st_mode & 07777)
                                                             : new_file_mode();
    bool ok = fchmod(fd, mode) == 0 && all_written(fd, text) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        if (rename(temporary.c_str(), target.c_str()) == 0) return;
        error = errno;
    }
    unlink(temporary.c_str());
    errno = error;
    failure_report();
}
