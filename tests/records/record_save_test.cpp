// Saving the records: whatever path the record file has, a save that can
// write the file itself succeeds; saves merge with what is stored, and saves
// of many programs at once lose none of their better values.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/record_file.h"

namespace {

namespace fs = std::filesystem;
using Table = std::uint16_t[kRecordEntries];

constexpr Table kExample = {301, 612, 930, 1234, 301, 311, 318, 304, 290, 305, 311, 300};

std::string file_read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RecordSave : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("quindel-record-save-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(RecordSave, TemporaryAndLockNamesFitWhereTheRecordFileFits) {
    // The longest name a folder takes, and a path as long as a path can be.
    const std::string long_name(NAME_MAX, 'r');
    fs::path deep = folder_;
    const std::string part(200, 'd');
    while (deep.string().size() + 1 + part.size() + 1 + 12 < PATH_MAX - 1) deep /= part;
    fs::create_directories(deep);
    std::string filler(PATH_MAX - 1 - deep.string().size() - 1, 'n');
    const fs::path long_path = deep / filler;
    ASSERT_EQ(long_path.string().size(), std::size_t(PATH_MAX - 1));

    for (const fs::path& path : {folder_ / long_name, long_path}) {
        std::string why;
        EXPECT_TRUE(record_file_save(path.string(), kExample, why)) << why;
        EXPECT_EQ(file_read(path), record_file_text(kExample));
        // And once more over the file that is there now.
        Table better = {301, 612, 930, 1000, 301, 311, 318, 70, 290, 305, 311, 70};
        EXPECT_TRUE(record_file_save(path.string(), better, why)) << why;
        EXPECT_EQ(file_read(path), record_file_text(better));
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(path.parent_path())) files += entry.is_regular_file();
        EXPECT_EQ(files, 2u) << "the record file and its lock, nothing left behind";
    }
}

TEST_F(RecordSave, MergesWithWhatIsStored) {
    const fs::path path = folder_ / "quindel.SCR";
    std::string why;
    ASSERT_TRUE(record_file_save(path.string(), kExample, why)) << why;
    // A slower record attempt with a faster second lap.
    const Table slower = {400, 700, 1100, 1500, 400, 300, 400, 400, 400, 300, 400, 400};
    ASSERT_TRUE(record_file_save(path.string(), slower, why)) << why;
    const Table merged = {301, 612, 930, 1234, 301, 311, 318, 304, 290, 300, 311, 300};
    EXPECT_EQ(file_read(path), record_file_text(merged));
}

TEST_F(RecordSave, ManyProgramsSavingAtOnceLoseNoBetterValue) {
    const fs::path path = folder_ / "quindel.SCR";
    std::string why;
    ASSERT_TRUE(record_file_save(path.string(), kExample, why)) << why;
    // Each program improves one best lap (and the record, one after another
    // faster); they start together at a signal through a pipe.
    constexpr int kPrograms = 8;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int k = 0; k < kPrograms; ++k) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 0) _exit(3);
            Table mine;
            std::copy(kExample, kExample + kRecordEntries, mine);
            mine[kBestLap + k % 4] = std::uint16_t(200 - k);
            mine[kRecordTotal] = std::uint16_t(1200 - k);
            std::string failed;
            for (int round = 0; round < 5; ++round)
                if (!record_file_save(path.string(), mine, failed)) _exit(1);
            _exit(0);
        }
        children.push_back(pid);
    }
    close(start[0]);
    close(start[1]);  // all go
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Table expected;
    std::copy(kExample, kExample + kRecordEntries, expected);
    expected[kRecordTotal] = 1200 - (kPrograms - 1);
    for (int k = 0; k < kPrograms; ++k)
        expected[kBestLap + k % 4] = std::min<std::uint16_t>(expected[kBestLap + k % 4], std::uint16_t(200 - k));
    EXPECT_EQ(file_read(path), record_file_text(expected));
}

}  // namespace
