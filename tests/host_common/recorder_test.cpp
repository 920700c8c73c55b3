// Recorded input: each retrace's input written as a script that the
// headless host plays back at the same retraces, mouse motion as paths.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "host/common/script.h"
#include "machine/input.h"

namespace {

using host::RetraceInput;
using host::ScriptWriter;

// Feeds retrace-by-retrace input to ScriptWriter and checks the script text that comes out, both
// literally and by parsing it again. The writer is given the state standing at a retrace, and
// writes only changes of buttons and shift, with waits to bridge the gaps. finish must come last,
// as it writes the closing wait. For the long run, replayed() turns the parsed script back into
// motion and buttons by retrace, to be compared with what went in.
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

// What a script gives before each retrace, as the headless host plays it:
// the motion, and the buttons from that retrace on.
struct Given {
    long long dx = 0, dy = 0;
    int buttons = -1;  // -1: unchanged
};

// Walks the script with "at" as the retrace about to come. A wait moves it on by its number and a
// path by one for each item, while the other commands stay put. So "wait 1" and "path 5,-2" place
// the motion at retrace 2 and leave "at" at 3.
std::map<std::uint64_t, Given> replayed(const host::Script& script) {
    std::map<std::uint64_t, Given> out;
    std::uint64_t at = 1;
    int buttons = 0;
    for (const auto& l : script.lines) {
        switch (l.command) {
        case host::Command::kWait: at += std::uint64_t(l.number); break;
        case host::Command::kMove:
            out[at].dx += l.number;
            // Added rather than assigned, since several move lines may fall before the same
            // retrace.
            out[at].dy += l.number2;
            break;
        case host::Command::kPath:
            for (const auto& [dx, dy] : l.path) {
                out[at].dx += dx;
                out[at].dy += dy;
                ++at;
            }
            break;
        // The running mask is updated first and then stored whole, so the entry holds all buttons
        // down after the last change at that retrace.
        case host::Command::kPress: out[at].buttons = buttons |= int(l.number); break;
        case host::Command::kRelease: out[at].buttons = buttons &= ~int(l.number); break;
        default: break;
        }
    }
    return out;
}

TEST(Recorder, WritesEachRetracesInputAtItsRetrace) {
    std::ostringstream out;
    ScriptWriter r(out);
    r.retrace(1, input(0, 0, 0, false));  // nothing: nothing written
    r.retrace(2, input(5, -2, 0, true));  // wait 1 first: script starts before retrace 1
    r.retrace(3, input(0, 0, 1, true));
    // Seven retraces pass from 3 to 10. The mask going from 1 to 2 is written as a release of left
    // and a press of right.
    r.retrace(10, input(0, 0, 2, true, {machine::kKeyEsc, 'a', machine::kKeyF1}));
    RetraceInput shot = input(0, 0, 0, false, {}, true);
    shot.captures = {{host::Command::kScreenshot, "quindel_2024-01-02_03-04-05.png"}};
    r.retrace(11, shot);
    r.retrace(12, input(0, 0, 0, false, {}, true));  // the quit request is asked once
    // The script stands at retrace 11, and "wait 30" takes it to 41, just past the last retrace.
    r.finish(40);
    EXPECT_EQ(out.str(),
              "wait 1\nshift down\npath 5,-2\n"
              "press left\n"
              "wait 7\nrelease left\npress right\nkey esc\nkey a\nkey f1\n"
              "wait 1\nrelease right\nshift up\nscreenshot quindel_2024-01-02_03-04-05_replay.png\nquit\n"
              "wait 30\n");
    host::Script script;
    std::string error;
    EXPECT_TRUE(host::script_parse(out.str(), "rec.script", script, error)) << error;
}

TEST(Recorder, MotionOfRetraceAfterRetraceIsOnePathLineAndReplaysTheSame) {
    std::ostringstream out;
    ScriptWriter r(out);
    std::map<std::uint64_t, Given> given;
    // A mouse moving most retraces, still now and then, long pauses, and
    // buttons pressed while it moves.
    for (std::uint64_t n = 1; n < 400; ++n) {
        const bool still = n % 7 == 0 || (n > 100 && n < 160);
        // The remainder is unsigned, so it is cast before 11 is taken off; n = 1 gives -10. The
        // range is -11 to 11.
        const int dx = still ? 0 : int(n % 23) - 11;
        const int dy = still ? 0 : (n % 5 == 0 ? 1 : 0);
        // The button flips every 30 retraces: up for 1 to 29, down for 30 to 59, up again from 60.
        const std::uint8_t buttons = (n / 30) % 2 ? 1 : 0;
        r.retrace(n, input(dx, dy, buttons, false));
        if (dx || dy) given[n].dx = dx, given[n].dy = dy;
        // Buttons are noted only where they differ from the retrace before, as the script too has
        // a line only for a change.
        if (n == 1 || buttons != ((n - 1) / 30) % 2) given[n].buttons = buttons;
    }
    r.finish(400);
    host::Script script;
    std::string error;
    ASSERT_TRUE(host::script_parse(out.str(), "rec.script", script, error)) << error;
    const auto back = replayed(script);
    for (const auto& [n, g] : given) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(back.count(n));
        EXPECT_EQ(back.at(n).dx, g.dx);
        EXPECT_EQ(back.at(n).dy, g.dy);
        // At retrace 1 the expected mask is 0, but with nothing pressed yet the script has no
        // button line and the replay keeps -1. Only masks above 0 are compared.
        if (g.buttons > 0) {
            EXPECT_EQ(back.at(n).buttons, g.buttons);
        }
    }
    // The reverse direction: motion must not turn up at a retrace that had none.
    for (const auto& [n, b] : back) {
        if (b.dx || b.dy) {
            EXPECT_TRUE(given.count(n)) << n;
        }
    }
    // A few characters a retrace.
    EXPECT_LT(out.str().size(), 400u * 5) << out.str();
}

TEST(Recorder, LinesStayWithinWhatTheScriptTakes) {
    std::ostringstream out;
    ScriptWriter r(out);
    // The dx of 2,500,000 does not fit one move line and is split into 1,000,000, 1,000,000 and
    // 500,000, with the whole dy on the first. Neither key has a script name, so each is written
    // as f10 with its code in a comment.
    r.retrace(1, input(2'500'000, -1, 0, false, {machine::kKeyDelete, '#'}));
    r.finish(250'000'000);
    EXPECT_EQ(out.str(), "key f10  # stands for key code 0x115, which has no script name\n"
                         "key f10  # stands for key code 0x23, which has no script name\n"
                         "move 1000000 -1\nmove 1000000 0\nmove 500000 0\n"
                         "wait 100000000\nwait 100000000\nwait 50000000\n");
    host::Script script;
    std::string error;
    ASSERT_TRUE(host::script_parse(out.str(), "rec.script", script, error)) << error;
    // The split lines must add up to the original motion and time, so splitting loses nothing.
    long long moved = 0, waited = 0;
    for (const auto& line : script.lines) {
        if (line.command == host::Command::kMove) moved += line.number;
        if (line.command == host::Command::kWait) waited += line.number;
    }
    EXPECT_EQ(moved, 2'500'000);
    EXPECT_EQ(waited, 250'000'000);
}

}  // namespace
