// What every host does alike with input and the quit request, against the
// machine's own input devices.
#include <gtest/gtest.h>

#include <sstream>

#include "host/common/pending_input.h"
#include "host/common/quit.h"
#include "host/common/run.h"
#include "machine/clock.h"
#include "machine/input.h"

namespace {

using host::PendingInput;
using host::QuitRequest;
using host::ShiftKey;

// Drives the hosts' shared input handling against the emulated mouse, shift key and key buffer.
// Input gathered in PendingInput is handed over by deliver, and only after the latch in retrace()
// do the tests read what the program would see. Where a recorder is passed to deliver, the script
// it writes is compared as well. The quit tests bypass PendingInput and set the devices directly,
// and the last test checks options against host traits without touching the machine.
class HostInput : public ::testing::Test {
protected:
    // The devices are reached through free functions, so the tests share their state. Booting on
    // both sides keeps a held button or a waiting key from reaching the next test, which expects
    // to start with neither.
    void SetUp() override { machine::boot(machine::TimerClock::k2_4576MHz, nullptr); }
    void TearDown() override { machine::boot(machine::TimerClock::k2_4576MHz, nullptr); }
    // What the program sees at the retrace after the host's input.
    machine::MouseSample retrace() {
        // The latch has to come before the read, as it fixes the input for this retrace.
        machine::input_latch();
        return machine::bus_mouse_read();
    }
    static bool shift_seen() { return machine::key_state_group(machine::kShiftGroup) & machine::kShiftBit; }
};

TEST_F(HostInput, AClickOrShiftTapBetweenTwoRetracesIsSeenDownOnceNotLost) {
    // In the default mode a press and release that fall between two deliveries are spread over
    // both: down at the first, up at the second.
    PendingInput input;
    input.button(machine::kButtonLeft, true);
    input.button(machine::kButtonLeft, false);
    input.shift(ShiftKey::kRight, true);
    input.shift(ShiftKey::kRight, false);
    input.deliver(1, false, nullptr);
    EXPECT_EQ(retrace().buttons, machine::kButtonLeft);
    EXPECT_TRUE(shift_seen());
    // No new input arrives here; this delivery carries the releases held back by the first one.
    input.deliver(2, false, nullptr);
    EXPECT_EQ(retrace().buttons, 0);
    EXPECT_FALSE(shift_seen());
}

TEST_F(HostInput, AScriptsPressAndReleaseBeforeOneWaitCancelOut) {
    // A script's input is what stands at the next retrace: a tap before one
    // wait is not seen, and what is held stays held.
    PendingInput input(PendingInput::Mode::kLevels);
    // Buttons are a mask, so one call can press two. Releasing the right one leaves only the left
    // standing.
    input.button(machine::kButtonLeft | machine::kButtonRight, true);
    input.button(machine::kButtonRight, false);
    input.shift(ShiftKey::kLeft, true);
    input.shift(ShiftKey::kLeft, false);
    std::ostringstream out;
    host::InputRecorder recorder(host::RunSetup{}, &out, false);
    input.deliver(1, false, &recorder);
    EXPECT_EQ(retrace().buttons, machine::kButtonLeft);
    EXPECT_FALSE(shift_seen());
    input.button(machine::kButtonLeft, false);
    input.deliver(2, false, &recorder);
    EXPECT_EQ(retrace().buttons, 0);
    std::string body;  // the input, without the run's header
    std::istringstream lines(out.str());
    // Header lines start with '#' and are dropped. An empty line is harmless, since line[0] of an
    // empty std::string is the null character.
    for (std::string line; std::getline(lines, line);)
        if (line[0] != '#') body += line + "\n";
    // The right button and the shift tap leave no trace, because only the levels standing at each
    // delivery are written. The wait leads from retrace 1 to the release at retrace 2.
    EXPECT_EQ(body, "press left\nwait 1\nrelease left\n");
}

TEST_F(HostInput, MotionKeysAndHeldInputReachTheMachineAndTheRecording) {
    PendingInput input;
    std::ostringstream record;
    host::InputRecorder recorder(host::RunSetup{}, &record, false);
    // Motion adds up until it is delivered: 3 + 4 gives dx 7, and -2 + 0 gives dy -2.
    input.motion(3, -2);
    input.motion(4, 0);
    input.button(machine::kButtonRight, true);
    input.shift(ShiftKey::kLeft, true);
    input.shift(ShiftKey::kRight, true);
    input.shift(ShiftKey::kRight, false);  // the left one still holds it
    input.key(machine::kKeyEsc);
    input.key('a');
    // The recording names this file shot_replay.png, so playing it back writes to a different name
    // than the live capture.
    input.capture({host::Command::kScreenshot, "shot.png"});
    // The second argument is the quit request, which shows up as the "quit" line in the recording.
    input.deliver(1, true, &recorder);
    const auto sample = retrace();
    EXPECT_EQ(sample.dx, 7);
    EXPECT_EQ(sample.dy, -2);
    EXPECT_EQ(sample.buttons, machine::kButtonRight);
    EXPECT_TRUE(shift_seen());
    EXPECT_EQ(machine::key_buffer_take(), machine::kKeyEsc);
    EXPECT_EQ(machine::key_buffer_take(), 'a');
    recorder.finish(1);
    std::string body;
    std::istringstream lines(record.str());
    for (std::string line; std::getline(lines, line);)
        if (line[0] != '#') body += line + "\n";
    EXPECT_EQ(body,
              "press right\nshift down\nkey esc\nkey a\nscreenshot shot_replay.png\nquit\npath 7,-2\nwait 1\n");

    // Losing the window lets go of everything, a tap not yet given too.
    input.shift(ShiftKey::kLeft, false);
    input.shift(ShiftKey::kLeft, true);
    input.release_all();
    input.deliver(2, true, nullptr);
    EXPECT_EQ(retrace().buttons, 0);
    EXPECT_FALSE(shift_seen());
}

TEST_F(HostInput, QuitLetsGoTypesEscWhileNoKeyWaitsAndEndsAHungProgram) {
    QuitRequest quit;
    machine::mouse_buttons_set(machine::kButtonLeft);
    machine::shift_set(true);
    quit.before_retrace();  // not asked: nothing happens
    EXPECT_EQ(retrace().buttons, machine::kButtonLeft);
    EXPECT_TRUE(machine::key_input_idle());
    EXPECT_FALSE(quit.asked());

    quit.ask();
    // The button is pressed again after the request, and shift is still down from before it; the
    // next before_retrace must let go of both.
    machine::mouse_buttons_set(machine::kButtonLeft);
    quit.before_retrace();
    EXPECT_EQ(retrace().buttons, 0);
    EXPECT_FALSE(shift_seen());
    EXPECT_EQ(machine::key_buffer_take(), machine::kKeyEsc);
    // A key still waits: no second ESC piles up behind it.
    machine::key_type('x');
    quit.before_retrace();
    retrace();
    EXPECT_EQ(machine::key_buffer_take(), 'x');
    EXPECT_EQ(machine::key_buffer_take(), 0);

    // Two calls since ask() went before, so these kQuitGrace - 2 bring the count to kQuitGrace.
    // The loop stands outside the try block, so an exit thrown too early fails the test. Taking
    // the key each time empties the buffer again.
    for (std::uint64_t i = 2; i < host::kQuitGrace; ++i) {
        quit.before_retrace();
        retrace();
        machine::key_buffer_take();
    }
    try {
        quit.before_retrace();  // the last retrace of the grace
        quit.before_retrace();
        FAIL() << "a program that overstays the grace counts as hung";
    } catch (const host::HostExit& e) {
        EXPECT_EQ(e.status, 2);
        EXPECT_STREQ(e.what(), "the program did not end within 36000 retraces of being asked to");
    }
}

TEST(HostOptions, EachHostRefusesWhatItCannotHonour) {
    // Traits not named here keep their defaults, and the refusals expected below rest on window,
    // sound card and timing log being off by default.
    const host::HostTraits headless{.name = "the headless host"};
    const host::HostTraits window{
        .name = "the window host", .window = true, .sound_card = true, .timing_log = true};
    struct Case {
        void (*set)(host::Options&);
        const char* headless;  // what each refuses with, "" for nothing
        const char* window;
    };
    const Case cases[] = {
        {[](host::Options&) {}, "", ""},
        {[](host::Options& o) { o.scale = 2; }, "--scale: the headless host has no window", ""},
        {[](host::Options& o) { o.fullscreen = true; }, "--fullscreen: the headless host has no window", ""},
        {[](host::Options& o) { o.mute = true; }, "--mute: the headless host plays no sound", ""},
        {[](host::Options& o) { o.timing_log = "t.log"; },
         "--timing-log: the headless host keeps no timing log (it does not run on the wall clock)", ""},
        {[](host::Options& o) {
             // Recording input, sound and beeper events to files needs neither a window nor a
             // sound card, so both hosts accept it.
             o.record_input = "r.script";
             o.wav = "a.wav";
             o.beeper_log = "b.log";
         },
         "", ""},
    };
    for (const auto& c : cases) {
        // Fresh options for each case keep one case's setting from causing a refusal in the next.
        host::Options options;
        c.set(options);
        EXPECT_EQ(host::options_refused(options, headless), c.headless);
        EXPECT_EQ(host::options_refused(options, window), c.window);
    }
}

}  // namespace
