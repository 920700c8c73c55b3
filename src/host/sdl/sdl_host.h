// The SDL2 host: virtual time paced to the wall clock, the screen in a
// window, the beeper through the sound card, mouse and keyboard from the
// window. All of its state is in one struct, SdlHost.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/common/options.h"
#include "host/common/output_files.h"
#include "host/common/pending_input.h"
#include "host/common/quit.h"
#include "host/common/run.h"
#include "host/desktop/sound_feed.h"
#include "host/desktop/timing_log.h"
#include "host/real_time/layout.h"
#include "host/real_time/pacing.h"
#include "host/real_time/run_player.h"
#include "host/real_time/screen_watch.h"
#include "host/sdl/sound_card.h"
#include "machine/clock.h"

namespace host::sdl {

// Runs `entry` under the SDL host and returns the process's exit status.
// With `replay`, the game plays that run's input, not the player's.
int run(const Options& options, std::vector<char*>& program, Entry entry, const Script* replay = nullptr);

WallNs wall_now();

struct Window {
    SDL_Window* window = nullptr;
    void* x_display = nullptr;  // its Xlib display (a Display*), on X
    // Where a graphics card draws, frames go through its renderer; else
    // (renderer null) the host writes them into the window's own surface.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;
    std::vector<SDL_Rect> changed;               // what of `surface` is new since the last present
    std::vector<std::pair<int, int>> runs_sent;  // those as the screen's lines, for the timing log
    std::vector<std::uint32_t> scratch;          // rows on their way to a surface of another format
    // --scale fit: the screen at a whole scale, drawn smoothly to its size.
    SDL_Texture* prescaled = nullptr;
    int prescale = 0;  // the whole scale of `prescaled`
    bool fit = false;
    bool fullscreen = false;
    bool vsync = false;
    bool mouse_held = false;  // relative mode: pointer hidden and kept in the window
    bool focused = false;
    int scale = 1;
    SDL_Rect windowed{};  // where the window stood before fullscreen
    int out_w = 0;        // the drawable size the layout was made for
    int out_h = 0;
    Rect screen;                       // where the screen stands in the output
    std::vector<std::uint32_t> frame;  // bands freshly composed
    std::vector<std::uint32_t> shown;  // what the texture holds
    ScreenWatch watch;                 // what `shown` was composed from
    bool needs_present = true;         // shown picture changed or the window was exposed (all of it)
    std::string notice;                // shown in the title until notice_until
    WallNs notice_until = 0;
};

struct Audio {
    std::unique_ptr<SoundCard> card;  // null while none plays
    SoundFeed feed;
    float card_gain = 1.0f;       // the volume the card plays at
    std::vector<float> for_card;  // the samples at that volume
    // The card opens once the first frame is shown, before that frame's
    // retrace's sound is made: no sound is made before it.
    bool open_pending = false;
    // While the beeper rests, once the queue has played out, the card is
    // held: the sound server then has nothing to mix.
    bool held = false;
    std::uint64_t sound_end = 0;  // the queue's position just past the last sound
    int rest_retraces = 0;        // retraces of rest since that sound
    std::vector<float> rest;      // rest samples on their way in or out of the queue
};

// The window's side of the input: how its mouse motion becomes counts.
struct WindowInput {
    MouseScaler scaler;
    Rect scale_screen;  // the screen's size in window coordinates
};

class SdlHost final : public Host {
public:
    SdlHost(const Options& options, std::vector<std::string> program_args, const Script* replay = nullptr);
    ~SdlHost() override;

    void open_outputs() override;
    void finish() override;

    void before_retrace(machine::Clocks due) override;
    void wait_until(machine::Clocks due) override;
    void display_changed(bool on) override;

private:
    // window.cpp
    void window_open();
    void window_close();
    void window_compose();
    // True when a frame went to the display.
    bool window_present();
    int window_scale_choose();
    void window_icon();
    // Lays the screen out for the drawable's real size, when it changed.
    void window_layout(bool force = false);
    void window_present_path(bool vsync);
    void rows_log();
    void window_toggle_fullscreen();
    void window_title();
    // A note in the title for a few seconds (where a screenshot went); the
    // title comes back when it is over.
    void window_notice(const std::string& text);
    void window_notice_expire();
    void mouse_hold(bool hold);
    void screenshot();
    std::string screenshot_folder() const;

    // audio.cpp
    void audio_open();
    void audio_close();
    // The sound server or card went away: said once, and the game plays on silent.
    void audio_lost();
    void audio_produce(machine::Clocks until);
    // `queued`: the queue's position logged with it.
    void audio_hold(bool hold, std::uint64_t queued);
    void rest_settle();
    void cushion_trim();
    // The card takes nothing more (the game hurries to its end).
    void audio_pause();

    // input.cpp
    void handle_event(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& key);

    // host.cpp
    void sleep_until(WallNs when);
    void events_handle();
    // Notes a lost display as a quit request; true once it is lost.
    bool display_check();
    void timing_line(machine::Clocks due, WallNs due_wall, WallNs woke, bool presented, WallNs shown);

    Options options_;
    std::vector<std::string> program_args_;
    Pacer pacer_;
    Window win_;
    Audio audio_;
    WindowInput window_input_;
    PendingInput input_;
    std::unique_ptr<RunPlayer> replay_;  // --replay: the run's input in place of the player's
    OutputFiles files_;
    TimingLog timing_;  // in files_'s timing log, when one is kept
    QuitRequest quit_;
    WallNs started_ = 0;
    bool video_ready_ = false;   // SDL's video subsystem is up
    bool display_lost_ = false;  // no more requests to the window's display
    std::string display_loss_;
    WallNs press_wall_ = 0;  // when a button first went down since the last retrace
};

}  // namespace host::sdl
