// The floor the window host is measured against: the least a program can do
// that shows a 640x400 picture at 56.42 Hz in a window, through the renderer
// the host would choose, with a sound card playing (silence).
//
//   window_floor [--scale N] [--fullscreen] [--idle] [--mute] [--log FILE] SECONDS
//
// Each retrace it wakes on time and takes the window's events; without
// --idle it also uploads a new picture whole and presents it (the cost of
// a frame that changes everywhere), with --idle it shows nothing new (a
// still picture, as the game at "READY!"). It prints nothing; the benchmark
// reads its CPU time from /proc. --log writes, for each frame shown, the
// monotonic time in ns when its present returned: the frame intervals the
// machine itself allows.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/sdl/renderer.h"

namespace {

constexpr int kW = 640;
constexpr int kH = 400;
constexpr long long kPeriodNs = 17'723'000;  // 43,556 clocks of 2.4576 MHz

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void SDLCALL silence(void*, Uint8* stream, int len) { std::memset(stream, 0, static_cast<std::size_t>(len)); }

}  // namespace

int main(int argc, char** argv) {
    int scale = 1;
    bool fullscreen = false, idle = false, mute = false;
    double seconds = 5;
    std::FILE* log = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scale" && i + 1 < argc) scale = std::atoi(argv[++i]);
        else if (a == "--fullscreen") fullscreen = true;
        else if (a == "--idle") idle = true;
        else if (a == "--mute") mute = true;
        else if (a == "--log" && i + 1 < argc) log = std::fopen(argv[++i], "w");
        else seconds = std::atof(argv[i]);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW * scale,
                                          kH * scale,
                                          SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window) return 1;
    SDL_DisplayMode mode{};
    const bool vsync =
        SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate >= 57;
    SDL_Renderer* renderer = host::sdl::renderer_open(window, vsync);
    if (!renderer) return 1;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    if (!texture) return 1;

    std::vector<std::uint32_t> picture(std::size_t(kW) * kH);
    const auto show = [&](std::uint32_t colour) {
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
    // The sound card after the first frame, as the game opens it.
    SDL_AudioDeviceID device = 0;
    if (!mute && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = 48'000;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = silence;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device) SDL_PauseAudioDevice(device, 0);
    }

    const long long start = now_ns();
    for (long long n = 1; now_ns() - start < static_cast<long long>(seconds * 1e9); ++n) {
        const long long due = start + n * kPeriodNs;
        const timespec t{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        if (!idle) show(static_cast<std::uint32_t>(n * 0x010203) & 0xFFFFFF);
    }
    if (log) std::fclose(log);
    if (device) SDL_CloseAudioDevice(device);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
