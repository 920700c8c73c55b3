/*
 * Converts between 0x00RRGGBB pixels and PNG files with libpng's simplified png_image interface.
 * Both RGB writers share rgb_write(), which packs the pixels and leaves the destination to a
 * callable; the indexed writer passes indices and a colour table directly. png_read() keeps a
 * palette file's indices and palette and also expands them, so rgb is filled whichever kind of
 * file was read. Failures return false, with a text if the caller gave a place for one.
 */
#include "media/png_file.h"

#include <png.h>

#include <cstring>

namespace media {
namespace {

void set_error(std::string* error, const std::string& path, const char* message) {
    if (error) *error = path + ": " + message;
}

}  // namespace

namespace {

// The screen's pixels as libpng's RGB bytes, written by `write`.
template <typename Write>
bool rgb_write(const std::uint32_t* rgb, int width, int height, Write write, std::string& message) {
    // The size is widened to size_t before multiplying, so the product is not limited to the range
    // of int.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        // Storing into a byte keeps the low 8 bits: 0x00123456 gives 0x12, then 0x34 from 0x1234,
        // then 0x56.
        bytes[i * 3] = rgb[i] >> 16;
        bytes[i * 3 + 1] = rgb[i] >> 8;
        bytes[i * 3 + 2] = rgb[i];
    }
    png_image image;
    // libpng needs the structure zeroed with its version set before any call. The zeroing also
    // leaves the message empty until libpng reports something.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    if (!write(&image, bytes.data(), width * 3)) {
        message = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace

bool png_write_rgb(const std::string& path, const std::uint32_t* rgb, int width, int height, std::string* error) {
    std::string message;
    const auto to_file = [&](png_image* image, const void* bytes, int stride) {
        return png_image_write_to_file(image, path.c_str(), 0, bytes, stride, nullptr) != 0;
    };
    if (rgb_write(rgb, width, height, to_file, message)) return true;
    set_error(error, path, message.c_str());
    return false;
}

bool png_write_rgb(std::FILE* file, const std::uint32_t* rgb, int width, int height, std::string* error) {
    std::string message;
    const auto to_stdio = [&](png_image* image, const void* bytes, int stride) {
        // The flush brings out errors still hidden in stdio's buffer, so success means the bytes
        // have left it. If only the flush fails, libpng has set no message and the caller gets the
        // general text below.
        return png_image_write_to_stdio(image, file, 0, bytes, stride, nullptr) != 0 && std::fflush(file) == 0;
    };
    if (rgb_write(rgb, width, height, to_stdio, message)) return true;
    if (error) *error = message.empty() ? "a write failed" : message;
    return false;
}

bool png_write_indexed(const std::string& path, const Image& source, std::string* error) {
    // An Image read from a file without a palette has no indices and is refused here. The size
    // check also keeps libpng from reading past the end of the indices, and 256 is the most
    // colours a byte index can reach.
    if (source.indices.size() != static_cast<std::size_t>(source.width) * source.height || source.palette.empty() ||
        source.palette.size() > 256) {
        set_error(error, path, "not an indexed image");
        return false;
    }
    std::vector<std::uint8_t> colormap(source.palette.size() * 3);
    for (std::size_t i = 0; i < source.palette.size(); ++i) {
        colormap[i * 3] = source.palette[i] >> 16;
        colormap[i * 3 + 1] = source.palette[i] >> 8;
        colormap[i * 3 + 2] = source.palette[i];
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = source.width;
    image.height = source.height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(source.palette.size());
    // The row stride is the width, as each pixel is one index byte.
    if (!png_image_write_to_file(&image, path.c_str(), 0, source.indices.data(), source.width, colormap.data())) {
        set_error(error, path, image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

bool png_read(const std::string& path, Image& out, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        set_error(error, path, image.message);
        return false;
    }
    // Cleared only once the header has been read, so a file that cannot be opened leaves the
    // caller's image as it was. A failure further on leaves it partly filled.
    out = Image{};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    const bool indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    if (indexed) {
        image.format = PNG_FORMAT_RGB_COLORMAP;
        // Room for the largest palette, 256 entries of 3 bytes; colormap_entries tells after the
        // read how many are in use.
        std::vector<std::uint8_t> colormap(256 * 3);
        out.indices.resize(pixels);
        if (!png_image_finish_read(&image, nullptr, out.indices.data(), 0, colormap.data())) {
            set_error(error, path, image.message);
            png_image_free(&image);
            return false;
        }
        out.palette.resize(image.colormap_entries);
        for (std::size_t i = 0; i < out.palette.size(); ++i)
            out.palette[i] = (colormap[i * 3] << 16) | (colormap[i * 3 + 1] << 8) | colormap[i * 3 + 2];
        out.rgb.resize(pixels);
        // An index past the palette becomes black rather than reading outside it: with 16 entries,
        // index 20 gives 0.
        for (std::size_t i = 0; i < pixels; ++i)
            out.rgb[i] = out.indices[i] < out.palette.size() ? out.palette[out.indices[i]] : 0;
        return true;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes(pixels * 3);
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        set_error(error, path, image.message);
        png_image_free(&image);
        return false;
    }
    out.rgb.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        out.rgb[i] = (bytes[i * 3] << 16) | (bytes[i * 3 + 1] << 8) | bytes[i * 3 + 2];
    return true;
}

}  // namespace media
