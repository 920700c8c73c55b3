/*
 * Makes throwaway folders for tests, puts copies of the built game into them, and reads, writes
 * and splits text files. A TestFolder owns a root under the temporary folder with a work folder
 * inside, and its destructor removes the whole root; a GameFolder fills the work folder with the
 * program and the chosen data. Both ways to run the copy go through game_launch, which settles
 * program, arguments, folder and home environment before the child starts.
 */
#include "support/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace test_support {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A line end at the very end adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

namespace {

// Open to others, so a program run as nobody can reach what is inside.
constexpr fs::perms kFolderPerms = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;

void folder_make(const fs::path& path) {
    fs::create_directories(path);
    // Set separately because the process's umask may have held back some permissions when the
    // folder was created.
    fs::permissions(path, kFolderPerms);
}

}  // namespace

TestFolder::TestFolder(const std::string& name) {
    static int made = 0;
    std::string safe = name;
    // A slash would split the name into nested folders, so "a/b" becomes "a-b".
    for (char& c : safe)
        if (c == '/') c = '-';
    // The process id keeps test programs running at once apart, the counter the folders within one
    // of them.
    const fs::path path = fs::temp_directory_path() /
                          ("quindel-test-" + safe + "-" + std::to_string(getpid()) + "-" + std::to_string(made++));
    fs::remove_all(path);
    folder_make(path);
    root_ = fs::canonical(path);
    // The home folder goes beside it, out of what the test looks at.
    path_ = root_ / "work";
    folder_make(path_);
}

TestFolder::~TestFolder() {
    if (std::getenv("QUINDEL_KEEP_TEST_FOLDERS")) return;
    // Errors are collected here instead of thrown, since this runs in a destructor.
    std::error_code ignored;
    // A test may have left parts of it read-only.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Permissions are added before the iterator steps into the folder. Links are passed over,
        // as the change would reach their target.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

std::vector<std::string> TestFolder::home_environment() const {
    const fs::path home = root_ / "home";
    folder_make(home);
    return {"HOME=" + home.string(), "XDG_DATA_HOME=",  "XDG_CONFIG_HOME=",
            "XDG_CACHE_HOME=",       "XDG_STATE_HOME=", "XDG_PICTURES_DIR="};
}

GameFolder::GameFolder(const std::string& name, const GameCopy& copy)
    : TestFolder(name), player_records_(copy.player_records) {
    if (!copy.subfolder.empty()) {
        // From here on path(), program() and read() all refer to the subfolder.
        path_ /= copy.subfolder;
        folder_make(path_);
    }
    fs::copy_file(copy.program.empty() ? fs::path(QUINDEL_BINARY) : copy.program, program());
    const fs::path build = fs::path(QUINDEL_BINARY).parent_path();
    const std::pair<DataFile, const char*> files[] = {
        {kFont, "quindel.FNT"}, {kMusic, "quindel.BGM"}, {kPatterns, "quindel.C32"}};
    for (const auto& [kind, file] : files)
        if (copy.data & kind) fs::copy_file(build / file, path_ / file);
    // The window host is a module the game loads from beside itself.
    if (copy.program.empty() && fs::exists(build / "quindel-window.so"))
        fs::copy_file(build / "quindel-window.so", path_ / "quindel-window.so");
}

Launch GameFolder::game_launch(const std::vector<std::string>& args) const {
    std::vector<std::string> all;
    if (!player_records_) all = {"--records", (path_ / "quindel.SCR").string()};
    all.insert(all.end(), args.begin(), args.end());
    Launch launch(program(), all, path_);
    launch.environment = home_environment();
    return launch;
}

Outcome GameFolder::run(Launch launch) const {
    Launch game = game_launch(launch.args);
    launch.program = game.program;
    launch.args = game.args;
    launch.folder = game.folder;
    // The launch's own entries stay last; they are applied in order, so they win over the home
    // ones.
    launch.environment.insert(launch.environment.begin(), game.environment.begin(), game.environment.end());
    return test_support::launch(launch);
}

Outcome GameFolder::run(const std::vector<std::string>& args) const {
    return test_support::launch(game_launch(args));
}

}  // namespace test_support
