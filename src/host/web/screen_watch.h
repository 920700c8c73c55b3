// Whether anything the composed picture is made of has changed since the
// last look: composing costs more than comparing the video memory, palette,
// text screen and user-defined characters with a copy of them.
#pragma once

#include <cstdint>
#include <vector>

namespace host::web {

class ScreenWatch {
public:
    // True at the first look and whenever something changed since the last.
    bool changed();

private:
    std::vector<std::uint8_t> copy_;
};

}  // namespace host::web
