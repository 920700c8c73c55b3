// Nothing the game reads can hang or swamp it: a FIFO or a device where a
// data file, the settings file or the player's user-dirs.dirs should be is
// refused at once (with the game's own "cannot be opened" and an English
// line saying why), and a settings file of random bytes gives a few
// warnings of plain UTF-8, not hundreds of raw lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "faults/fault_fixture.h"
#include "host/desktop/user_dirs.h"
#include "support/folders.h"
#include "text/quote.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using test_support::write_file;

std::size_t line_count(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

// Whether `text` is UTF-8 with no control character but the line ends.
bool plain_utf8_lines(const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        // (The quoting's own backslashes aside.)
        std::string line = text.substr(start, end - start);
        line.erase(std::remove(line.begin(), line.end(), '\\'), line.end());
        if (message_quote(line) != line) return false;
    }
    return start == text.size();
}

struct DataFile {
    const char* name;
    const char* file;
};
constexpr DataFile kDataFiles[] = {{"Font", "quindel.FNT"}, {"Music", "quindel.BGM"}, {"Patterns", "quindel.C32"}};
void PrintTo(const DataFile& d, std::ostream* os) { *os << d.name; }

class DataFileAsAFifo : public GameFolder, public ::testing::WithParamInterface<DataFile> {};

TEST_P(DataFileAsAFifo, CannotBeOpenedAndTheGamePlaysOn) {
    fs::remove(path(GetParam().file));
    ASSERT_EQ(mkfifo(path(GetParam().file).c_str(), 0644), 0);
    GameScript script;
    script.line("wait 600").line("key esc").line("wait 200");
    Launch launch;
    launch.timeout_seconds = 30;
    const Outcome outcome = play(script, launch);
    ASSERT_FALSE(outcome.timed_out) << "the start waited on the FIFO";
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(closing_lines_shown(outcome)) << outcome.out;
    EXPECT_NE(outcome.err.find(std::string("cannot read the ")), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("it is a FIFO, not a regular file"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("is not a glyph font"), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Each, DataFileAsAFifo, ::testing::ValuesIn(kDataFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The window host reads its settings before it opens the window: run with
// no display, so it ends right after them.
class SettingsFile : public GameFolder {
protected:
    fs::path settings() const { return game_->home() / ".config/quindel/quindel.conf"; }
    Outcome run_window() {
        fs::create_directories(settings().parent_path());
        Launch launch = game_->game_launch();
        launch.environment.insert(launch.environment.end(), {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
        launch.timeout_seconds = 30;
        return test_support::launch(launch);
    }
};

TEST_F(SettingsFile, FifoIsSaidAndPassedOver) {
    fs::create_directories(settings().parent_path());
    ASSERT_EQ(mkfifo(settings().c_str(), 0644), 0);
    const Outcome outcome = run_window();
    ASSERT_FALSE(outcome.timed_out) << "the host waited on the FIFO";
    EXPECT_NE(outcome.err.find("cannot read the settings (it is a FIFO, not a regular file)"), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("cannot open a window"), std::string::npos) << outcome.err;
}

TEST_F(SettingsFile, RandomBytesGiveAFewPlainLines) {
    std::string bytes(4096, '\0');
    std::mt19937 random(22);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 16 == 15 ? '\n' : char(random() & 0xFF);
    fs::create_directories(settings().parent_path());
    write_file(settings(), bytes);
    const Outcome outcome = run_window();
    EXPECT_TRUE(plain_utf8_lines(outcome.err)) << outcome.err;
    EXPECT_LE(line_count(outcome.err), 7u) << outcome.err;
    EXPECT_NE(outcome.err.find("... and "), std::string::npos) << outcome.err;
}

// A newline in XDG_DATA_HOME cannot forge a line of the game's, and bytes
// that are not UTF-8 do not reach the terminal as they are.
TEST_F(GameFolder, OutsideBytesInAPathAreQuotedInTheMessage) {
    const std::string odd = (folder_.parent_path() / "data\nquindel: forged \xff").string();
    write_file(odd, "a file where the data folder would be");
    GameScript script;
    script.opening_skipped().full_attempt();
    game_->write("play.script", script.text());
    Launch game(game_->program().string(), {"--headless", "--script", "play.script"}, folder_);
    game.environment = game_->home_environment();
    game.environment.push_back("XDG_DATA_HOME=" + odd);
    game.timeout_seconds = 60;
    const Outcome outcome = test_support::launch(game);
    EXPECT_NE(outcome.err.find("data\\x0aquindel: forged \\xff"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("\nquindel: forged"), std::string::npos) << outcome.err;
    EXPECT_TRUE(plain_utf8_lines(outcome.err)) << outcome.err;
}

// F12's pictures folder comes from user-dirs.dirs: a FIFO or an endless
// device there is not read.
TEST(UserDirs, FifoOrDeviceIsNotRead) {
    const test_support::TestFolder folder("user-dirs");
    fs::create_directories(folder.path() / "fifo");
    ASSERT_EQ(mkfifo((folder.path() / "fifo/user-dirs.dirs").c_str(), 0644), 0);
    fs::create_directories(folder.path() / "zero");
    fs::create_symlink("/dev/zero", folder.path() / "zero/user-dirs.dirs");
    for (const char* config : {"fifo", "zero"}) {
        Launch launch;
        launch.entry = [&](const std::vector<std::string>&) {
            setenv("XDG_CONFIG_HOME", (folder.path() / config).c_str(), 1);
            setenv("HOME", folder.path().c_str(), 1);
            unsetenv("XDG_PICTURES_DIR");
            return host::pictures_dir() == folder.path().string() + "/Pictures" ? 0 : 1;
        };
        launch.timeout_seconds = 10;
        const Outcome outcome = test_support::launch(launch);
        EXPECT_EQ(outcome.status, 0) << config << (outcome.timed_out ? ": it waited" : "");
    }
}

}  // namespace
}  // namespace faults
