// The SDL host in a real window under a private X server, driven with real
// X input events.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "media/png_file.h"
#include "run_hosts.h"
#include "support/folders.h"
#include "support/launch.h"
#include "window_fixture.h"

namespace {

using namespace host_sdl_test;
using test_support::lines_of;
using test_support::program_available;
using test_support::read_file;
using test_support::Running;
using test_support::TestFolder;

TEST_F(Window, MouseMotionIsOneCountPerScreenPixelClicksAreNotLostAndEscEnds) {
    const TestFolder folder("sdl-mouse");
    Running child(host_launch({"--scale", "2", "frames.log"}, folder, env()));
    const std::string id = server_->find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << child.err();
    pause(300);
    ASSERT_TRUE(take_mouse());
    // Clicks far shorter than a retrace: each is seen at one retrace at least.
    server_->run({"xdotool", "click", "--repeat", "3", "--delay", "80", "1"});
    server_->run({"xdotool", "click", "3"});
    pause(100);
    server_->run({"xdotool", "mousemove_relative", "--", "20", "0"});
    pause(100);
    server_->run({"xdotool", "mousemove_relative", "--", "0", "-9"});
    pause(200);
    server_->run({"xdotool", "key", "Escape"});
    EXPECT_EQ(child.wait().status, 0) << child.err();
    // 20 window pixels at scale 2 are 10 counts; -9 are -4 and a half
    // carried. The demo's ratio gives one pixel per count.
    const std::string last = last_line(read_file(folder / "frames.log"));
    EXPECT_EQ(last.substr(last.find(' ') + 1), "330 196 0 0 27");
    int presses[4] = {};
    unsigned before = 0;
    for (const auto& line : lines_of(read_file(folder / "frames.log"))) {
        unsigned frame = 0, buttons = 0;
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%u %d %d %u", &frame, &x, &y, &buttons), 4) << line;
        if (buttons != before) ++presses[buttons & 3];
        before = buttons;
    }
    EXPECT_EQ(presses[1], 3);
    EXPECT_EQ(presses[2], 1);
}

}  // namespace

namespace {

TEST_F(Window, ShowsTheComposedScreenSharpAtItsScaleLetterboxedAndF12SavesIt) {
    if (!program_available("xwd")) GTEST_SKIP() << "xwd (x11-apps) is not installed";
    const TestFolder folder("sdl-picture");
    Running child(host_launch({"--scale", "2", "frames.log"}, folder, env()));
    const std::string id = server_->find_window("Quindel", 10);
    ASSERT_FALSE(id.empty()) << child.err();
    pause(300);
    ASSERT_TRUE(take_mouse());
    server_->run({"xdotool", "mousemove_relative", "--", "40", "20"});  // the box to (340, 210)
    pause(300);
    server_->run({"xdotool", "key", "F12"});
    pause(200);
    const std::string xwd = server_->run({"xwd", "-id", id, "-silent"});
    // Resized to a size between two scales: the screen at the lower whole
    // scale, centred, black around it.
    server_->run({"xdotool", "windowsize", id, "1000", "700"});
    pause(300);
    const std::string resized_xwd = server_->run({"xwd", "-id", id, "-silent"});
    // At scale 1 now, a window pixel is a count.
    server_->run({"xdotool", "mousemove_relative", "--", "10", "0"});
    pause(200);
    server_->run({"xdotool", "key", "Escape"});
    ASSERT_EQ(child.wait().status, 0) << child.err();
    const std::string last = last_line(read_file(folder / "frames.log"));
    EXPECT_EQ(last.substr(last.find(' ') + 1), "350 210 0 0 27");

    std::string shot;
    // Into the player's pictures folder, under quindel/.
    for (const auto& entry : std::filesystem::directory_iterator(folder.home() / "Pictures/quindel")) {
        const std::string name = entry.path().filename();
        // quindel_YYYY-MM-DD_HH-MM-SS.png
        if (name.rfind("quindel_", 0) == 0 && name.size() == 31 && name.substr(27) == ".png") shot = entry.path();
    }
    ASSERT_FALSE(shot.empty()) << child.err();
    media::Image png;
    ASSERT_TRUE(media::png_read(shot, png));
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 400);
    const auto at = [&](int x, int y) { return png.rgb[y * 640 + x]; };
    EXPECT_EQ(at(340, 210), at(332, 202));  // the box, 17x17 around the mouse
    EXPECT_NE(at(340, 210), at(340, 230));
    EXPECT_NE(at(20, 20), at(60, 20));  // the chequered background

