// The floors the window host is measured against: the least a program can
// do that shows a 640x400 picture at 56.42 Hz in a window, with a sound card
// playing (silence).
//
//   window_floor [--scale N] [--fullscreen] [--idle] [--mute] [--log FILE]
//                [--rows FILE] [--held | --paused] [--card pulse|sdl]
//                [--rest-buffer S] [--resume-every S --starts FILE] SECONDS
//
// Each retrace it wakes on time and takes the window's events; without
// --idle it also shows a new picture: whole, through the renderer the host
// would choose when it has a graphics card (the full-frame floor: a frame
// that changes everywhere); with --rows, only the screen lines that FILE
// gives for that retrace (a line per retrace, taken in turn, again from the
// top at its end: 1, or 0 where the host held its sound card, then FIRST
// COUNT pairs), scaled into the window surface and sent alone, as the host
// does without a graphics card, its sound card held where the host's was
// (the changed-rows floor). With --idle it shows nothing new (a still picture, as the game at
// "READY!"). --fullscreen covers the screen the way the host does, also
// without a window manager. The sound card is the host's own (its module):
// the one the host chooses, or that of --card. --held holds it once it has
// played, as the host does in a rest (the PulseAudio card corks its stream,
// SDL's holds its callback); --paused pauses it for good (with SDL, which
// goes on giving the card silence). --rest-buffer opens the PulseAudio card
// with that buffer for its rests (not the host's). --resume-every holds the
// card for S seconds, lets it go for half a second, and so on, as the host
// does around the beeper's rests, and writes to FILE, for each time it is let
// go, the ms until the card has pulled one buffer more than it took at once
// (the sound server's start). It prints nothing; the benchmark reads its CPU
// time from /proc. --log writes, for each frame shown, the monotonic time
// in ns when its present returned: the frame intervals the machine itself
// allows.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/sdl/bare_x11.h"
#include "host/sdl/renderer.h"
#include "host/sdl/sound_card.h"
#include "host/sdl/window_surface.h"

namespace {

constexpr int kW = 640;
constexpr int kH = 400;
constexpr long long kPeriodNs = 17'723'000;  // 43,556 clocks of 2.4576 MHz

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Each retrace's runs of lines, (first, count) pairs, and whether the
// host's sound card played then.
struct Retrace {
    bool sounding = true;
    std::vector<std::pair<int, int>> runs;
};

std::vector<Retrace> rows_read(const char* path) {
    std::vector<Retrace> all;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Retrace r;
        int sounding = 1;
        words >> sounding;
        r.sounding = sounding != 0;
        for (int first = 0, count = 0; words >> first >> count;)
            if (first >= 0 && count > 0 && first + count <= kH) r.runs.push_back({first, count});
        all.push_back(r);
    }
    return all;
}

// The changed-rows floor's frames: the window surface, as the host has it.
struct SurfaceFrames {
    SDL_Window* window = nullptr;
    std::vector<std::uint32_t> picture = std::vector<std::uint32_t>(std::size_t(kW) * kH, 0x202020);
    std::vector<std::uint32_t> scratch;
    std::vector<SDL_Rect> rects;
    int w = 0, h = 0;
    host::Rect screen;
    SDL_Surface* surface = nullptr;

