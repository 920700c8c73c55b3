// The timing log of --timing-log, for a host on the wall clock (the
// window): what its benchmarks and tests read of a run. Times are in ns of
// the monotonic clock; one line each, numbers in decimal, spaces between:
//   start WALL timer_hz HZ
//   retrace N VIRTUAL DUE WALL PRESENTED CPU WRITTEN CONSUMED STARVED DROPPED PADDED RESYNCS WOKE
//       retrace N's machine time (VIRTUAL), when it was due on the wall
//       clock (DUE), the moment after the frame drawn since retrace N-1 was
//       shown and before the sleep (WALL), 1 if a new picture was shown, the
//       process's CPU time, the sound queue's totals in samples (written,
//       played, lacked), the feed's (left out, padded), the pacer's resyncs,
//       and when the sleep ended (WOKE)
//   input N WALL         a button went down at WALL and reaches the program at retrace N
//   audio-device FRAMES RATE CARD   the sound card's own buffer, and which
//       card it is (pulse: a PulseAudio stream of the game's own; sdl: SDL's)
//   present surface | present renderer NAME   how frames reach the display
//       (surface: only the changed rows, written into the window's own pixels)
//   rows N FIRST COUNT...   the screen's lines sent alone with the frame of
//       retrace N (the surface's frames), as runs of lines
//   audio-hold N WALL QUEUED | audio-resume N WALL FROM   the card held in the
//       beeper's rest (QUEUED: samples written so far), and let go with the
//       sound that ends it queued (FROM: the queue's position of its first sample)
//   window-open WALL, window-close WALL, end WALL
// and a few lines beginning with '#' that say so at its top.
#pragma once

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace host {

struct TimingRetrace {
    std::uint64_t retrace;
    std::int64_t virtual_ns;
    std::int64_t due_ns;
    std::int64_t wall_ns;
    bool presented;
    std::int64_t cpu_ns;
    std::uint64_t written, consumed, starved, dropped, padded, resyncs;
    std::int64_t woke_ns;
};

class TimingLog {
public:
    // Writes to `file` (kept open by its owner); null: no log, every call
    // does nothing.
    explicit TimingLog(std::FILE* file = nullptr) : file_(file) {}
    bool kept() const { return file_ != nullptr; }

    void start(std::int64_t wall_ns, std::uint32_t timer_hz);
    void retrace(const TimingRetrace& line);
    void input(std::uint64_t retrace, std::int64_t wall_ns);
    void audio_device(int frames, int rate, const char* card);
    // The sound card held (`hold`) or let go before retrace `retrace`;
    // `queued`: the queue's position then.
    void audio_hold(bool hold, std::uint64_t retrace, std::int64_t wall_ns, std::uint64_t queued);
    // "surface", or "renderer" and the renderer's name.
    void present(const char* way, const char* name = nullptr);
    // The runs of lines (first, count) sent with the frame of `retrace`.
    void rows(std::uint64_t retrace, const std::vector<std::pair<int, int>>& runs);
    // "window-open", "window-close" or "end", at `wall_ns`.
    void moment(const char* what, std::int64_t wall_ns);

private:
    std::FILE* file_;
};

}  // namespace host
