// The SDL2 host: virtual time paced to the wall clock, the screen in a
// window, the beeper through the sound card, mouse and keyboard from the
// window. All of its state is in one struct, SdlHost.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/sdl/audio_queue.h"
#include "host/sdl/layout.h"
#include "host/sdl/pacing.h"
#include "host/sdl/rate_match.h"
#include "host/sdl/recorder.h"
#include "machine/beeper.h"
#include "machine/beeper_render.h"
#include "machine/clock.h"
#include "media/wav_file.h"

namespace host::sdl {

// The program the host runs: quindel_main, or a test's own.
using Entry = int (*)(int, char**);

// Runs `entry` under the SDL host and returns the process's exit status.
int run(const Options& options, std::vector<char*>& program, Entry entry);

// Ends the run with an exit status and a message for standard error.
struct HostExit : std::runtime_error {
    HostExit(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;
};

WallNs wall_now();

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool fullscreen = false;
    bool vsync = false;
    bool mouse_held = false;  // relative mode: pointer hidden and kept in the window
    bool focused = false;
    int scale = 1;
    Rect screen;                         // where the screen stands in the output
    std::vector<std::uint32_t> frame;    // composed at the last retrace
    std::vector<std::uint32_t> shown;    // what the texture holds
    std::vector<std::uint8_t> memory;    // what `shown` was composed from
    bool needs_present = true;           // shown picture changed or the window was exposed
};

struct Audio {
    SDL_AudioDeviceID device = 0;
    std::unique_ptr<AudioQueue> queue;
    std::unique_ptr<machine::BeeperRenderer> renderer;
    std::vector<machine::BeeperEvent> events;
    std::vector<float> samples;
    RateMatcher rate;
    std::vector<float> resampled;  // what goes to the card
    media::WavFile wav;
    std::ofstream beeper_log;
    std::uint64_t dropped = 0;  // samples left out to bring a growing queue back
    std::uint64_t padded = 0;   // samples of rest level added to a short queue
    std::uint64_t starved_seen = 0;
};

struct PendingInput {
    MouseScaler scaler;
    Rect scale_screen;  // the screen's size in window coordinates
    bool focus_seen = false;  // the first focus takes the mouse without a click
    int dx = 0;  // counts not yet given to the machine
    int dy = 0;
    std::uint8_t buttons = 0;
    std::uint8_t pressed = 0;  // went down since the last retrace
    bool left_shift = false;
    bool shift_pressed = false;
    bool right_shift = false;
    std::vector<std::uint16_t> keys;
    std::vector<std::string> screenshots;  // taken since the last retrace
};

class SdlHost final : public machine::Driver {
public:
    SdlHost(const Options& options, std::vector<std::string> program_args);
    ~SdlHost() override;

    // Opens the files the options name; throws HostExit on failure.
    void open_outputs();
    // After the program returned: flushes sound and files.
    void finish();

    void before_retrace(machine::Clocks due) override;
    void wait_until(machine::Clocks due) override;
    void display_changed(bool on) override;

private:
    // window.cpp
    void window_open();
    void window_close();
    bool screen_changed();
    void window_compose();
    void window_present();
    void window_resized();
    void window_toggle_fullscreen();
    void window_title();
    void mouse_hold(bool hold);
    void screenshot();

    // audio.cpp
    void audio_open();
    void audio_close();
    void audio_produce(machine::Clocks until);
    static void SDLCALL audio_callback(void* self, Uint8* stream, int len);

    // input.cpp
    void handle_event(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& key);
    // Gives the pending input to the machine (and to the recording).
    void input_deliver(std::uint64_t retrace);

    // host.cpp
    void sleep_until(WallNs when);
    void timing_line(machine::Clocks due, WallNs due_wall, WallNs woke, bool presented);

    Options options_;
    std::vector<std::string> program_args_;
    Pacer pacer_;
    Window win_;
    Audio audio_;
    PendingInput input_;
    std::ofstream record_file_;
    std::unique_ptr<InputRecorder> recorder_;
    std::FILE* timing_ = nullptr;
    WallNs started_ = 0;
    bool video_ready_ = false;  // SDL's video subsystem is up
    bool quit_requested_ = false;
    std::uint64_t quit_retraces_ = 0;
};

}  // namespace host::sdl
