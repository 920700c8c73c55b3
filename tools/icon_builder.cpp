// The game's icon in its installed sizes and inside the program:
//   icon_builder scale IN.png N OUT.png    every pixel as an N x N block
//   icon_builder reduce IN.png N OUT.png   every N x N block as its most
//                                          common colour (how the small
//                                          sizes' art was first drawn)
//   icon_builder source IN.png OUT.cpp     the window icon's pixels as C++
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "media/png_file.h"

namespace {

int usage() {
    std::fputs("usage: icon_builder scale|reduce IN.png N OUT.png | icon_builder source IN.png OUT.cpp\n", stderr);
    return 1;
}

media::Image scaled(const media::Image& in, int n) {
    media::Image out;
    out.width = in.width * n;
    out.height = in.height * n;
    out.rgb.resize(std::size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.rgb[std::size_t(y) * out.width + x] = in.rgb[std::size_t(y / n) * in.width + x / n];
    return out;
}

media::Image reduced(const media::Image& in, int n) {
    media::Image out;
    out.width = in.width / n;
    out.height = in.height / n;
    out.rgb.resize(std::size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            std::map<std::uint32_t, int> count;
            for (int dy = 0; dy < n; ++dy)
                for (int dx = 0; dx < n; ++dx) ++count[in.rgb[std::size_t(y * n + dy) * in.width + x * n + dx]];
            std::uint32_t best = 0;
            int most = 0;
            for (const auto& [colour, c] : count)
                if (c > most) best = colour, most = c;
            out.rgb[std::size_t(y) * out.width + x] = best;
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string mode = argv[1];
    media::Image in;
    std::string error;
    if (!media::png_read(argv[2], in, &error)) {
        std::fprintf(stderr, "icon_builder: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (mode == "source") {
        std::ofstream out(argv[3]);
        out << "// Made by icon_builder from " << argv[2] << "; do not edit.\n"
            << "#include \"host/sdl/window_icon.h\"\n\nnamespace host::sdl {\n\n"
            << "static_assert(kWindowIconSize == " << in.width << " && kWindowIconSize == " << in.height << ");\n"
            << "const std::uint32_t kWindowIcon[kWindowIconSize * kWindowIconSize] = {\n";
        for (std::size_t i = 0; i < in.rgb.size(); ++i) {
            char word[16];
            std::snprintf(word, sizeof word, "0x%08X,", 0xFF000000u | in.rgb[i]);
            out << (i % 8 == 0 ? "    " : " ") << word << (i % 8 == 7 ? "\n" : "");
        }
        out << "};\n\n}  // namespace host::sdl\n";
        return out ? 0 : 1;
    }
    if (argc != 5) return usage();
    const int n = std::atoi(argv[3]);
    if (n < 1 || n > 16) return usage();
    const media::Image out = mode == "scale" ? scaled(in, n) : mode == "reduce" ? reduced(in, n) : media::Image{};
    if (out.width == 0) return usage();
    if (!media::png_write_rgb(argv[4], out.rgb.data(), out.width, out.height, &error)) {
        std::fprintf(stderr, "icon_builder: %s: %s\n", argv[4], error.c_str());
        return 1;
    }
    return 0;
}
