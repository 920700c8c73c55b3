// Making the folders a first save needs: the player's data folder exists
// only once something is saved there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "records/safe_save.h"
#include "text/quote.h"

namespace {

std::string parent_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The owner new folders get: the player, or, run as root below a folder
// another user owns (sudo keeping the player's HOME), that user, so the
// player's own runs can still save there.
bool make(const std::string& folder, const std::string& kept, const struct stat& above, std::string& why) {
    if (!kept.empty() && (folder == kept || kept.compare(0, folder.size() + 1, folder + "/") == 0)) {
        why = message_quote(folder) + " does not exist (it is not made by the game)";
        return false;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make the folder " + message_quote(folder) + ": " + std::strerror(errno);
        return false;
    }
    if (geteuid() == 0 && above.st_uid != 0) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat made {};
            if (fstat(fd, &made) == 0 && made.st_uid == 0) fchown(fd, above.st_uid, above.st_gid);
            close(fd);
        }
    }
    return true;
}

bool folders_make(const std::string& folder, const std::string& kept, struct stat& owner, std::string& why) {
    if (folder.empty()) return true;
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0) {
        owner = status;
        return true;  // not a folder: the save says so
    }
    const std::string parent = parent_of(folder);
    if (parent.empty() || parent == folder) return true;
    if (!folders_make(parent, kept, owner, why)) return false;
    // The folders below go to the same owner.
    return make(folder, kept, owner, why);
}

}  // namespace

bool safe_save_folders(const std::string& path, const std::string& kept, std::string& why) {
    struct stat owner {};
    const std::string folder = parent_of(path);
    if (folder.empty() || folder == "/") return true;
    return folders_make(folder, kept, owner, why);
}