    WindowPicture window;
    ASSERT_TRUE(read_xwd(xwd, window)) << xwd.size();
    ASSERT_EQ(window.width, 1280);
    ASSERT_EQ(window.height, 800);
    int wrong = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1280; ++x) wrong += window.rgb[y * 1280 + x] != at(x / 2, y / 2);
    EXPECT_EQ(wrong, 0) << "window pixels that are not the screenshot's pixel doubled";

    WindowPicture resized;
    ASSERT_TRUE(read_xwd(resized_xwd, resized));
    ASSERT_EQ(resized.width, 1000);
    ASSERT_EQ(resized.height, 700);
    wrong = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1000; ++x) {
            const bool inside = x >= 180 && x < 820 && y >= 150 && y < 550;
            wrong += resized.rgb[y * 1000 + x] != (inside ? at(x - 180, y - 150) : 0u);
        }
    EXPECT_EQ(wrong, 0) << "window pixels that are not the screenshot letterboxed at scale 1";
}

TEST_F(Window, RecordedGameReplaysHeadlessToTheSameFrames) {
    const TestFolder folder("sdl-record");
    Running child(
        host_launch({"--scale", "1", "--record-input", "game.script", "window.log", "100000"}, folder, env()));
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << child.err();
    pause(200);
    ASSERT_TRUE(take_mouse());
    const std::vector<std::vector<std::string>> actions = {
        {"mousemove_relative", "--", "30", "10"},
        {"mousedown", "1"},
        {"mousemove_relative", "--", "-50", "3"},
        {"keydown", "shift"},
        {"mouseup", "1"},
        {"keyup", "shift"},
        {"type", "a"},
        {"key", "F3", "Up"},
        {"mousedown", "3"},
        {"mousemove_relative", "--", "7", "-200"},
        {"mouseup", "3"},
    };
    for (const auto& a : actions) {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), a.begin(), a.end());
        server_->run(command);
        pause(60);
    }
    pause(200);
    // The quit request ends it: ESC at every retrace, replayed as `quit`.
    child.signal(SIGTERM);
    ASSERT_EQ(child.wait().status, 0) << child.err();
    const std::string script = read_file(folder / "game.script");
    EXPECT_NE(script.find("\nquit\n"), std::string::npos) << script;

    Running replay(host_launch({"--headless", "--script", "game.script", "headless.log", "100000"}, folder, {}));
    ASSERT_EQ(replay.wait().status, 0) << replay.err();
    const auto window = lines_of(read_file(folder / "window.log"));
    const auto headless = lines_of(read_file(folder / "headless.log"));
    ASSERT_GT(window.size(), 20u);
    EXPECT_EQ(window, headless) << script;
    // Everything the window took in is there: keys (the two printable
    // character, F3 and the cursor key), both buttons, SHIFT, motion.
    const std::string all = read_file(folder / "window.log");
    for (const char* seen : {" 97", " 258", " 272", " 1 1", " 2 0", " 27"})
        EXPECT_NE(all.find(seen), std::string::npos) << seen;
}

// Ctrl+C typed in the window is the game's break, which it ignores; a
// terminal's Ctrl+C (SIGINT) is a quit signal as SIGTERM and SIGHUP are.
TEST_F(Window, QuitSignalsEndTheGameTheOrderlyWayAndCtrlCInTheWindowDoesNot) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        const TestFolder folder("sdl-signal-" + std::to_string(sig));
        Running child(host_launch({"frames.log"}, folder, env()));
        ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << child.err();
        pause(200);
        server_->run({"xdotool", "key", "ctrl+c"});
        pause(200);
        ASSERT_TRUE(child.running()) << sig;
        child.signal(sig);
        EXPECT_EQ(child.wait().status, 0) << sig << child.err();
        const std::string last = last_line(read_file(folder / "frames.log"));
        EXPECT_EQ(last.substr(last.size() - 3), " 27") << sig;
    }
}

