// `cmake --install`: the game with its data in one folder, a link in bin/
// that runs it from anywhere, the desktop entry and the icon.
#include <gtest/gtest.h>

#include <filesystem>

#include "media/png_file.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::fresh_folder;
using test_support::read_file;
using test_support::run_program;

TEST(Install, GameAndDataInOneFolderLinkedFromBin) {
    const fs::path prefix = fresh_folder("sdl-install") / "prefix";
    const auto r = run_program("/bin/sh", {"-c", "cmake --install '" QUINDEL_BUILD_DIR "' --prefix '" +
                                                     prefix.string() + "' > install.log 2>&1"},
                               prefix.parent_path());
    ASSERT_EQ(r.status, 0) << read_file(prefix.parent_path() / "install.log");

    const fs::path bin = prefix / "bin" / "quindel";
    ASSERT_TRUE(fs::is_symlink(bin));
    const fs::path game = fs::canonical(bin);
    for (const char* data : {"quindel.FNT", "quindel.C32", "quindel.BGM"})
        EXPECT_TRUE(fs::exists(game.parent_path() / data)) << data;
    EXPECT_EQ(fs::relative(game.parent_path(), prefix).string().rfind("lib", 0), 0u) << game;

    // Started through the link from another folder, it finds its data (no
    // loading message) and keeps its records beside itself.
    const fs::path elsewhere = fresh_folder("sdl-install-run");
    const auto run = run_program(bin, {"--headless"}, elsewhere);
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
