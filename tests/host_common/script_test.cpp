/*
 * Feeds script texts to the host's script parser and checks the commands, numbers and error texts
 * that come back. Sources go to script_parse as strings, with a path that supplies the script's
 * folder and the prefix of its messages; one test goes through script_load with a real file.
 * Results arrive in a Script and an error string that the caller passes in. Quoting of bad input
 * and the key name table are also tested on their own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <string>

#include "host/common/script.h"
#include "machine/input.h"

namespace {

using host::Command;

TEST(Script, ParsesEveryCommand) {
    const std::string source = "# a comment line\n"
                               "wait 3   # trailing comment\n"
                               "wait-text GO!\n"
                               "move -5 7\n"
                               "move 300\n"
                               "press left\n"
                               "release all\n"
                               "key esc\n"
                               "key f10\n"
                               "key a\n"
                               "shift down\n"
                               "screenshot shots/a.png\n"
                               "text t.txt\n"
                               "attrs a.txt\n"
                               "quit\n";
    host::Script s;
    std::string error;
    ASSERT_TRUE(host::script_parse(source, "dir/x.script", s, error)) << error;
    // Fifteen source lines give fourteen entries, as the comment line leaves none: entry i comes
    // from source line i + 2. An assertion that stops the test, since the checks below index up to
    // 13.
    ASSERT_EQ(s.lines.size(), 14u);
    EXPECT_EQ(s.folder, "dir");
    EXPECT_EQ(s.lines[0].command, Command::kWait);
    EXPECT_EQ(s.lines[0].number, 3);
    EXPECT_EQ(s.lines[0].line, 2);
    EXPECT_EQ(s.lines[1].text, "GO!");
    EXPECT_EQ(s.lines[2].number, -5);
    EXPECT_EQ(s.lines[2].number2, 7);
    // "move 300" leaves out the second number, which then reads as 0.
    EXPECT_EQ(s.lines[3].number2, 0);
    EXPECT_EQ(s.lines[4].number, machine::kButtonLeft);
    // Buttons are bits of a mask, so "all" is both of them in one number.
    EXPECT_EQ(s.lines[5].number, machine::kButtonLeft | machine::kButtonRight);
    EXPECT_EQ(s.lines[6].number, machine::kKeyEsc);
    EXPECT_EQ(s.lines[7].number, machine::kKeyF10);
    EXPECT_EQ(s.lines[8].number, 'a');
    EXPECT_EQ(s.lines[9].number, 1);
    EXPECT_EQ(s.lines[10].text, "shots/a.png");
    EXPECT_EQ(s.lines[13].command, Command::kQuit);
}

TEST(Script, FaultsNameTheScriptAndTheLine) {
    struct Case {
        const char* source;
        const char* message;
    };
    // Blank lines count towards the line number, hence the 2 for "\nwait -1\n". In "a/../../up"
    // the first ".." only returns to the script's folder; the second one leaves it.
    const Case cases[] = {
        {"jump 3\n", "s.script:1: unknown command 'jump'"},
        {"wait\n", "s.script:1: wait needs one number"},
        {"\nwait -1\n", "s.script:2: wait needs one number"},
        {"wait 3x\n", "s.script:1: wait needs one number"},
        {"move\n", "s.script:1: move needs DX"},
        {"move 1 2 3\n", "s.script:1: move needs DX"},
        {"press all\n", "s.script:1: press takes left or right"},
        {"release middle\n", "s.script:1: release takes left, right or all"},
        {"key banana\n", "s.script:1: unknown key 'banana'"},
        {"shift sideways\n", "s.script:1: shift takes down or up"},
        {"screenshot\n", "s.script:1: screenshot needs a file name"},
        {"wait-text\n", "s.script:1: wait-text needs a text"},
        {"quit now\n", "s.script:1: quit takes nothing"},
        // A script's outputs stay inside its folder.
        {"screenshot /home/p/.bashrc\n", "s.script:1: screenshot '/home/p/.bashrc': an absolute path"},
        {"text ../up.txt\n", "s.script:1: text '../up.txt': a path out of the script's folder"},
        {"attrs a/../../up\n", "s.script:1: attrs 'a/../../up': a path out of the script's folder"},
        {"text a/\n", "s.script:1: text 'a/': a folder, not a file"},
    };
    for (const auto& c : cases) {
        host::Script s;
        std::string error;
        EXPECT_FALSE(host::script_parse(c.source, "s.script", s, error)) << c.source;
        // rfind from position 0 can match only at the start, so a message may go on after the part
        // listed here.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(Script, MessagesQuoteAtMostEightyCharactersWithOddBytesEscaped) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    // Bytes that are not valid UTF-8 are escaped one by one, even the overlong pair c0 af, while
    // whole characters pass unchanged. A backslash is doubled, so a literal one can't be mistaken
    // for an escape. The cut falls after 80: 80 x's stay as they are, 81 become 80 and "...".
    const Case cases[] = {
        {"plain", "plain"},
        {"日本語", "日本語"},
        {"\x1b[2Jbell\x07", "\\x1b[2Jbell\\x07"},
        {"bad \xff\xc3 end", "bad \\xff\\xc3 end"},
        {"\xc0\xafoverlong", "\\xc0\\xafoverlong"},
        {"back\\slash", "back\\\\slash"},
        {std::string(80, 'x'), std::string(80, 'x')},
        {std::string(81, 'x'), std::string(80, 'x') + "..."},
        {std::string(50 << 20, 'y'), std::string(80, 'y') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(host::script_quote(c.text), c.quoted) << c.text.substr(0, 90);

    // A 50 MB line that is no command: the message stays one short line.
    host::Script s;
    std::string error;
    EXPECT_FALSE(host::script_parse(std::string(50 << 20, 'z') + "\x1b\n", "s.script", s, error));
    EXPECT_LT(error.size(), 200u) << error.substr(0, 300);
    EXPECT_NE(error.find("s.script:1: unknown command 'zzz"), std::string::npos) << error.substr(0, 300);
}

TEST(Script, EndlessInputIsRefusedWithOneError) {
    // A file one byte longer than any script may be (sparse: it costs no
    // disk), standing for an endless source.
    const std::string path = ::testing::TempDir() + "endless-" + std::to_string(getpid()) + ".script";
    { std::ofstream(path, std::ios::binary).put('#'); }
    // truncate lengthens an existing file but creates none, so the one-byte file has to be written
    // and closed first. The limit is 64 << 20 = 67108864 bytes, and this is one more.
    ASSERT_EQ(truncate(path.c_str(), (off_t(64) << 20) + 1), 0);
    host::Script s;
    std::string error;
    EXPECT_FALSE(host::script_load(path, s, error));
    std::remove(path.c_str());
    EXPECT_EQ(error, path + ": the script is longer than 64 MB");
}

TEST(Script, KeyNamesRoundTrip) {
    // Going to the code and back also shows that no two of these names share a code, since a code
    // gives back just one name.
    for (const char* name : {"esc", "enter", "space", "up", "down", "left", "right", "f1", "f10", "x"})
        EXPECT_EQ(host::script_key_name(host::script_key_code(name)), name);
    // 0 is the answer for a name that is no key.
    EXPECT_EQ(host::script_key_code("ab"), 0);
}

}  // namespace