TEST_F(Window, SoundReachesTheCardWhileTheButtonIsHeld) {
    const TestFolder folder("sdl-sound");
    auto e = env();
    e.push_back("SDL_AUDIODRIVER=disk");
    e.push_back("SDL_DISKAUDIOFILE=" + (folder / "card.raw").string());
    Running child(host_launch({"frames.log"}, folder, e));
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << child.err();
    pause(300);
    ASSERT_TRUE(take_mouse());
    server_->run({"xdotool", "mousedown", "1"});
    pause(600);
    server_->run({"xdotool", "mouseup", "1"});
    pause(200);
    server_->run({"xdotool", "key", "Escape"});
    ASSERT_EQ(child.wait().status, 0) << child.err();
    // Nothing from the host (SDL's disk driver announces itself).
    for (const auto& line : lines_of(child.err())) EXPECT_EQ(line.rfind("CRITICAL: ", 0), 0u) << line;

    const std::string raw = read_file(folder / "card.raw");
    std::vector<float> pcm(raw.size() / 4);
    std::memcpy(pcm.data(), raw.data(), pcm.size() * 4);
    // The loud stretch: count its rising zero crossings.
    std::size_t first = pcm.size(), last = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i)
        if (std::fabs(pcm[i]) > 0.1f) {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, last) << "no tone reached the card";
    const double seconds = double(last - first) / 48000;
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 1.0);
    // The pitch from the typical distance of rising zero crossings (where the
    // test driver's clock outran the host the level was held, which
    // lengthens a few periods).
    std::vector<std::size_t> periods;
    std::size_t previous = 0;
    for (std::size_t i = first + 1; i <= last; ++i)
        if (pcm[i - 1] < 0 && pcm[i] >= 0) {
            if (previous) periods.push_back(i - previous);
            previous = i;
        }
    ASSERT_GT(periods.size(), 100u);
    std::sort(periods.begin(), periods.end());
    EXPECT_NEAR(48000.0 / periods[periods.size() / 2], 1228.8, 1228.8 * 0.02);
}

// Float samples from a file of them, and the 16-bit WAV file's as floats.
std::vector<float> floats_of(const std::string& raw) {
    std::vector<float> pcm(raw.size() / 4);
    std::memcpy(pcm.data(), raw.data(), pcm.size() * 4);
    return pcm;
}

std::vector<float> wav_samples(const std::string& wav) {
    std::vector<float> heard;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        heard.push_back(float(static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) |
                                                        static_cast<unsigned char>(wav[i + 1]) << 8)) /
                        32768.0f);
    return heard;
}

// A tone from its first loud sample to its last (loud: a quarter of its
// peak, as the card plays at the player's volume), and that peak.
std::tuple<std::size_t, std::size_t, float> tone_of(const std::vector<float>& pcm) {
    float peak = 0;
    for (const float v : pcm) peak = std::max(peak, std::fabs(v));
    std::size_t first = pcm.size(), last = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i)
        if (std::fabs(pcm[i]) > peak / 4) first = std::min(first, i), last = i;
    return {first, last, peak};
}

