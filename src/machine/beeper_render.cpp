#include "machine/beeper_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <numeric>
#include <stdexcept>

#include "machine/beeper_counter.h"
#include "machine/beeper_step.h"

namespace machine {
namespace {

constexpr int kTaps = BeeperStep::kTaps;
// Half the speaker's swing: room for the band-limited edges' overshoot and
// the DC blocker's tilt on low notes.
constexpr double kAmplitude = 0.5;
constexpr double kDcCornerHz = 10.0;
// Samples emitted before the residual buffer is moved back to its start.
constexpr std::size_t kCompactAfter = 4096;

// One table per timer clock, shared by all renderers.
std::shared_ptr<const BeeperStep> step_for(std::uint32_t phases) {
    static std::mutex mutex;
    static std::map<std::uint32_t, std::shared_ptr<const BeeperStep>> steps;
    std::lock_guard lock(mutex);
    auto& step = steps[phases];
    if (!step) step = std::make_shared<const BeeperStep>(phases);
    return step;
}

std::uint16_t default_count(std::uint32_t timer_hz) {
    return static_cast<std::uint16_t>(timer_hz == kClockHz19968 ? 998 : 1229);
}

// The hot loop, four samples at a time (GCC and Clang vector extension).
using Float4 = float __attribute__((vector_size(16)));
static_assert(kTaps % 4 == 0);

void add_step(float* out, const float* shape, float delta) {
    for (int j = 0; j < kTaps; j += 4) {
        Float4 o, s;
        std::memcpy(&o, out + j, sizeof o);
        std::memcpy(&s, shape + j, sizeof s);
        o += delta * s;
        std::memcpy(out + j, &o, sizeof o);
    }
}

}  // namespace

struct BeeperRenderer::State {
    // A clock t lies at sample position t * num / den.
    std::uint64_t num = 0;
    std::uint64_t den = 0;
    std::shared_ptr<const BeeperStep> step;

    BeeperCounter counter;
    bool gate = false;
    double level = 0.0;  // the speaker now

    std::vector<BeeperEvent> events;  // pushed, not yet reached
    std::size_t next_event = 0;
    Clocks done_until = 0;  // everything before this is processed

    // Residuals of the recent edges, for samples base.. onwards.
    std::vector<float> residual;
    std::uint64_t base = 0;
    std::uint64_t emitted = 0;  // samples emitted so far

    double dc_coefficient = 0.0;
    double dc_last_in = 0.0;
    double dc_last_out = 0.0;

    double speaker() const {
        if (!gate) return 0.0;
        // The speaker hears no DC: for an odd count the longer half sits
        // nearer the rest level, so that every cycle averages to it. Even
        // counts swing evenly by kAmplitude.
        const std::uint32_t period = counter.period();
        const double high = BeeperCounter::high_clocks(period);
        const double low = BeeperCounter::low_clocks(period);
        return counter.high() ? 2.0 * kAmplitude * low / period : -2.0 * kAmplitude * high / period;
    }

    void compact() {
        const std::size_t from = emitted - base;
        std::copy(residual.begin() + from, residual.end(), residual.begin());
        std::fill(residual.end() - from, residual.end(), 0.0f);
        base = emitted;
    }

    // Emits the samples before `end`.
    void emit_to(std::uint64_t end, std::vector<float>& out) {
        while (emitted < end) {
            if (emitted - base >= kCompactAfter) compact();
            const std::size_t index = emitted - base;
            const std::size_t count = static_cast<std::size_t>(
                std::min<std::uint64_t>(end - emitted, residual.size() - index));
            float* r = residual.data() + index;
            for (std::size_t i = 0; i < count; ++i) {
                const double in = level + r[i];
                r[i] = 0.0f;
                dc_last_out = in - dc_last_in + dc_coefficient * dc_last_out;
                dc_last_in = in;
                out.push_back(static_cast<float>(dc_last_out));
            }
            emitted += count;
        }
    }

    // The speaker moves to `to` at clock `time`.
    void edge(Clocks time, double to, std::vector<float>& out) {
        const double delta = to - level;
        if (delta == 0.0) return;
        const std::uint64_t whole = time / den;
        const std::uint64_t part = (time % den) * num;
        const std::uint64_t sample = whole * num + part / den;
        const auto phase = static_cast<std::uint32_t>(part % den);
        emit_to(sample + 1, out);
        if (emitted - base >= kCompactAfter) compact();
        add_step(residual.data() + (sample + 1 - base), step->residual(phase), static_cast<float>(delta));
        level = to;
    }

    void apply(const BeeperEvent& e, std::vector<float>& out) {
        switch (e.kind) {
        case BeeperChange::kInit: counter.load(e.time, e.count); break;
        case BeeperChange::kCount: counter.write(e.count); break;
        case BeeperChange::kOn: gate = true; break;
        case BeeperChange::kOff: gate = false; break;
        }
        edge(e.time, speaker(), out);
    }
};

BeeperRenderer::BeeperRenderer(std::uint32_t timer_hz) : state_(std::make_unique<State>()) {
    State& s = *state_;
    const std::uint64_t g = std::gcd<std::uint64_t>(kSampleRate, timer_hz);
    s.num = kSampleRate / g;
    s.den = timer_hz / g;
    if (timer_hz == 0 || s.den > 4096) throw std::invalid_argument("unsupported timer clock");
    s.step = step_for(static_cast<std::uint32_t>(s.den));
    // At power-on the counter runs the 2 kHz beep the firmware set up.
    s.counter = BeeperCounter(default_count(timer_hz), 0);
    s.residual.assign(kCompactAfter + kTaps + 1, 0.0f);
    s.dc_coefficient = 1.0 - 2.0 * std::numbers::pi * kDcCornerHz / kSampleRate;
}

BeeperRenderer::~BeeperRenderer() = default;

void BeeperRenderer::push(const BeeperEvent& event) {
    State& s = *state_;
    if (s.next_event == s.events.size()) {
        s.events.clear();
        s.next_event = 0;
    }
    BeeperEvent e = event;
    // Time never runs backwards: a change stamped before what was rendered
    // happens as soon as it still can.
    const Clocks earliest = s.events.empty() ? s.done_until : s.events.back().time;
    e.time = std::max(e.time, earliest);
    s.events.push_back(e);
}

std::size_t BeeperRenderer::render(Clocks until, std::vector<float>& out) {
    State& s = *state_;
    const std::size_t before = out.size();
    if (until < s.done_until) return 0;
    while (true) {
        const bool have_event = s.next_event < s.events.size() && s.events[s.next_event].time < until;
        const Clocks event_time = have_event ? s.events[s.next_event].time : until;
        // Edges come before a change at the same clock. Where they cannot
        // move the speaker, they are passed in one go.
        if (!s.gate || (s.counter.period() == 1 && !s.counter.count_pending()))
            s.counter.pass_edges_before(event_time);
        while (s.counter.next_edge() <= event_time && s.counter.next_edge() < until) {
            const Clocks time = s.counter.next_edge();
            s.counter.pass_edge();
            s.edge(time, s.speaker(), out);
        }
        if (!have_event) break;
        s.apply(s.events[s.next_event++], out);
    }
    s.done_until = until;
    // Every sample at or before `until` is final: it depends only on edges
    // before its own position.
    const std::uint64_t last = (until / s.den) * s.num + (until % s.den) * s.num / s.den;
    s.emit_to(last + 1, out);
    return out.size() - before;
}

std::uint64_t BeeperRenderer::samples_done() const { return state_->emitted; }

}  // namespace machine