    void layout() {
        int nw = 0, nh = 0;
        SDL_GetWindowSize(window, &nw, &nh);
        if (surface && nw == w && nh == h) return;
        w = nw, h = nh;
        screen = host::screen_rect(w, h);
        surface = SDL_GetWindowSurface(window);
        if (!surface) return;
        host::sdl::surface_paint_all(surface, screen, picture.data(), scratch);
        SDL_UpdateWindowSurface(window);
    }
    void show(const std::vector<std::pair<int, int>>& runs, std::uint32_t colour) {
        layout();
        if (!surface) return;
        rects.clear();
        for (const auto& [first, count] : runs) {
            std::fill(picture.begin() + std::size_t(first) * kW, picture.begin() + std::size_t(first + count) * kW,
                      colour);
            const SDL_Rect r = host::sdl::surface_paint_rows(surface, screen, picture.data(), first, count,
                                                             scratch);
            if (r.w > 0) rects.push_back(r);
        }
        if (!rects.empty() && SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size())) != 0) {
            surface = nullptr;
            layout();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    int scale = 1;
    bool fullscreen = false, idle = false, mute = false, hold = false, pause = false;
    host::sdl::CardWanted wanted = host::sdl::CardWanted::kChoose;
    double seconds = 5, rest_buffer = 0, resume_every = 0;
    std::FILE* log = nullptr;
    std::FILE* starts = nullptr;
    const char* rows = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scale" && i + 1 < argc) scale = std::atoi(argv[++i]);
        else if (a == "--fullscreen") fullscreen = true;
        else if (a == "--idle") idle = true;
        else if (a == "--mute") mute = true;
        else if (a == "--held") hold = true;
        else if (a == "--paused") pause = true;
        else if (a == "--card" && i + 1 < argc)
            wanted = std::string(argv[++i]) == "pulse" ? host::sdl::CardWanted::kPulse
                                                       : host::sdl::CardWanted::kSdl;
        else if (a == "--log" && i + 1 < argc) log = std::fopen(argv[++i], "w");
        else if (a == "--rows" && i + 1 < argc) rows = argv[++i];
        else if (a == "--rest-buffer" && i + 1 < argc) rest_buffer = std::atof(argv[++i]);
        else if (a == "--resume-every" && i + 1 < argc) resume_every = std::atof(argv[++i]);
        else if (a == "--starts" && i + 1 < argc) starts = std::fopen(argv[++i], "w");
        else seconds = std::atof(argv[i]);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW * scale,
                                          kH * scale,
                                          SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window) return 1;
    SDL_DisplayMode mode{};
    const bool vsync = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
                       mode.refresh_rate >= 57;
    if (fullscreen && host::sdl::bare_x11(window)) {
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(0, &bounds);
        host::sdl::bare_x11_follow(
            window, SDL_Rect{(bounds.w - kW * scale) / 2, (bounds.h - kH * scale) / 2, kW * scale, kH * scale});
    }
    const auto runs = rows ? rows_read(rows) : std::vector<Retrace>{};
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SurfaceFrames surface;
    surface.window = window;
    if (rows) {
        host::sdl::window_surface_direct();
        surface.layout();
        if (!surface.surface) return 1;
    } else {
        renderer = host::sdl::renderer_open(window, vsync);
        if (!renderer) return 1;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
        if (!texture) return 1;
    }

    std::vector<std::uint32_t> picture(std::size_t(kW) * kH);
    std::size_t next_runs = 0;
    std::unique_ptr<host::sdl::SoundCard> card;
    bool held = false;
    const auto show = [&](std::uint32_t colour) {
        if (rows) {
            if (runs.empty()) return;
            const Retrace& r = runs[next_runs++ % runs.size()];
            if (card && held == r.sounding) {
                held = !r.sounding;
                card->hold(held);
            }
            surface.show(r.runs, colour);
            if (log) std::fprintf(log, "%lld\n", now_ns());
            return;
        }
        for (auto& p : picture) p = colour;
        SDL_UpdateTexture(texture, nullptr, picture.data(), kW * 4);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        const int s = std::max(1, std::min(w / kW, h / kH));
        const SDL_Rect dst{(w - kW * s) / 2, (h - kH * s) / 2, kW * s, kH * s};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        if (log) std::fprintf(log, "%lld\n", now_ns());
    };
    show(0x202020);
    // The card's pulls since it was last let go, and when that was; the
    // card's thread marks when they pass its first buffer.
    constexpr int kFrames = 512;
    std::atomic<long long> let_go_ns{0}, started_ns{0};
    std::atomic<std::size_t> pulled{0};
    const auto pull = [&](float* out, std::size_t count) {
        std::fill(out, out + count, 0.0f);
        const std::size_t before = pulled.fetch_add(count);
        if (before <= std::size_t(kFrames) && before + count > std::size_t(kFrames) && let_go_ns.load() != 0)
            started_ns.store(now_ns());
    };
    // The sound card after the first frame, as the game opens it.
    if (!mute) {
        std::string why;
        card = rest_buffer > 0 ? host::sdl::pulse_card_open(48'000, kFrames, pull, why, rest_buffer)
                               : host::sdl::sound_card_open(48'000, kFrames, pull, why, wanted);
    }
    if (card && (hold || pause)) {
        SDL_Delay(1000);
        if (pause) card->pause();
        if (hold) card->hold(true);
        held = hold;
    }

    const long long start = now_ns();
    // Held now and then, as the host holds it in the beeper's rests.
    const bool resuming = card && resume_every > 0;
    if (resuming) {
        card->hold(true);
        held = true;
    }
    long long toggled = start;
    // Each hold a few retraces longer or shorter, so that the card is let go
    // at any point of the sound server's own cycle, as a player's click is.
    unsigned jitter = 12345;
    long long hold_ns = static_cast<long long>(resume_every * 1e9);
    for (long long n = 1; now_ns() - start < static_cast<long long>(seconds * 1e9); ++n) {
        const long long due = start + n * kPeriodNs;
        const timespec t{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        if (!idle) show(static_cast<std::uint32_t>(n * 0x010203) & 0xFFFFFF);
        if (!resuming || due - toggled < (held ? hold_ns : 500'000'000LL)) continue;
        if (!held && starts && started_ns.load() != 0)
            std::fprintf(starts, "%.3f\n", double(started_ns.load() - let_go_ns.load()) / 1e6);
        toggled = due;
        held = !held;
        jitter = jitter * 1103515245u + 12345u;
        hold_ns = static_cast<long long>(resume_every * 1e9) + ((jitter >> 16) % 7) * kPeriodNs;
        if (!held) {
            pulled.store(0);
            started_ns.store(0);
            let_go_ns.store(now_ns());
        }
        card->hold(held);
    }
    if (log) std::fclose(log);
    if (starts) std::fclose(starts);
    card.reset();
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
