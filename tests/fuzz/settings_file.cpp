// The settings file reader on any text: every value it keeps is in range,
// and each warning is one line that names its line number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "host/desktop/settings.h"
#include "host/desktop/user_dirs.h"

// Reads the same bytes twice, as settings and as the text that gives the pictures folder. A broken
// rule ends in fuzz::fail, which aborts, so a return means that every check held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const host::Settings s = host::settings_parse(text);
    if (s.scale < 0 || s.scale > 16) fuzz::fail("a scale out of range");
    if (s.scale_fit && s.scale != 0) fuzz::fail("fit with a whole scale");
    if (s.volume < -1 || s.volume > 100) fuzz::fail("a volume out of range");
    if (s.fullscreen < -1 || s.fullscreen > 1 || s.mute < -1 || s.mute > 1) fuzz::fail("a yes/no out of range");
    // Empty passes; otherwise the size test comes first, so "12" fails before its first digit is
    // looked at.
    if (!s.sensitivity.empty() && (s.sensitivity.size() != 1 || s.sensitivity[0] < '1' || s.sensitivity[0] > '4'))
        fuzz::fail("a sensitivity the game does not take");
    long previous = 0;
    for (const auto& w : s.warnings) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters.
        for (const char c : w)
            if (static_cast<unsigned char>(c) < 0x20) fuzz::fail("a control character in a warning");
        // A warning without a leading number gives 0, which fails below because previous starts at
        // 0; so does a second warning for the same line.
        const long line = std::strtol(w.c_str(), nullptr, 10);
        if (line <= previous) fuzz::fail("warnings out of line order");
        previous = line;
    }
    const std::string pictures = host::user_dirs_pictures(text, "/home/p");
    if (!pictures.empty() && pictures[0] != '/') fuzz::fail("a relative pictures folder");
    return 0;
}
