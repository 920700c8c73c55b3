/*
 * Scales lines of the picture by a whole factor into an SDL window surface. surface_paint_all
 * clears the surface and passes the full height to surface_paint_rows, which works out the target
 * rectangle and cuts it to the surface. Rows that fit a matching format are scaled straight into
 * the surface's pixels; others are scaled into the caller's scratch buffer and converted from
 * there.
 */
#include "host/sdl/window_surface.h"

#include <algorithm>
#include <cstring>

#include "machine/video.h"

namespace host::sdl {
namespace {

constexpr int kW = machine::kScreenWidth;

// Each source pixel `scale` times across, the row then `scale` times down.
void scale_rows(const std::uint32_t* src, int lines, int scale, std::uint32_t* dst, std::size_t pitch_px) {
    // Widths and pitches here count pixels, so the copies multiply by 4 for bytes.
    const std::size_t out_w = std::size_t(kW) * scale;
    for (int line = 0; line < lines; ++line, src += kW) {
        std::uint32_t* first = dst;
        if (scale == 1) {
            std::memcpy(first, src, kW * 4);
        } else if (scale == 2) {
            for (int x = 0; x < kW; ++x) first[2 * x] = first[2 * x + 1] = src[x];
        } else {
            std::uint32_t* d = first;
            for (int x = 0; x < kW; ++x)
                for (int k = 0; k < scale; ++k) *d++ = src[x];
        }
        dst += pitch_px;
        // Copies the finished first row scale - 1 times; at scale 1 only the step above moves dst
        // on.
        for (int k = 1; k < scale; ++k, dst += pitch_px) std::memcpy(dst, first, out_w * 4);
    }
}

// The pitch must be a multiple of 4 because scale_rows steps between rows in whole 32-bit pixels.
bool direct(const SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0;
}

}  // namespace

SDL_Rect surface_paint_rows(SDL_Surface* surface, const Rect& screen, const std::uint32_t* picture, int y,
                            int lines, std::vector<std::uint32_t>& scratch) {
    // Rounds down: a width of 1500 gives 1500 / 640 = 2, and one under 640 gives 0, raised to 1.
    const int scale = std::max(1, screen.w / kW);
    SDL_Rect rect{screen.x, screen.y + y * scale, kW * scale, lines * scale};
    // Clipped to the surface: a window smaller than the screen shows its
    // top left.
    const int right = std::min(rect.x + rect.w, surface->w), bottom = std::min(rect.y + rect.h, surface->h);
    if (rect.x < 0 || rect.y < 0 || right <= rect.x || bottom <= rect.y) return SDL_Rect{0, 0, 0, 0};
    // scale_rows does no clipping, so a cut rectangle must not take the direct path, where it
    // would write past the surface's edge.
    const bool fits = right == rect.x + rect.w && bottom == rect.y + rect.h;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return SDL_Rect{0, 0, 0, 0};
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const int bpp = surface->format->BytesPerPixel;
    if (fits && direct(surface)) {
        auto* at = reinterpret_cast<std::uint32_t*>(pixels + std::size_t(rect.y) * surface->pitch) + rect.x;
        scale_rows(picture + std::size_t(y) * kW, lines, scale, at, surface->pitch / 4);
    } else {
        // Any other format (or a cut edge) goes through a copy at the
        // screen's own format.
        scratch.resize(std::size_t(rect.w) * rect.h);
        scale_rows(picture + std::size_t(y) * kW, lines, scale, scratch.data(), rect.w);
        // Only the visible corner is converted, but the source pitch stays the full scaled row,
        // since scratch holds uncut rows.
        SDL_ConvertPixels(right - rect.x, bottom - rect.y, SDL_PIXELFORMAT_RGB888, scratch.data(), rect.w * 4,
                          surface->format->format,
                          pixels + std::size_t(rect.y) * surface->pitch + std::size_t(rect.x) * bpp,
                          surface->pitch);
        // The caller gets the clipped size, so the rectangle never reaches outside the surface.
        rect.w = right - rect.x;
        rect.h = bottom - rect.y;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return rect;
}

void surface_paint_all(SDL_Surface* surface, const Rect& screen, const std::uint32_t* picture,
                       std::vector<std::uint32_t>& scratch) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    surface_paint_rows(surface, screen, picture, 0, machine::kScreenHeight, scratch);
}

}  // namespace host::sdl
