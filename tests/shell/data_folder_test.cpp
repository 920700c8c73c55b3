// Where the data files are looked for: beside the program first, then in
// the install's data folder, found relative to the program's own folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/data_files.h"
#include "shell/data_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFolder, BesideTheProgramThenTheInstalledFolderRelativeToIt) {
    struct Case {
        const char* base;
        const char* own;    // the program's folder
        const char* under;  // what the installed folder's path begins with
    };
    const Case cases[] = {
        {"/usr/games/quindel", "/usr/games", "/usr/games/"}, {"/quindel", "/", "/"}, {"quindel", "", ""}};
    for (const Case& c : cases) {
        const auto folders = data_folders_of(c.base);
        ASSERT_EQ(folders.size(), 2u) << c.base;
        EXPECT_EQ(folders[0], c.own);
        EXPECT_EQ(folders[1].rfind(c.under, 0), 0u) << folders[1];
        // The build's relative path from its program folder to its data.
        EXPECT_NE(folders[1].find("share/"), std::string::npos) << folders[1];
        EXPECT_NE(folders[1].find(".."), std::string::npos) << folders[1];
    }
}

TEST(DataFolder, TheWholeSetComesFromTheFirstFolderHoldingAnyOfIt) {
    const fs::path top = fs::temp_directory_path() / ("quindel-data-folder-" + std::to_string(getpid()));
    fs::remove_all(top);
    fs::create_directories(top / "bin");
    fs::create_directories(top / "share/quindel");
    std::ofstream(top / "share/quindel/game.BGM") << "C\n";
    const std::vector<std::string> folders = {(top / "bin").string(), (top / "share/quindel").string()};
    // The installed folder holds only the music: the font is reported
    // missing there, not beside the program.
    EXPECT_EQ(data_folder_choose(folders, {"game.FNT", "game.C32", "game.BGM"}), folders[1]);
    // Nothing anywhere: beside the program, as the game always looked.
    EXPECT_EQ(data_folder_choose(folders, {"other.FNT"}), folders[0]);
    std::ofstream(top / "bin/game.C32") << "x";
    EXPECT_EQ(data_folder_choose(folders, {"game.FNT", "game.C32", "game.BGM"}), folders[0]);
    fs::remove_all(top);
}

TEST(DataFolder, NamesFormedInTheChosenFolder) {
    const DataFileNames names = data_file_names("/nowhere/bin/quindel");
    EXPECT_EQ(names.font, "/nowhere/bin/quindel.FNT");
    EXPECT_EQ(names.music, "/nowhere/bin/quindel.BGM");
    EXPECT_EQ(names.pattern, "/nowhere/bin/quindel.C32");
}

}  // namespace
