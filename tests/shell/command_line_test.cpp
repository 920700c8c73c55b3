/*
 * Checks how arguments become a usage request or a mouse sensitivity, and how a program path loses
 * its executable ending. Two of the tests run a table of cases through one loop; the last one
 * looks at the path of the running test program itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/base_name.h"
#include "shell/command_line.h"

namespace {

TEST(CommandLine, OnlyTheExactDigitsOfTheFirstArgumentCount) {
    struct Case {
        std::vector<std::string> args;
        bool usage;
        int sensitivity;
    };
    const Case cases[] = {
        {{}, false, 2},     {{"1"}, false, 1},       {{"2"}, false, 2}, {{"3"}, false, 3},      {{"4"}, false, 4},
        {{"01"}, false, 2}, {{"1x"}, false, 2},      {{"5"}, false, 2}, {{"1", "4"}, false, 1}, {{"/?"}, true, 2},
        {{"-?"}, true, 2},  {{"2", "/?"}, false, 2}, {{""}, false, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"quindel"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `words`, so that vector must be complete before
        // they are taken. The closing null is not counted in the size passed on.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const CommandLine line = command_line_read(int(words.size()), argv.data());
        EXPECT_EQ(line.usage, c.usage) << testing::PrintToString(c.args);
        if (!line.usage) {
            EXPECT_EQ(line.mouse_sensitivity, c.sensitivity) << testing::PrintToString(c.args);
        }
    }
}

TEST(BaseName, OnlyAnExactExeEndingIsCut) {
    const std::pair<const char*, const char*> cases[] = {
        {"A:\\GAMES\\SIDE.EXE", "A:\\GAMES\\SIDE"},
        {"A:\\GAMES\\side.exe", "A:\\GAMES\\side"},
        {"A:\\GAMES\\SIDE.Exe", "A:\\GAMES\\SIDE.Exe"},
        {"/usr/games/quindel", "/usr/games/quindel"},
        {".exe", ""},
        {"exe", "exe"},
        {"/opt/q.bin", "/opt/q.bin"},
    };
    for (auto [path, base] : cases) EXPECT_EQ(base_name_of(path), base) << path;
}

// The bare name handed in does not show up in the result: an absolute path naming the test's own
// executable does.
TEST(BaseName, ComesFromTheExecutablesOwnPath) {
    const std::string base_name = base_name_form("some-bare-name");
    EXPECT_EQ(base_name.front(), '/');
    EXPECT_NE(base_name.find("test_shell"), std::string::npos) << base_name;
}

}  // namespace