// What the card played after a rest against what the WAV file holds: the
// tone starting as the file has it, as long, with only rest before it.
void expect_tone_as_heard(const std::vector<float>& card, const std::vector<float>& heard) {
    const auto [card_first, card_last, card_peak] = tone_of(card);
    const auto [wav_first, wav_last, wav_peak] = tone_of(heard);
    ASSERT_GT(card_peak, 0.05f);
    ASSERT_GT(wav_peak, 0.05f);
    ASSERT_LT(card_first, card_last) << "no tone reached the card";
    ASSERT_GT(wav_first, 16u);
    ASSERT_LT(wav_first + 512, wav_last);
    // Its start as the file has it: from the first loud sample on, the same
    // sign and the same half periods (the card's stream is resampled to
    // match its clock, which moves an edge by a fraction of a sample): not
    // cut short, no level held in it.
    const auto half_periods = [](const std::vector<float>& pcm, std::size_t from) {
        std::vector<long> at{long(from)};
        for (std::size_t i = from + 1; i < pcm.size() && at.size() < 6; ++i)
            if ((pcm[i - 1] < 0) != (pcm[i] < 0)) at.push_back(long(i));
        std::vector<long> lengths;
        for (std::size_t k = 1; k < at.size(); ++k) lengths.push_back(at[k] - at[k - 1]);
        return lengths;
    };
    EXPECT_EQ(card[card_first] < 0, heard[wav_first] < 0);
    const auto card_halves = half_periods(card, card_first), wav_halves = half_periods(heard, wav_first);
    ASSERT_EQ(card_halves.size(), wav_halves.size());
    for (std::size_t k = 0; k < wav_halves.size(); ++k)
        EXPECT_NEAR(card_halves[k], wav_halves[k], 2) << "half period " << k << " of the sound's start";
    // (A card that falls behind, as on a busy machine, has its queue cut
    // back: the tone may reach it a little shorter, not much; never longer.)
    EXPECT_GT(double(card_last - card_first), 0.75 * double(wav_last - wav_first));
    EXPECT_LT(double(card_last - card_first), 1.15 * double(wav_last - wav_first));
    // Before it, only rest: no click where the card was let go.
    float before = 0;
    for (std::size_t i = 0; i + 48 < card_first; ++i) before = std::max(before, std::fabs(card[i]));
    EXPECT_LT(before, card_peak / 100) << "a click before the tone";
}

// In a rest of the beeper the card is given nothing (not even silence);
// the next sound reaches it whole, as the WAV file has it.
TEST_F(Window, TheCardRestsInSilenceAndGetsTheNextSoundWhole) {
    const TestFolder folder("sdl-rest");
    auto e = env();
    e.push_back("SDL_AUDIODRIVER=disk");
    e.push_back("SDL_DISKAUDIOFILE=" + (folder / "card.raw").string());
    Running child(host_launch({"--wav", "heard.wav", "frames.log"}, folder, e));
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << child.err();
    ASSERT_TRUE(take_mouse());
    pause(2500);
    const auto card_size = [&] { return std::filesystem::file_size(folder / "card.raw"); };
    const auto resting = card_size();
    pause(700);
    EXPECT_EQ(card_size(), resting) << "the card was given sound in a rest";
    server_->run({"xdotool", "mousedown", "1"});
    pause(500);
    server_->run({"xdotool", "mouseup", "1"});
    pause(400);
    server_->run({"xdotool", "key", "Escape"});
    ASSERT_EQ(child.wait().status, 0) << child.err();
    const std::vector<float> card = floats_of(read_file(folder / "card.raw"));
    const std::vector<float> heard = wav_samples(read_file(folder / "heard.wav"));
    expect_tone_as_heard(card, heard);
    // The card did not play the rest that the file has twice over (it was
    // held for it).
    EXPECT_LT(std::get<0>(tone_of(card)), std::get<0>(tone_of(heard))) << "the card played the whole rest";
}

