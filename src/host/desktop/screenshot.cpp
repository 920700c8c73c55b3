/*
 * Fills a pixel buffer and hands it to the PNG writer, whose result is returned unchanged.
 */
#include "host/desktop/screenshot.h"

#include <cstdint>
#include <vector>

#include "machine/video.h"
#include "media/png_file.h"

namespace host {

bool screenshot_write(std::FILE* file, std::string* error) {
    // Sized for the whole screen beforehand, since compose gets only a pointer.
    std::vector<std::uint32_t> rgb(std::size_t(machine::kScreenWidth) * machine::kScreenHeight);
    machine::compose(rgb.data());
    return media::png_write_rgb(file, rgb.data(), machine::kScreenWidth, machine::kScreenHeight, error);
}

}  // namespace host
