/*
 * Trims and parses short texts; a failed parse leaves the caller's value untouched, so a setting
 * keeps what it had.
 */
#include "host/common/text.h"

#include <cerrno>
#include <cstdlib>

namespace host {

std::string text_trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    // With " a b " first is 1 and last is 3, giving length 3.
    return text.substr(first, last - first + 1);
}

bool text_whole_number(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Overflow shows only in errno, hence the reset above; "12x" stops at the x and fails.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

bool text_whole_number(const std::string& text, int low, int high, int& value) {
    long long v = 0;
    if (!text_whole_number(text, static_cast<long long>(low), static_cast<long long>(high), v)) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace host
