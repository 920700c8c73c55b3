// Recorded input: each retrace's input written as a script that the
// headless host plays back at the same retraces.
#include <gtest/gtest.h>

#include <sstream>

#include "host/common/script.h"
#include "machine/input.h"

namespace {

using host::InputRecorder;
using host::RetraceInput;

RetraceInput input(int dx, int dy, std::uint8_t buttons, bool shift, std::vector<std::uint16_t> keys = {},
                   bool quit = false) {
    RetraceInput in;
    in.dx = dx;
    in.dy = dy;
    in.buttons = buttons;
    in.shift = shift;
    in.keys = std::move(keys);
    in.quit = quit;
    return in;
}

std::string body(const std::string& script) {
    std::istringstream in(script);
    std::string line, out;
    while (std::getline(in, line))
        if (line.empty() || line[0] != '#') out += line + "\n";
    return out;
}

TEST(Recorder, WritesEachRetracesInputAtItsRetrace) {
    std::ostringstream out;
    InputRecorder r(out);
    r.header({"3"}, true);
    r.retrace(1, input(0, 0, 0, false));            // nothing: nothing written
    r.retrace(2, input(5, -2, 0, true));            // wait 1 first: script starts before retrace 1
    r.retrace(3, input(0, 0, 1, true));
    r.retrace(10, input(0, 0, 2, true, {machine::kKeyEsc, 'a', machine::kKeyF1}));
    RetraceInput shot = input(0, 0, 0, false, {}, true);
    shot.captures = {{host::Command::kScreenshot, "quindel_2024-01-02_03-04-05.png"}};
    r.retrace(11, shot);
    r.retrace(12, input(0, 0, 0, false, {}, true));  // the quit request is asked once
    r.finish(40);
    EXPECT_EQ(body(out.str()),
              "wait 1\nmove 5 -2\nshift down\n"
              "wait 1\npress left\n"
              "wait 7\nrelease left\npress right\nkey esc\nkey a\nkey f1\n"
              "wait 1\nrelease right\nshift up\nscreenshot quindel_2024-01-02_03-04-05_replay.png\nquit\n"
              "wait 30\n");
    EXPECT_NE(out.str().find("# replay: quindel --headless --timer-clock 1.9968 --script FILE 3\n"),
              std::string::npos);
    host::Script script;
    std::string error;
    EXPECT_TRUE(host::script_parse(out.str(), "rec.script", script, error)) << error;
}

TEST(Recorder, LinesStayWithinWhatTheScriptTakes) {
    std::ostringstream out;
    InputRecorder r(out);
    r.retrace(1, input(2'500'000, -1, 0, false, {machine::kKeyDelete, '#'}));
    r.finish(250'000'000);
    EXPECT_EQ(body(out.str()),
              "move 1000000 -1\nmove 1000000 0\nmove 500000 0\n"
              "key f10  # stands for key code 0x115, which has no script name\n"
              "key f10  # stands for key code 0x23, which has no script name\n"
              "wait 100000000\nwait 100000000\nwait 50000000\n");
    host::Script script;
    std::string error;
    ASSERT_TRUE(host::script_parse(out.str(), "rec.script", script, error)) << error;
    long long moved = 0, waited = 0;
    for (const auto& line : script.lines) {
        if (line.command == host::Command::kMove) moved += line.number;
        if (line.command == host::Command::kWait) waited += line.number;
    }
    EXPECT_EQ(moved, 2'500'000);
    EXPECT_EQ(waited, 250'000'000);
}

}  // namespace
