/*
 * Hashes a run's meaningful lines, rebuilt in one canonical form so that layout doesn't count.
 */
#include "board/run_identity.h"

#include "board/secrets.h"

namespace board {

std::string run_fingerprint(std::string_view run) {
    std::string kept;
    kept.reserve(run.size());
    while (!run.empty()) {
        std::size_t end = run.find('\n');
        std::string_view line = run.substr(0, end);
        run = end == std::string_view::npos ? std::string_view() : run.substr(end + 1);
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) continue;
        // Only the ends are trimmed; spaces inside a line still change the fingerprint.
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        // Comments go; the header's lines ("#@") are the run's own.
        if (line.front() == '#' && line.substr(0, 2) != "#@") continue;
        // Every kept line gets one '\n', so a missing final newline changes nothing.
        kept.append(line).push_back('\n');
    }
    return sha256_hex(kept);
}

}  // namespace board
