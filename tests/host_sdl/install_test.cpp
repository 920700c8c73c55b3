// `cmake --install`: the install folders this build was configured with
// (the game in bin/ and its data in share/quindel/, or a distribution's
// games/ and share/games/quindel/), desktop entry, icons, AppStream
// metadata, manual page, documentation; the installed game finding its data
// from its own location, also once the whole tree has been moved; and the
// desktop entry's command starting the installed game from a session that
// does not have the prefix on its PATH.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "media/png_file.h"
#include "support/folders.h"
#include "support/launch.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

const fs::path kBin = QUINDEL_INSTALL_BINDIR;
const fs::path kData = QUINDEL_INSTALL_DATADIR;

// The words of a desktop entry's Exec value, as a desktop reads them: the
// value's own escapes first, then the double quotes and the backslashes in
// them.
std::vector<std::string> exec_words(const std::string& entry) {
    const auto at = entry.find("\nExec=");
    if (at == std::string::npos) return {};
    const std::string raw = entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) value += raw[i] == '\\' && i + 1 < raw.size() ? raw[++i] : raw[i];
    std::vector<std::string> words(1);
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\' && i + 1 < value.size()) {
            words.back() += value[++i];
        } else if (!quoted && c == ' ') {
            if (!words.back().empty()) words.emplace_back();
        } else if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            words.back() += value[++i];
        } else {
            words.back() += c;
        }
    }
    return words;
}

TEST(Install, GnuFoldersAndTheGameFindsItsDataFromItsOwnPlaceAfterAMove) {
    const TestFolder install("sdl-install");
    // A blank and a dollar in the prefix: the entry must quote the program.
    const fs::path prefix = install / "scratch prefix $HOME";
    const auto r = launch(test_support::Launch(
        "cmake", {"--install", QUINDEL_BUILD_DIR, "--prefix", prefix.string()}, install.path()));
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    EXPECT_TRUE(fs::is_regular_file(prefix / kBin / "quindel"));
    for (const char* data : {"quindel.FNT", "quindel.C32", "quindel.BGM"})
        EXPECT_TRUE(fs::is_regular_file(prefix / kData / data)) << data;
    for (const char* file :
         {"share/metainfo/io.github.quindel.Quindel.metainfo.xml", "share/man/man6/quindel.6",
          "share/doc/quindel/CREDITS", "share/doc/quindel/README.md", "share/doc/quindel/docs/play_screen.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    const std::string desktop = read_file(prefix / "share/applications/quindel.desktop");
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nIcon=quindel\n"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;
    const std::vector<std::string> exec = exec_words(desktop);
    ASSERT_EQ(exec.size(), 1u) << desktop;
    EXPECT_EQ(fs::path(exec[0]), prefix / kBin / "quindel") << desktop;
    {
        // Started as a desktop starts it, from a session whose PATH does
        // not hold the prefix.
        const TestFolder session("sdl-install-session");
        Launch game(exec[0], {"--headless", "--script", QUINDEL_SOURCE_DIR "/tests/package/full_attempt.script"},
                    session.path());
        game.environment = session.home_environment();
        game.environment.push_back("PATH=/usr/bin:/bin");
        const auto run = launch(game);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(fs::exists(session.home_records()));
    }

    // Every size drawn sharp: each pixel of the art a whole block.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        media::Image icon;
        const fs::path png = prefix / ("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                       "/apps/quindel.png");
        ASSERT_TRUE(media::png_read(png.string(), icon)) << png;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        const int block = size == 48 ? 3 : size > 64 ? size / 64 : 1;
        int blurred = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                blurred += icon.rgb[y * size + x] != icon.rgb[(y / block * block) * size + x / block * block];
        EXPECT_EQ(blurred, 0) << size;
    }

    // Run from another folder, then with the whole tree moved: no loading
    // message, and the records go to the player's data folder.
    const fs::path moved = install / "moved";
    for (const fs::path& tree : {prefix, moved}) {
        if (tree == moved) fs::rename(prefix, moved);
        const TestFolder elsewhere("sdl-install-run");
        Launch game(tree / kBin / "quindel",
                    {"--headless", "--script", QUINDEL_SOURCE_DIR "/tests/package/full_attempt.script"},
                    elsewhere.path());
        game.environment = elsewhere.home_environment();
        const auto run = launch(game);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << tree;
        EXPECT_TRUE(fs::exists(elsewhere.home_records())) << tree;
        EXPECT_FALSE(fs::exists(tree / kData / "quindel.SCR"));
    }
}

}  // namespace
