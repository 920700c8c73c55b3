/*
 * Checks which names open for reading and that reading begins at the first byte. Each test gets a
 * fresh temporary folder holding one six-byte file and one subfolder, removed again afterwards.
 */
#include "machine/dos_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class DosFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("quindel-dos-file-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "SONGS.BGM");
        // The unnamed stream closes at the end of this statement, so the bytes are written before
        // a test reads them.
        std::ofstream(folder_ / "QUINDEL.SCR", std::ios::binary) << "RECORD";
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    fs::path folder_;
};

TEST_F(DosFile, OnlyAFileThatExistsOpens) {
    struct Case {
        const char* name;
        bool opens;
    };
    // A folder opens on Linux, but DOS has no file of that name.
    const Case cases[] = {{"QUINDEL.SCR", true}, {"SONGS.BGM", false}, {"ABSENT.C32", false}};
    for (const Case& c : cases) {
        const machine::File file = machine::file_open_read(path(c.name).c_str());
        EXPECT_EQ(file != nullptr, c.opens) << c.name;
    }
    EXPECT_EQ(machine::file_open_read(nullptr), nullptr);
}

TEST_F(DosFile, AnOpenedFileReadsFromItsStart) {
    const machine::File file = machine::file_open_read(path("QUINDEL.SCR").c_str());
    ASSERT_NE(file, nullptr);
    // The seventh byte stays zero and ends the string.
    char text[7] = {};
    EXPECT_EQ(std::fread(text, 1, 6, file.get()), 6u);
    EXPECT_STREQ(text, "RECORD");
}

}  // namespace