// A PulseAudio server of the test's own, in its folder, with one null sink
// ("card", float mono at 48 kHz, so its monitor gives back what the stream
// played) and what a client run beside it needs in its environment.
class PulseServer {
public:
    explicit PulseServer(const TestFolder& folder) : socket_((folder / "pulse-native").string()) {
        std::filesystem::create_directories(folder / "pulse-run");
        std::filesystem::permissions(folder / "pulse-run", std::filesystem::perms::owner_all);
        base_ = folder.home_environment();
        for (const char* v : {"XDG_RUNTIME_DIR=", "PULSE_RUNTIME_PATH=", "PULSE_STATE_PATH="})
            base_.push_back(v + (folder / "pulse-run").string());
        base_.push_back("PULSE_SERVER=unix:" + socket_);
        test_support::Launch launch("pulseaudio",
                                    {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                                     "module-null-sink sink_name=card rate=48000 channels=1 format=float32le", "-L",
                                     "module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
                                    folder.path());
        launch.environment = base_;
        server_ = std::make_unique<Running>(launch);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    bool up() const { return std::filesystem::exists(socket_); }
    // Ends it, as a sound server that quits.
    void stop() {
        server_->signal(SIGTERM);
        server_->wait();
    }
    // For a client of it.
    const std::vector<std::string>& environment() const { return base_; }
    // `pactl ARGS`'s output.
    std::string pactl(const std::vector<std::string>& args) const {
        test_support::Launch launch("pactl", args);
        launch.environment = base_;
        launch.timeout_seconds = 10;
        return test_support::launch(launch).out;
    }

private:
    std::string socket_;
    std::vector<std::string> base_;
    std::unique_ptr<Running> server_;
};

// From a little before the start of the last tone in `pcm`: the last loud
// sample that follows half a second without one, less a tenth of a second.
std::vector<float> last_tone(const std::vector<float>& pcm) {
    float peak = 0;
    for (const float v : pcm) peak = std::max(peak, std::fabs(v));
    std::size_t start = 0, quiet = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        if (std::fabs(pcm[i]) <= peak / 4) {
            ++quiet;
            continue;
        }
        if (quiet >= 24'000) start = i;
        quiet = 0;
    }
    return {pcm.begin() + long(start > 4800 ? start - 4800 : 0), pcm.end()};
}

// With a PulseAudio server, the card is a stream of the game's own: corked
// in a rest, playing while the beeper sounds, and what the sound server
// played after a rest (its sink's monitor, recorded) is the WAV file's sound.
TEST_F(Window, OnAPulseAudioServerTheCardCorksInARestAndPlaysTheNextSoundWhole) {
    for (const char* program : {"pulseaudio", "pactl", "parec"})
        if (!program_available(program))
            GTEST_SKIP() << program << " is not installed (pulseaudio, pulseaudio-utils)";
    const TestFolder folder("sdl-pulse");
    const PulseServer pulse(folder);
    ASSERT_TRUE(pulse.up()) << "the sound server did not start";
    test_support::Launch record("parec",
                                {"-d", "card.monitor", "--raw", "--format=float32le", "--rate=48000",
                                 "--channels=1", "--latency-msec=20", "monitor.raw"},
                                folder.path());
    record.environment = pulse.environment();
    Running recording(record);
    auto e = env();
    e.insert(e.end(), pulse.environment().begin(), pulse.environment().end());
    e.push_back("SDL_AUDIODRIVER=pulseaudio");
    Running child(host_launch({"--wav", "heard.wav", "--timing-log", "timing.log", "frames.log"}, folder, e));
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << child.err();
    ASSERT_TRUE(take_mouse());
    const auto corked = [&](const char* state, int tries) {
        for (int i = 0; i < tries; ++i) {
            if (pulse.pactl({"list", "sink-inputs"}).find(std::string("Corked: ") + state) != std::string::npos)
                return true;
            pause(50);
        }
        return false;
    };
    const auto tone = [&](int ms) {
        server_->run({"xdotool", "mousedown", "1"});
        EXPECT_TRUE(corked("no", 8)) << "not playing while the beeper sounds";
        pause(ms);
        server_->run({"xdotool", "mouseup", "1"});
    };
    // A first sound (a sound server may take the first buffer of a new
    // stream and then nothing for a second or more); corked once the rest
    // after it has lasted a second; then the sound compared.
    pause(1500);
    tone(300);
    EXPECT_TRUE(corked("yes", 100)) << pulse.pactl({"list", "sink-inputs"});
    pause(500);
    tone(300);
    pause(400);
    server_->run({"xdotool", "key", "Escape"});
    ASSERT_EQ(child.wait().status, 0) << child.err();
    EXPECT_EQ(child.err(), "");
    recording.signal(SIGTERM);
    recording.wait();
    EXPECT_NE(read_file(folder / "timing.log").find("\naudio-device 512 48000 pulse\n"), std::string::npos);
    expect_tone_as_heard(last_tone(floats_of(read_file(folder / "monitor.raw"))),
                         last_tone(wav_samples(read_file(folder / "heard.wav"))));
}

// The PulseAudio server goes away mid-run: said once, as for SDL's device,
// and the game plays on silent to its orderly end.
TEST_F(Window, APulseAudioServerLostMidRunIsSaidOnce) {
    if (!program_available("pulseaudio")) GTEST_SKIP() << "pulseaudio is not installed";
    const TestFolder folder("sdl-pulse-lost");
    PulseServer pulse(folder);
    ASSERT_TRUE(pulse.up()) << "the sound server did not start";
    auto e = env();
    e.insert(e.end(), pulse.environment().begin(), pulse.environment().end());
    e.push_back("SDL_AUDIODRIVER=pulseaudio");
    Running child(host_launch({"--timing-log", "timing.log", "frames.log"}, folder, e));
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << child.err();
    ASSERT_TRUE(take_mouse());
    server_->run({"xdotool", "mousedown", "1"});
    pause(500);
    pulse.stop();
    pause(300);
    server_->run({"xdotool", "mouseup", "1"});
    server_->run({"xdotool", "key", "Escape"});
    ASSERT_EQ(child.wait().status, 0) << child.err();
    EXPECT_NE(read_file(folder / "timing.log").find("\naudio-device 512 48000 pulse\n"), std::string::npos);
    EXPECT_EQ(child.err(), "quindel: the sound device went away; the game plays on silent\n");
}

TEST_F(Window, MuteLeavesTheCardAloneAndTheWavStillRecords) {
    const TestFolder folder("sdl-mute");
    auto e = env();
    e.push_back("SDL_AUDIODRIVER=disk");
    e.push_back("SDL_DISKAUDIOFILE=" + (folder / "card.raw").string());
    Running child(host_launch({"--mute", "--wav", "heard.wav", "frames.log"}, folder, e));
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << child.err();
    pause(300);
    ASSERT_TRUE(take_mouse());
    server_->run({"xdotool", "mousedown", "1"});
    pause(300);
    server_->run({"xdotool", "mouseup", "1"});
    server_->run({"xdotool", "key", "Escape"});
    ASSERT_EQ(child.wait().status, 0) << child.err();
    EXPECT_FALSE(std::filesystem::exists(folder / "card.raw"));
    EXPECT_EQ(child.err(), "");
    const std::string wav = read_file(folder / "heard.wav");
    ASSERT_GT(wav.size(), 44u + 48000);  // at least half a second of 16-bit samples
    int loudest = 0;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        loudest = std::max(loudest,
                           std::abs(static_cast<int>(static_cast<std::int16_t>(
                               static_cast<unsigned char>(wav[i]) | static_cast<unsigned char>(wav[i + 1]) << 8))));
    EXPECT_GT(loudest, 3000);
}

// No sound driver, and ALSA with no card to open (an empty configuration
// stands for a machine without one): one line of ours, none of ALSA's.
class NoSound : public Window, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoSound, TheGameRunsSilentWithOneLine) {
    const TestFolder folder("sdl-no-sound");
    folder.write("empty.conf", "");
    auto e = env();
    if (std::string(GetParam()) == "alsa") {
        e.push_back("SDL_AUDIODRIVER=alsa");
        e.push_back("ALSA_CONFIG_PATH=" + (folder / "empty.conf").string());
    } else {
        e.push_back("SDL_AUDIODRIVER=no-such-driver");
    }
    Running child(host_launch({"frames.log"}, folder, e));
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << child.err();
    pause(300);
    server_->run({"xdotool", "key", "Escape"});
    ASSERT_EQ(child.wait().status, 0) << child.err();
    const std::string err = child.err();
    EXPECT_EQ(err.rfind("quindel: no sound: ", 0), 0u) << err;
    const std::string end = "; the game plays silent\n";
    EXPECT_EQ(err.substr(err.size() - end.size()), end) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The sound device goes away mid-run (SDL's file-writing driver, cut off by
// a file-size limit, stands for a sound server that quits): said once, and
// the game plays on.
TEST_F(Window, SoundDeviceLostMidRunIsSaidOnce) {
    const TestFolder folder("sdl-sound-lost");
    auto e = env();
    e.push_back("SDL_AUDIODRIVER=disk");
    e.push_back("SDL_DISKAUDIOFILE=" + (folder / "sound.raw").string());
    test_support::Launch launch = host_launch({"frames.log"}, folder, e);
    launch.file_size_limit = 128 * 1024;  // under a second of the card's samples
    Running child(launch);
    ASSERT_FALSE(server_->find_window("Quindel", 10).empty()) << child.err();
    pause(1500);
    server_->run({"xdotool", "key", "Escape"});
    ASSERT_EQ(child.wait().status, 0) << child.err();
    const std::string err = child.err();
    const std::string line = "quindel: the sound device went away; the game plays on silent\n";
    const auto first = err.find(line);
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(line, first + 1), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Each, NoSound, ::testing::Values("no_driver", "alsa"),
                         [](const auto& info) { return std::string(info.param); });

TEST(NoDisplay, OneLineWithTheReasonAndStatusOne) {
    const TestFolder folder("sdl-no-display");
    Running child(host_launch({"frames.log"}, folder, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}));
    EXPECT_EQ(child.wait().status, 1);
    const std::string err = child.err();
    EXPECT_EQ(err.rfind("quindel: cannot open a window: ", 0), 0u) << err;
    EXPECT_NE(err.find(" (use --headless to run without one)\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_GT(err.size(),
              std::string("quindel: cannot open a window:  (use --headless to run without one)\n").size());
}

// A DISPLAY that names no X server: the line says which display it was.
TEST(NoDisplay, ADisplayThatNamesNothingIsNamed) {
    const TestFolder folder("sdl-display-nothing");
    Running child(host_launch({"frames.log"}, folder, {"DISPLAY=:4093", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}));
    EXPECT_EQ(child.wait().status, 1);
    const std::string err = child.err();
    EXPECT_NE(err.find("the X display :4093 (DISPLAY) cannot be opened"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace

namespace {

// The output files are opened alike in every host: all before the program
// runs, so one that cannot be written stops the run with one line.
TEST(HostOutputs, AFileThatCannotBeWrittenStopsEitherHostBeforeItRuns) {
    const TestFolder folder("host-outputs");
    struct Case {
        const char* option;
        const char* message;
        bool window_only;
    };
    const Case cases[] = {
        {"--record-input",
         "quindel: /no/such/folder/out: cannot write the input record (No such file or directory)\n", false},
        {"--timing-log", "quindel: /no/such/folder/out: cannot write the timing log (No such file or directory)\n",
         true},
        {"--wav", "quindel: /no/such/folder/out: cannot write the WAV file (No such file or directory)\n", false},
        {"--beeper-log", "quindel: /no/such/folder/out: cannot write the beeper log (No such file or directory)\n",
         false},
    };
    for (const bool headless : {false, true}) {
        for (const auto& c : cases) {
            if (headless && c.window_only) continue;
            std::vector<std::string> args{c.option, "/no/such/folder/out", "frames.log"};
            if (headless) args.insert(args.begin(), "--headless");
            // Found before any window is opened, with or without a display.
            Running child(host_launch(args, folder, {"DISPLAY="}));
            EXPECT_EQ(child.wait().status, 2) << c.option << (headless ? " headless" : "");
            EXPECT_EQ(child.err(), c.message);
            EXPECT_FALSE(std::filesystem::exists(folder / "frames.log")) << c.option;
        }
    }
}

}  // namespace
