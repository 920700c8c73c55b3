// The window: opened when the graphics display goes on, closed when it goes
// off; shows the composed screen at a whole scale, letterboxed, or with
// --scale fit at any scale that fills it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <SDL_syswm.h>

#include "host/common/output_file.h"
#include "host/desktop/screenshot.h"
#include "host/desktop/user_dirs.h"
#include "host/sdl/bare_x11.h"
#include "host/sdl/renderer.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_icon.h"
#include "host/sdl/window_surface.h"
#include "host/sdl/x11_watch.h"
#include "machine/video.h"
#include "text/quote.h"

namespace host::sdl {
namespace {

constexpr int kW = machine::kScreenWidth;
constexpr int kH = machine::kScreenHeight;
// A display slower than the game's 56.42 Hz cannot wait for its refresh at
// every frame without falling behind.
constexpr int kVsyncMinHz = 57;

// SDL's video on X opens an input method, and Xlib's own reads the whole
// table of compose sequences for the locale first: most of a window's
// start-up. The game reads no text, so it needs none; only SDL's start
// sees the empty table, not the player's programs.
int video_init() {
    const char* given = std::getenv("XCOMPOSEFILE");
    const std::string kept = given ? given : "";
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (given) setenv("XCOMPOSEFILE", kept.c_str(), 1);
    else unsetenv("XCOMPOSEFILE");
    return result;
}

[[noreturn]] void cannot_open(const char* what) {
    throw HostExit(1, std::string("cannot open a window: ") + what + " (use --headless to run without one)");
}

}  // namespace

void SdlHost::window_open() {
    if (win_.window) return;
    if (!video_ready_) {
        // Only drivers that show a window to someone, and only those with a
        // display to talk to: left to choose, SDL would fall back to its
        // off-screen driver and "succeed" with no display at all (and the
        // Wayland probe complains on its own without one). SDL_VIDEODRIVER
        // still chooses any driver.
        const bool x11 = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
        const bool wayland = std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY");
        std::string drivers = std::string(x11 ? "x11," : "") + (wayland ? "wayland," : "") + "KMSDRM";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        if (video_init() != 0) {
            std::string reason = SDL_GetError();
            if (!x11 && !wayland) reason += ", and neither DISPLAY nor WAYLAND_DISPLAY is set";
            // Which display was asked for and could not be reached.
            if (x11)
                reason += "; the X display " + message_quote(std::getenv("DISPLAY")) +
                          " (DISPLAY) cannot be opened";
            if (wayland)
                reason += "; the Wayland display " + message_quote(std::getenv("WAYLAND_DISPLAY")) +
                          " (WAYLAND_DISPLAY) cannot be opened";
            cannot_open(reason.c_str());
        }
        video_ready_ = true;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Rect usable{0, 0, kW, kH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, kW, kH};
    win_.fit = options_.scale_fit;
    win_.scale = window_scale_choose();
    int w = kW * win_.scale;
    int h = kH * win_.scale;
    if (win_.fit) {
        const Rect size = fit_window(usable.w, usable.h);
        w = size.w;
        h = size.h;
    }
    win_.fullscreen = options_.fullscreen;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (win_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win_.window = SDL_CreateWindow("Quindel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win_.window) cannot_open(SDL_GetError());
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(win_.window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
        win_.x_display = wm.info.x11.display;
        x11_watch(win_.x_display);
    }
    win_.windowed = SDL_Rect{usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};

    SDL_DisplayMode mode{};
    const bool vsync = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(win_.window), &mode) == 0 &&
                       mode.refresh_rate >= kVsyncMinHz;
    window_present_path(vsync);
    // Only now: a renderer may have made the window anew, without them.
    // Smaller, and the lettering's 16-dot glyphs lose rows: digits misread.
    SDL_SetWindowMinimumSize(win_.window, kW, kH);
    window_icon();
    if (win_.fullscreen && bare_x11(win_.window)) bare_x11_follow(win_.window, win_.windowed);

    win_.frame.assign(kW * kH, 0);
    win_.shown.assign(kW * kH, 0);
    win_.watch.forget();
    if (win_.texture) SDL_UpdateTexture(win_.texture, nullptr, win_.shown.data(), kW * 4);
    win_.needs_present = true;
    win_.mouse_held = false;
    win_.focused = false;
    window_layout(true);
    window_title();
    // Virtual time starts against the wall clock from here: opening the
    // window took time that the game should not have to catch up.
    pacer_.start(wall_now(), machine::now());
    timing_.moment("window-open", wall_now());
}

// A renderer where a graphics card draws (and for --scale fit, whose smooth
// scaling is the renderer's); else the window surface, where a frame costs
// only its changed rows. Named in the timing log.
void SdlHost::window_present_path(bool vsync) {
    const bool surface = !win_.fit && !(win_.renderer = renderer_open_accelerated(win_.window, vsync));
    win_.vsync = false;
    if (surface) {
        window_surface_direct();
        win_.surface = SDL_GetWindowSurface(win_.window);
        if (!win_.surface) cannot_open(SDL_GetError());
        timing_.present("surface");
        return;
    }
    if (!win_.renderer) win_.renderer = renderer_open(win_.window, vsync);
    if (!win_.renderer) cannot_open(SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(win_.renderer, &info);
    win_.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    timing_.present("renderer", info.name);
    win_.texture = SDL_CreateTexture(win_.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    if (!win_.texture) cannot_open(SDL_GetError());
    SDL_SetTextureScaleMode(win_.texture, SDL_ScaleModeNearest);
}

void SdlHost::window_close() {
    if (!win_.window) return;
    // On a lost display, destroying the window would wait forever for the
    // server to confirm it: it is left to go with the process.
    if (!display_check()) {
        mouse_hold(false);
        if (win_.prescaled) SDL_DestroyTexture(win_.prescaled);
        if (win_.texture) SDL_DestroyTexture(win_.texture);
        if (win_.renderer) SDL_DestroyRenderer(win_.renderer);
        SDL_DestroyWindow(win_.window);
    }
    win_.surface = nullptr;
    win_.changed.clear();
    win_.prescaled = nullptr;
    win_.prescale = 0;
    win_.texture = nullptr;
    win_.renderer = nullptr;
    win_.window = nullptr;
    win_.x_display = nullptr;
    // Input held at the window does not stay held without it.
    input_.release_all();
    timing_.moment("window-close", wall_now());
}

// Only the bands whose inputs changed are composed again, and only those
// whose picture changed go to the texture, each run of them in one piece.
void SdlHost::window_compose() {
    const std::uint32_t bands = win_.watch.changed_bands();
    if (bands == 0) return;
    constexpr std::size_t kBandPixels = std::size_t(kW) * machine::kBandLines;
    ScreenWatch::band_runs(
        bands,
        [&](int band) {
            // Composed beside the picture shown, kept only if it differs.
            machine::compose_band(win_.frame.data(), band);
            std::uint32_t* shown = win_.shown.data() + band * kBandPixels;
            const std::uint32_t* fresh = win_.frame.data() + band * kBandPixels;
            if (std::memcmp(shown, fresh, kBandPixels * 4) == 0) return false;
            std::memcpy(shown, fresh, kBandPixels * 4);
            return true;
        },
        [&](int first, int end) {
            const int y = first * machine::kBandLines;
            const int lines = (end - first) * machine::kBandLines;
            if (win_.surface) {
                const SDL_Rect rect = surface_paint_rows(win_.surface, win_.screen, win_.shown.data(), y, lines,
                                                         win_.scratch);
                if (rect.w > 0) win_.changed.push_back(rect);
                return;
            }
            const SDL_Rect rect{0, y, kW, lines};
            SDL_UpdateTexture(win_.texture, &rect, win_.shown.data() + std::size_t(y) * kW, kW * 4);
            win_.needs_present = true;
        });
}

bool SdlHost::window_present() {
    window_layout();
    if (win_.surface) {
        // Only the changed rows go to the display; all of it when exposed.
        const bool all = win_.needs_present;
        const bool any = all || !win_.changed.empty();
        const int sent = all   ? SDL_UpdateWindowSurface(win_.window)
                         : any ? SDL_UpdateWindowSurfaceRects(win_.window, win_.changed.data(),
                                                              int(win_.changed.size()))
                               : 0;
        // SDL drops the surface when the window changes under it (going
        // fullscreen, a size not yet seen): a new one, painted whole.
        if (sent != 0) {
            window_layout(true);
            SDL_UpdateWindowSurface(win_.window);
        }
        if (timing_.kept() && !all && any) rows_log();
        win_.changed.clear();
        win_.needs_present = false;
        return any;
    }
    if (!win_.needs_present) return false;
    SDL_SetRenderDrawColor(win_.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win_.renderer);
    const SDL_Rect dst{win_.screen.x, win_.screen.y, win_.screen.w, win_.screen.h};
    SDL_Texture* shown = win_.texture;
    if (win_.prescaled) {
        // Whole-scale first, sharp; then smoothly to the size: only the
        // edges between screen pixels blend.
        SDL_SetRenderTarget(win_.renderer, win_.prescaled);
        SDL_RenderCopy(win_.renderer, win_.texture, nullptr, nullptr);
        SDL_SetRenderTarget(win_.renderer, nullptr);
        shown = win_.prescaled;
    }
    SDL_RenderCopy(win_.renderer, shown, nullptr, &dst);
    SDL_RenderPresent(win_.renderer);
    win_.needs_present = false;
    return true;
}

// The screen's lines sent alone, for the benchmark's changed-rows floor.
void SdlHost::rows_log() {
    const int scale = std::max(1, win_.screen.w / kW);
    win_.runs_sent.clear();
    for (const SDL_Rect& r : win_.changed) win_.runs_sent.push_back({(r.y - win_.screen.y) / scale, r.h / scale});
    timing_.rows(machine::retraces() + 1, win_.runs_sent);
}

int SdlHost::window_scale_choose() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::max(options_.scale, 1);
    if (options_.scale <= 0) return default_scale(usable.w, usable.h);
    const int scale = fitting_scale(options_.scale, usable.w, usable.h);
    if (scale != options_.scale)
        std::fprintf(stderr, "quindel: scale %d does not fit the screen (%dx%d usable); using %d\n", options_.scale,
                     usable.w, usable.h, scale);
    return scale;
}

void SdlHost::window_icon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(kWindowIcon), kWindowIconSize,
                                                           kWindowIconSize, 32, kWindowIconSize * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(win_.window, icon);
    SDL_FreeSurface(icon);
}

void SdlHost::window_layout(bool force) {
    int w = 0;
    int h = 0;
    if (!win_.renderer || SDL_GetRendererOutputSize(win_.renderer, &w, &h) != 0)
        SDL_GetWindowSize(win_.window, &w, &h);
    if (!force && w == win_.out_w && h == win_.out_h) return;
    win_.out_w = w;
    win_.out_h = h;
    // Mouse motion comes in window coordinates; on a high-density display
    // the renderer's pixels may be finer.
    int ww = w;
    int wh = h;
    SDL_GetWindowSize(win_.window, &ww, &wh);
    win_.screen = win_.fit ? screen_rect_fit(w, h) : screen_rect(w, h);
    window_input_.scale_screen = win_.screen;
    if (w > 0 && ww > 0 && w != ww) {
        window_input_.scale_screen.w = win_.screen.w * ww / w;
        window_input_.scale_screen.h = win_.screen.h * wh / h;
    }
    if (!win_.renderer) {
        // A new size is a new surface, painted whole.
        win_.surface = SDL_GetWindowSurface(win_.window);
        win_.changed.clear();
        if (win_.surface) surface_paint_all(win_.surface, win_.screen, win_.shown.data(), win_.scratch);
    }
    if (win_.fit) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(win_.renderer, &info);
        const int limit = std::min(info.max_texture_width > 0 ? info.max_texture_width / kW : 8,
                                   info.max_texture_height > 0 ? info.max_texture_height / kH : 8);
        const int prescale = prescale_for(win_.screen, std::min(limit, 8));
        const bool whole = win_.screen.w == kW * prescale && win_.screen.h == kH * prescale;
        if (whole || prescale != win_.prescale) {
            if (win_.prescaled) SDL_DestroyTexture(win_.prescaled);
            win_.prescaled = nullptr;
            win_.prescale = 0;
        }
        if (!whole && !win_.prescaled) {
            win_.prescaled = SDL_CreateTexture(win_.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                               kW * prescale, kH * prescale);
            if (win_.prescaled) {
                SDL_SetTextureScaleMode(win_.prescaled, SDL_ScaleModeLinear);
                win_.prescale = prescale;
            }
        }
    }
    win_.needs_present = true;
}

void SdlHost::window_toggle_fullscreen() {
    win_.fullscreen = !win_.fullscreen;
    const bool bare = bare_x11(win_.window);
    if (bare && win_.fullscreen) {
        SDL_GetWindowPosition(win_.window, &win_.windowed.x, &win_.windowed.y);
        SDL_GetWindowSize(win_.window, &win_.windowed.w, &win_.windowed.h);
    }
    SDL_SetWindowFullscreen(win_.window, win_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (bare) bare_x11_follow(win_.window, win_.windowed);
    window_layout(true);
}

void SdlHost::window_title() {
    if (!win_.notice.empty()) {
        SDL_SetWindowTitle(win_.window, ("Quindel - " + win_.notice).c_str());
        return;
    }
    if (replay_) {
        SDL_SetWindowTitle(win_.window, "Quindel - replay of a run (ESC stops it)");
        return;
    }
    SDL_SetWindowTitle(win_.window, win_.mouse_held ? "Quindel - the game has the mouse (Ctrl+F10 frees it)"
                                                    : "Quindel - click in the window to play");
}

void SdlHost::window_notice(const std::string& text) {
    constexpr WallNs kNoticeNs = 4'000'000'000;
    // The title is UTF-8 text: a byte that could steer a terminal showing
    // it (a control character) is left out.
    win_.notice.clear();
    for (const char c : text) win_.notice += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    win_.notice_until = wall_now() + kNoticeNs;
    window_title();
}

void SdlHost::window_notice_expire() {
    if (win_.notice.empty() || wall_now() < win_.notice_until) return;
    win_.notice.clear();
    window_title();
}

void SdlHost::mouse_hold(bool hold) {
    if (!win_.window || win_.mouse_held == hold) return;
    SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE);
    win_.mouse_held = hold;
    if (!hold) input_.buttons_release();
    window_input_.scaler.reset();
    window_title();
}

std::string SdlHost::screenshot_folder() const {
    if (!options_.screenshots.empty()) return options_.screenshots;
    return pictures_dir() + "/quindel";
}

void SdlHost::screenshot() {
    char stamp[32];
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    const std::string folder = screenshot_folder();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    std::string name, error;
    // A new file only: never over one that is there, nor through a link.
    std::FILE* file = output_stdio(output_create_next(folder + "/quindel_" + stamp, ".png", name, error));
    bool written = file && screenshot_write(file, &error);
    if (file && std::fclose(file) != 0) written = false;
    if (written) {
        std::fprintf(stderr, "quindel: screenshot %s\n", message_quote(name).c_str());
        window_notice("screenshot " + name);
        // The replay takes it in the script's folder, under the same name.
        input_.capture({Command::kScreenshot, name.substr(folder.size() + 1)});
    } else {
        std::fprintf(stderr, "quindel: %s: cannot write the screenshot (%s)\n", message_quote(name).c_str(),
                     error.empty() ? "a write failed" : error.c_str());
        window_notice("cannot write the screenshot " + name);
    }
}

}  // namespace host::sdl
