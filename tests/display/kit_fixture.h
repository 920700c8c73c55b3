// A freshly booted machine and an empty kit for every display test, and
// byte builders for BFNT files written into a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/console_state.h"
#include "display/glyph.h"
#include "display/graphics.h"
#include "display/pattern.h"
#include "machine/clock.h"
#include "machine/video.h"
#include "support/folders.h"

namespace kit_test {

using Bytes = std::vector<std::uint8_t>;

inline void put_word(Bytes& b, std::size_t offset, std::uint16_t value) {
    if (b.size() < offset + 2) b.resize(offset + 2);
    b[offset] = std::uint8_t(value & 0xFF);
    b[offset + 1] = std::uint8_t(value >> 8);
}

// A BFNT file laid out field by field.
struct Bfnt {
    std::array<std::uint8_t, 5> magic = {'B', 'F', 'N', 'T', 0x1A};
    std::uint8_t colour_byte = 0x03;
    std::uint16_t width = 8;
    std::uint16_t height = 2;
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    // extension_size defaults to extension.size(); set it to lie about it.
    int extension_size = -1;
    std::uint16_t first_block_length = 0;
    Bytes extension;
    Bytes palette;  // 48 bytes when colour_byte has bit 7
    Bytes data;

    Bytes bytes() const {
        Bytes b(32, 0);
        for (std::size_t i = 0; i < magic.size(); ++i) b[i] = magic[i];
        b[5] = colour_byte;
        put_word(b, 8, width);
        put_word(b, 10, height);
        put_word(b, 12, first);
        put_word(b, 14, last);
        put_word(b, 28, std::uint16_t(extension_size < 0 ? extension.size() : extension_size));
        put_word(b, 30, first_block_length);
        b.insert(b.end(), extension.begin(), extension.end());
        b.insert(b.end(), palette.begin(), palette.end());
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }
};

// Patterns of w x h pixels, every pixel of pattern n the colour colours[n].
inline Bytes solid_patterns(int width, int height, const std::vector<int>& colours) {
    Bytes data;
    for (int colour : colours)
        for (int i = 0; i < width * height / 2; ++i) data.push_back(std::uint8_t(colour << 4 | colour));
    return data;
}

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
        pattern_slots_reset();
        glyph_font_restore();  // drops a copy left by an earlier case
        console::reset();
        grcg_off();
        folder_ = std::make_unique<test_support::TestFolder>(
            std::string("kit-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { folder_.reset(); }

    std::string write(const std::string& name, const Bytes& bytes) {
        const auto path = *folder_ / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }
    std::string path(const std::string& name) const { return (*folder_ / name).string(); }

    static std::uint8_t pixel(int x, int y) { return machine::video().pixels[y][x]; }
    static std::uint16_t char_at(int column, int row) {
        return machine::text_screen().chars[row * machine::kTextColumns + column];
    }
    static std::uint8_t attr_at(int column, int row) {
        return machine::text_screen().attrs[row * machine::kTextColumns + column];
    }
    // Pixels of colour `colour` inside the rectangle, and outside it.
    static int count_colour(int colour) {
        int n = 0;
        for (int y = 0; y < machine::kScreenHeight; ++y)
            for (int x = 0; x < machine::kScreenWidth; ++x) n += machine::video().pixels[y][x] == colour;
        return n;
    }

    std::unique_ptr<test_support::TestFolder> folder_;
};

}  // namespace kit_test
