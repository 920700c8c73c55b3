// Folders of a test's own under the system's temporary folder, and the one
// way to give a test a copy of the game: the executable with the data files
// the build made beside it, as a player has it (its record file beside it
// too, unless the test asks for a player's data folder, so every test plays
// its own copy).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/launch.h"

namespace test_support {

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);
// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// A fresh empty folder, removed with all it holds when the test is done
// (QUINDEL_KEEP_TEST_FOLDERS=1 keeps it for a look at what a run left).
class TestFolder {
public:
    explicit TestFolder(const std::string& name);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    std::string read(const std::string& name) const { return read_file(path_ / name); }
    void write(const std::string& name, const std::string& text) const { write_file(path_ / name, text); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    // For a program run here: a home folder inside this one (HOME, with the
    // XDG folders left to follow it), so nothing of the user's is read or
    // written.
    std::vector<std::string> home_environment() const;
    // That home folder, and where a program run with it keeps the game's
    // records: the home's data folder.
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path home_records() const { return home() / ".local/share/quindel/quindel.SCR"; }

protected:
    std::filesystem::path root_;  // what is removed: path_ and the home folder
    std::filesystem::path path_;  // where the test works
};

// The data files a game folder can be given.
enum DataFile : unsigned { kFont = 1, kMusic = 2, kPatterns = 4, kAllData = 7 };

struct GameCopy {
    GameCopy(unsigned data = kAllData, std::string subfolder = {}, std::filesystem::path program = {})
        : data(data), subfolder(std::move(subfolder)), program(std::move(program)) {}

    unsigned data = kAllData;  // which of the build's data files go beside it
    std::string subfolder;     // the game in this subfolder of the test's folder
    // The executable to copy as the game; empty: the game the build made.
    std::filesystem::path program;
    // Where the copy keeps its records: beside itself (--records), where the
    // tests read and write them; or, when set, where a player's go (the
    // home's data folder, home_records()).
    bool player_records = false;
};

// A test folder holding a copy of the game. Copies, not links: the program
// finds its data beside its own path.
class GameFolder : public TestFolder {
public:
    explicit GameFolder(const std::string& name, const GameCopy& copy = {});

    std::filesystem::path program() const { return path_ / "quindel"; }
    // The copy with `args`, in its folder, with the home environment (and
    // --records beside it unless the copy keeps a player's records).
    Launch game_launch(const std::vector<std::string>& args = {}) const;
    // Runs the copy in its folder, with the home environment, the rest of
    // `launch` and its environment after it.
    Outcome run(Launch launch) const;
    Outcome run(const std::vector<std::string>& args) const;

private:
    bool player_records_ = false;
};

}  // namespace test_support
