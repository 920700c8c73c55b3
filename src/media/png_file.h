// PNG files through libpng: screenshots, and the art sources of the tools.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace media {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, row by row
    // Set when the file was palette-indexed: the index of every pixel.
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB per index
};

bool png_write_rgb(const std::string& path, const std::uint32_t* rgb, int width, int height,
                   std::string* error = nullptr);
// To an open file (the caller closes it); `error` without a path.
bool png_write_rgb(std::FILE* file, const std::uint32_t* rgb, int width, int height, std::string* error = nullptr);
bool png_write_indexed(const std::string& path, const Image& image, std::string* error = nullptr);
bool png_read(const std::string& path, Image& image, std::string* error = nullptr);

}  // namespace media
