/*
 * Loads a folder into a map from request path to content and media type, then answers lookups from
 * that map alone. The constructor fills the map and find only reads it, so a file changed on disk
 * later is not seen by an existing Site.
 */
#include "board/site.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace board {
namespace {

// The match is on the exact extension, case included: ".HTML" falls through to the general binary
// type.
std::string type_of(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> kTypes = {{".html", "text/html; charset=utf-8"},
                                                              {".js", "text/javascript; charset=utf-8"},
                                                              {".mjs", "text/javascript; charset=utf-8"},
                                                              {".css", "text/css; charset=utf-8"},
                                                              {".wasm", "application/wasm"},
                                                              {".png", "image/png"},
                                                              {".json", "application/json"},
                                                              {".svg", "image/svg+xml"},
                                                              {".txt", "text/plain; charset=utf-8"},
                                                              {".ico", "image/x-icon"}};
    auto found = kTypes.find(file.extension().string());
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

}  // namespace

Site::Site(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(folder)) throw std::runtime_error("no site folder " + folder.string());
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // is_regular_file looks through a link at its target, so the is_symlink test is what keeps
        // linked files out.
        if (!entry.is_regular_file(/* symlink_status */) || entry.is_symlink()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // A file css/a.css under the folder is stored as "/css/a.css".
        std::string name = "/" + fs::relative(entry.path(), folder).generic_string();
        files_[name] = {content.str(), type_of(entry.path())};
    }
}

const SiteFile* Site::find(const std::string& request_path) const {
    std::string name = request_path;
    // "/x/" looks up "/x/index.html", while "/x" is looked up as it stands. The pointer returned
    // points into the map and lives no longer than the Site.
    if (name.empty() || name.back() == '/') name += "index.html";
    auto found = files_.find(name);
    return found == files_.end() ? nullptr : &found->second;
}

}  // namespace board
