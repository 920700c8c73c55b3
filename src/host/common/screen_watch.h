// Whether the screen may look different since the last look: composing a
// frame costs more than comparing what composing reads (the video memory,
// palette, text screen and user-defined characters) with a copy from the
// last look. For hosts that show frames as they come.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

class ScreenWatch {
public:
    // True at the first look, after forget(), and whenever anything that
    // composing reads has changed since the last look.
    bool changed();
    void forget() { memory_.clear(); }

private:
    std::vector<std::uint8_t> memory_;
};

}  // namespace host
