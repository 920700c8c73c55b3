/*
 * Writes a run's timings as text to a stdio file that the caller supplied, a line for each event,
 * whose first word tells a reader its kind. start() comes first, as it puts the key to the columns
 * at the top; the other calls append in the order they are made. The file pointer is the only
 * state, and with a null one each method returns having written nothing, so callers need no test
 * of their own. Lines wait in stdio's buffer until it fills or the file's owner flushes or closes
 * it.
 */
#include "host/desktop/timing_log.h"

namespace host {

void TimingLog::start(std::int64_t wall_ns, std::uint32_t timer_hz) {
    if (!file_) return;
    // One format string, joined from its pieces by the compiler: its only conversions are the two
    // on the start line, so a percent sign added to the key would have to be doubled.
    std::fprintf(file_,
                 "# quindel timing log; times in ns of the monotonic clock\n"
                 "start %lld timer_hz %u\n"
                 "# retrace N virtual_ns due_ns wall_ns presented cpu_ns "
                 "audio_written audio_consumed audio_starved audio_dropped audio_padded resyncs woke_ns\n"
                 "# (wall_ns: after the frame drawn since retrace N-1 was shown, before the sleep;\n"
                 "#  woke_ns: when the sleep ended)\n"
                 "# input N wall_ns: a button went down at wall_ns and reaches the program at retrace N\n"
                 "# audio-device FRAMES RATE CARD: the sound card's own buffer, and which card\n"
                 "#  (pulse: a PulseAudio stream of the game's own; sdl: SDL's audio device)\n"
                 "# audio-hold N wall_ns queued | audio-resume N wall_ns from: the card held in the\n"
                 "#  beeper's rest (queued: samples written so far), and let go with the sound that\n"
                 "#  ends it queued (from: the queue's position of its first sample)\n"
                 "# present surface | present renderer NAME: how frames reach the display (surface:\n"
                 "#  only the changed rows, written into the window's own pixels)\n"
                 "# rows N FIRST COUNT...: the screen's lines sent alone with the frame of retrace N\n",
                 static_cast<long long>(wall_ns), timer_hz);
}

void TimingLog::retrace(const TimingRetrace& l) {
    if (!file_) return;
    // The order here is the order the key in start() names, and a reader knows a column only by
    // its place: a new field has to go into both. The casts make each argument the exact type its
    // conversion expects, whatever type the platform uses for 64-bit integers.
    std::fprintf(file_, "retrace %llu %lld %lld %lld %d %lld %llu %llu %llu %llu %llu %llu %lld\n",
                 static_cast<unsigned long long>(l.retrace), static_cast<long long>(l.virtual_ns),
                 static_cast<long long>(l.due_ns), static_cast<long long>(l.wall_ns), l.presented ? 1 : 0,
                 static_cast<long long>(l.cpu_ns), static_cast<unsigned long long>(l.written),
                 static_cast<unsigned long long>(l.consumed), static_cast<unsigned long long>(l.starved),
                 static_cast<unsigned long long>(l.dropped), static_cast<unsigned long long>(l.padded),
                 static_cast<unsigned long long>(l.resyncs), static_cast<long long>(l.woke_ns));
}

void TimingLog::input(std::uint64_t retrace, std::int64_t wall_ns) {
    if (file_)
        std::fprintf(file_, "input %llu %lld\n", static_cast<unsigned long long>(retrace),
                     static_cast<long long>(wall_ns));
}

void TimingLog::audio_device(int frames, int rate, const char* card) {
    if (file_) std::fprintf(file_, "audio-device %d %d %s\n", frames, rate, card);
}

// Both events share one layout, so only the first word tells whether the last number is a hold's
// or a resume's.
void TimingLog::audio_hold(bool hold, std::uint64_t retrace, std::int64_t wall_ns, std::uint64_t queued) {
    if (file_)
        std::fprintf(file_, "audio-%s %llu %lld %llu\n", hold ? "hold" : "resume",
                     static_cast<unsigned long long>(retrace), static_cast<long long>(wall_ns),
                     static_cast<unsigned long long>(queued));
}

void TimingLog::rows(std::uint64_t retrace, const std::vector<std::pair<int, int>>& runs) {
    if (!file_) return;
    // The line is built in pieces and ended by the newline below: runs (10, 2) and (40, 1) at
    // retrace 7 give "rows 7 10 2 40 1", and no runs give "rows 7".
    std::fprintf(file_, "rows %llu", static_cast<unsigned long long>(retrace));
    for (const auto& [first, count] : runs) std::fprintf(file_, " %d %d", first, count);
    std::fputc('\n', file_);
}

void TimingLog::present(const char* way, const char* name) {
    if (!file_) return;
    // A null name leaves the third word out, since passing null to %s is undefined.
    if (name) std::fprintf(file_, "present %s %s\n", way, name);
    else std::fprintf(file_, "present %s\n", way);
}

void TimingLog::moment(const char* what, std::int64_t wall_ns) {
    if (file_) std::fprintf(file_, "%s %lld\n", what, static_cast<long long>(wall_ns));
}

}  // namespace host
