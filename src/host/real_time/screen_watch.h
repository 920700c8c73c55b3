// Which bands of the screen may look different since the last look:
// composing a frame costs more than comparing what composing reads with a
// copy from the last look. The screen goes in bands of one text row
// (machine::compose_band): a band is looked at in its own lines of video
// memory and its own text row; the palette, the display switch and the
// user-defined characters are read by every band. For hosts that show
// frames as they come. While the machine reports no writes to video memory
// since the last look, nothing is compared at all.
#pragma once

#include <cstdint>
#include <memory>

#include "machine/video.h"

namespace host {

class ScreenWatch {
public:
    ScreenWatch();
    ~ScreenWatch();

    // One bit per band (bit b: band b), set for every band whose inputs
    // have changed since the last look; all of them at the first look and
    // after forget().
    std::uint32_t changed_bands();
    bool changed() { return changed_bands() != 0; }
    void forget() { valid_ = false; }

    static constexpr std::uint32_t kAllBands = (1u << machine::kBands) - 1;

    // For the bands named in `bands`, in order: `redo(band)` composes one
    // again and says whether it came out other than shown; each run of
    // neighbouring bands that did goes to `done(first, end)` as [first, end),
    // so that a host hands each run on in one piece.
    template <typename Redo, typename Done>
    static void band_runs(std::uint32_t bands, Redo redo, Done done) {
        int first = -1;
        for (int band = 0; band <= machine::kBands; ++band) {
            const bool changed = band < machine::kBands && (bands >> band & 1) && redo(band);
            if (changed && first < 0) first = band;
            if (!changed && first >= 0) {
                done(first, band);
                first = -1;
            }
        }
    }

private:
    struct Copy;
    std::unique_ptr<Copy> copy_;
    bool valid_ = false;
    std::uint64_t writes_seen_ = 0;
};

}  // namespace host
