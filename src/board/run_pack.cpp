/*
 * Compresses run files with zlib and restores them within a size limit.
 */
#include "board/run_pack.h"

#include <zlib.h>

#include <stdexcept>

namespace board {

std::string pack_run(std::string_view text) {
    // Holds the room available on the way in and the bytes written on the way out, hence the
    // resize below.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("cannot compress a run");
    out.resize(size);
    return out;
}

std::optional<std::string> unpack_run(std::string_view packed, std::size_t max_size) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    // One byte beyond the limit, so a text of max_size + 1 shows as too long.
    std::string out(max_size + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int result = inflate(&stream, Z_FINISH);
    std::size_t size = stream.total_out;
    inflateEnd(&stream);
    // Longer texts run out of room and cut-off data runs out of input; neither reaches
    // Z_STREAM_END.
    if (result != Z_STREAM_END || size > max_size) return std::nullopt;
    out.resize(size);
    return out;
}

}  // namespace board
