// Turns the beeper's change stream into 48 kHz mono PCM: every speaker edge
// is placed as a band-limited step at its exact clock time, then a DC blocker
// follows. The PCM does not depend on the chunk sizes it is rendered in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "machine/beeper.h"

namespace machine {

constexpr std::uint32_t kSampleRate = 48'000;
// About one retrace of sound: 850.7 samples at either timer clock (the
// retrace's period is the same length of time at both).
constexpr std::size_t kRetraceSamples = 851;

class BeeperRenderer {
public:
    explicit BeeperRenderer(std::uint32_t timer_hz);
    ~BeeperRenderer();
    BeeperRenderer(const BeeperRenderer&) = delete;
    BeeperRenderer& operator=(const BeeperRenderer&) = delete;

    // Changes in time order, none earlier than the last render's `until`.
    void push(const BeeperEvent& event);
    // Appends every sample that is final once machine time reached `until`
    // (samples in [-1, 1]). Returns how many were appended.
    std::size_t render(Clocks until, std::vector<float>& out);
    // Samples rendered so far.
    std::uint64_t samples_done() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace machine
