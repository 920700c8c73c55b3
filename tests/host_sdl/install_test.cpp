// `cmake --install`: the game with its data in one folder, a link in bin/
// that runs it from anywhere, the desktop entry and the icon.
#include <gtest/gtest.h>

#include <filesystem>

#include "media/png_file.h"
#include "support/folders.h"
#include "support/launch.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

TEST(Install, GameAndDataInOneFolderLinkedFromBin) {
    const TestFolder install("sdl-install");
    const fs::path prefix = install / "prefix";
    const auto r = launch(
        test_support::Launch("cmake", {"--install", QUINDEL_BUILD_DIR, "--prefix", prefix.string()}, install.path()));
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    const fs::path bin = prefix / "bin" / "quindel";
    ASSERT_TRUE(fs::is_symlink(bin));
    const fs::path game = fs::canonical(bin);
    for (const char* data : {"quindel.FNT", "quindel.C32", "quindel.BGM"})
        EXPECT_TRUE(fs::exists(game.parent_path() / data)) << data;
    EXPECT_EQ(fs::relative(game.parent_path(), prefix).string().rfind("lib", 0), 0u) << game;

    // Started through the link from another folder, it finds its data (no
    // loading message) and keeps its records beside itself.
    const TestFolder elsewhere("sdl-install-run");
    const auto run = launch(test_support::Launch(bin, {"--headless"}, elsewhere.path()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const std::string desktop = read_file(prefix / "share/applications/quindel.desktop");
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=quindel\n", "\nIcon=quindel\n"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;
    media::Image icon;
    ASSERT_TRUE(media::png_read((prefix / "share/icons/hicolor/64x64/apps/quindel.png").string(), icon));
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 64);
}

}  // namespace
