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

private:
    struct Copy;
    std::unique_ptr<Copy> copy_;
    bool valid_ = false;
    std::uint64_t writes_seen_ = 0;
};

}  // namespace host
