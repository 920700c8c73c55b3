// The headless host's command line and script faults, through the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/folders.h"
#include "support/launch.h"

namespace {

using test_support::launch;
using test_support::TestFolder;

// The program the build made, run in `folder`.
test_support::Outcome run_program(const std::vector<std::string>& args, const TestFolder& folder) {
    return launch(test_support::Launch(QUINDEL_BINARY, args, folder.path()));
}

TEST(HeadlessHost, FaultsEndWithStatusTwoAndOneLine) {
    const TestFolder folder("host-faults");
    folder.write("bad.script", "wait 1\nfly away\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "quindel: unknown option --frobnicate"},
        {{"--headless", "--timer-clock", "3"}, "quindel: --timer-clock takes 2.4576 or 1.9968"},
        {{"--headless", "--script"}, "quindel: --script needs a value"},
        {{"--headless", "--script", "missing.script"}, "quindel: missing.script: cannot read"},
        {{"--headless", "--script", "bad.script"}, "quindel: bad.script:2: unknown command 'fly'"},
        {{"--script", "bad.script"}, "quindel: --script needs --headless"},
        // What the headless host cannot honour it refuses, never ignores.
        {{"--headless", "--scale", "2"}, "quindel: --scale: the headless host has no window"},
        {{"--headless", "--fullscreen"}, "quindel: --fullscreen: the headless host has no window"},
        {{"--headless", "--mute"}, "quindel: --mute: the headless host plays no sound"},
        {{"--headless", "--timing-log", "t.log"}, "quindel: --timing-log: the headless host keeps no timing log"},
    };
    for (const auto& c : cases) {
        const auto r = run_program(c.args, folder);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // A refused option stops the run before any file is opened.
    EXPECT_FALSE(std::filesystem::exists(folder / "t.log"));
}

// --help lists the game's argument, the host options, the window's keys
// and the quit signals; -h and -v are the host's short --help and
// --version (the game's own argument is a digit or /?), and start no game.
TEST(HeadlessHost, HelpListsTheArgumentTheOptionsAndTheKeysAndDashHAndDashVAreTheHosts) {
    const TestFolder folder("host-help");
    const auto r = run_program({"--help"}, folder);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* option :
         {"[1|2|3|4|/?]", "mouse sensitivity", "--headless",    "--script",      "--record-input", "--wav",
          "--beeper-log", "--timer-clock",     "--scale",       "--fullscreen",  "--mute",         "--skip-opening",
          "--volume",     "--records",         "--screenshots", "-v, --version", "-h, --help",     "click",
          "Ctrl+F10",     "Alt+Enter",         "F12",           "ESC",           "SIGINT",         "quindel.conf"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    const auto version = run_program({"--version"}, folder);
    EXPECT_EQ(version.status, 0);
    for (const auto& [short_form, same_as] :
         {std::pair<const char*, const std::string*>{"-h", &r.out}, {"-v", &version.out}}) {
        const auto s = run_program({short_form}, folder);
        EXPECT_EQ(s.status, 0) << short_form;
        EXPECT_EQ(s.out, *same_as) << short_form;
        EXPECT_EQ(s.err, "") << short_form;
    }
}

}  // namespace
