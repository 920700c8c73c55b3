/*
 * Takes a window's picture by decoding the dump xwd prints, and picks the last line out of a text.
 */
#include "window_fixture.h"

namespace host_sdl_test {

bool window_picture(const test_support::XServer& server, const std::string& id, WindowPicture& picture) {
    return read_xwd(server.run({"xwd", "-id", id, "-silent"}), picture);
}

bool read_xwd(const std::string& data, WindowPicture& picture) {
    if (data.size() < 100) return false;
    // Header fields are big-endian 32-bit words whatever order the pixels have; the highest read,
    // 19, ends at byte 80, within the 100 checked above.
    const auto field = [&](int n) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + 4 * n;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    const std::uint32_t header = field(0), width = field(4), height = field(5), byte_order = field(7),
                        bits = field(11), line = field(12), ncolours = field(19);
    if (bits != 32) return false;
    // The colour map lies between header and pixels, 12 bytes an entry: a header of 100 with 256
    // colours puts the pixels at 3172.
    const std::size_t start = header + 12 * ncolours;
    if (data.size() < start + std::size_t(line) * height) return false;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgb.resize(std::size_t(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + start + y * line + 4 * x;
            // With byte order 0 the lowest byte comes first: 33 22 11 00 gives 0x112233.
            const std::uint32_t v = byte_order == 0 ? (std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0])
                                                    : (std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            picture.rgb[y * width + x] = v & 0xFFFFFF;
        }
    return true;
}

// Newlines at the end are skipped first, so "a\nbc\n\n" gives "bc"; text that is empty or all
// newlines gives "".
std::string last_line(const std::string& text) {
    const auto end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const auto start = text.find_last_of('\n', end);
    const auto first = start == std::string::npos ? 0 : start + 1;
    return text.substr(first, end - first + 1);
}

}  // namespace host_sdl_test
