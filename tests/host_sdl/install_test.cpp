// `cmake --install`: the GNU install folders (the game in bin/, its data in
// share/quindel/, desktop entry, icons, AppStream metadata, manual page,
// credits), and the installed game finding its data from its own location,
// also once the whole tree has been moved.
#include <gtest/gtest.h>

#include <filesystem>

#include "media/png_file.h"
#include "support/folders.h"
#include "support/launch.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

TEST(Install, GnuFoldersAndTheGameFindsItsDataFromItsOwnPlaceAfterAMove) {
    const TestFolder install("sdl-install");
    const fs::path prefix = install / "prefix";
    const auto r = launch(
        test_support::Launch("cmake", {"--install", QUINDEL_BUILD_DIR, "--prefix", prefix.string()}, install.path()));
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/quindel"));
    for (const char* data : {"quindel.FNT", "quindel.C32", "quindel.BGM"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/quindel" / data)) << data;
    for (const char* file : {"share/metainfo/io.github.quindel.Quindel.metainfo.xml", "share/man/man6/quindel.6",
                             "share/doc/quindel/CREDITS"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    const std::string desktop = read_file(prefix / "share/applications/quindel.desktop");
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=quindel\n", "\nIcon=quindel\n"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;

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
        Launch game(tree / "bin/quindel",
                    {"--headless", "--script", QUINDEL_SOURCE_DIR "/tests/package/full_attempt.script"},
                    elsewhere.path());
        game.environment = elsewhere.home_environment();
        const auto run = launch(game);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << tree;
        EXPECT_TRUE(fs::exists(elsewhere.home_records())) << tree;
        EXPECT_FALSE(fs::exists(tree / "share/quindel/quindel.SCR"));
    }
}

}  // namespace
