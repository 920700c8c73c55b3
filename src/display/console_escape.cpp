/*
 * Splits one escape sequence into its parts without acting on it, and looks up parameters with a
 * default.
 */
#include "display/console_escape.h"

namespace console {

std::size_t escape_parse(std::string_view text, Escape& escape) {
    escape = Escape{};
    // A lone ESC at the end still covers one byte, so a caller's loop moves on.
    if (text.size() < 2) return text.size();
    const char kind = text[1];
    if (kind != '[') {
        escape.final = kind;
        if (kind == '=') {
            if (text.size() < 4) return text.size();
            escape.extra = text.substr(2, 2);
            return 4;
        }
        return 2;
    }
    escape.csi = true;
    std::size_t i = 2;
    if (i < text.size() && (text[i] == '>' || text[i] == '?')) escape.marker = text[i++];
    // -1 means no digits yet, which keeps an empty parameter apart from a 0.
    int value = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Large numbers saturate instead of overflowing.
            value = value < 0 ? c - '0' : (value > 9999 ? value : value * 10 + (c - '0'));
        } else if (c == ';') {
            escape.params.push_back(value);
            value = -1;
        } else if (c >= 0x40 && c <= 0x7E) {
            // ESC[m gives no parameters, ESC[5m gives {5} and ESC[5;m gives {5, -1}: a trailing
            // empty one counts only after a semicolon.
            if (value >= 0 || !escape.params.empty()) escape.params.push_back(value);
            escape.final = c;
            return i + 1;
        } else if (c < 0x20 || c > 0x7E) {
            // Not a sequence after all: it ends before this byte.
            return i;
        }
    }
    return text.size();
}

int escape_param(const Escape& escape, std::size_t index, int fallback) {
    if (index >= escape.params.size() || escape.params[index] < 0) return fallback;
    return escape.params[index];
}

}  // namespace console
