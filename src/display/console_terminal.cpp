// The console on the terminal: Shift-JIS to UTF-8, PC-98 sequences to the
// ANSI ones that mean the same (or removed). Into a file or a pipe it is
// plain text: no sequences, LF line ends.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "display/console_escape.h"
#include "display/console_state.h"
#include "text/sjis.h"

namespace console {
namespace {

// ANSI code for a PC-98 attribute code; -1 when ANSI has none.
int ansi_attribute(int code) {
    // ESC[16m..23m: secret, red, blue, magenta, green, yellow, cyan, white.
    static constexpr int kColours[8] = {8, 31, 34, 35, 32, 33, 36, 37};
    if (code <= 0) return 0;
    if (code == 1 || code == 4 || code == 5 || code == 7 || code == 8) return code;
    if (code >= 16 && code <= 23) return kColours[code - 16];
    if (code >= 30 && code <= 37) return code;
    if (code >= 40 && code <= 47) return code;
    return -1;  // 2 (vertical line) and the rest
}

std::string ansi_translate(const Escape& e) {
    if (!e.csi) {
        if (e.final == '*') return "\x1b[2J\x1b[H";
        if (e.final == '=' && e.extra.size() == 2)
            return "\x1b[" + std::to_string(static_cast<unsigned char>(e.extra[0]) - 0x1F) + ";" +
                   std::to_string(static_cast<unsigned char>(e.extra[1]) - 0x1F) + "H";
        return {};
    }
    if (e.marker == '>') {
        if (escape_param(e, 0, 0) == 5 && e.final == 'h') return "\x1b[?25l";
        if (escape_param(e, 0, 0) == 5 && e.final == 'l') return "\x1b[?25h";
        return {};  // the function-key row has no ANSI counterpart
    }
    if (e.marker) return {};
    std::string params;
    const auto add = [&params](int value) {
        if (!params.empty()) params += ';';
        if (value >= 0) params += std::to_string(value);
    };
    switch (e.final) {
    case 'm': {
        if (e.params.empty()) return "\x1b[0m";
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            const int code = ansi_attribute(escape_param(e, i, 0));
            if (code >= 0) add(code);
        }
        return params.empty() ? std::string() : "\x1b[" + params + "m";
    }
    case 'J':
        // The PC-98 console also homes the cursor on a full clear.
        if (escape_param(e, 0, 0) == 2) return "\x1b[2J\x1b[H";
        [[fallthrough]];
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'f':
    case 'K':
    case 's':
    case 'u':
        for (std::size_t i = 0; i < e.params.size(); ++i) add(e.params[i]);
        return "\x1b[" + params + e.final;
    default: return {};
    }
}

}  // namespace

std::string terminal_text(std::string_view text, bool ansi) {
    std::string out;
    std::size_t run_start = 0;
    std::size_t i = 0;
    const auto run_flush = [&](std::size_t end) {
        if (end > run_start) out += sjis::to_utf8(text.substr(run_start, end - run_start));
    };
    while (i < text.size()) {
        if (text[i] != '\x1b') {
            // Whole double-byte characters: a run never ends between a lead
            // byte and its trail.
            i += sjis::char_length(text.substr(i));
            continue;
        }
        run_flush(i);
        Escape e;
        i += escape_parse(text.substr(i), e);
        if (ansi) out += ansi_translate(e);
        run_start = i;
    }
    run_flush(text.size());
    if (!ansi) std::erase(out, '\r');
    return out;
}

void terminal_write(std::string_view text, bool to_stdout) {
    std::FILE* stream = to_stdout ? stdout : stderr;
    const std::string out = terminal_text(text, to_stdout && isatty(fileno(stream)));
    std::fwrite(out.data(), 1, out.size(), stream);
    std::fflush(stream);
}

}  // namespace console
