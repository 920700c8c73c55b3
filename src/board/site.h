// The built page, served from memory: the site folder's regular files are
// read once at start-up, so no path from a request ever reaches the file
// system; a request names one of them or nothing.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace board {

struct SiteFile {
    std::string content;
    std::string type;
};

class Site {
public:
    Site() = default;
    // Reads every regular file under `folder` (links are not followed).
    explicit Site(const std::filesystem::path& folder);

    // The file for a request's path ("/" and "/x/" mean their index.html).
    const SiteFile* find(const std::string& request_path) const;
    std::size_t size() const { return files_.size(); }

private:
    std::map<std::string, SiteFile> files_;  // by "/relative/path"
};

}  // namespace board
