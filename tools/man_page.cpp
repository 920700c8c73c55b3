// The manual page with its option list made from the host's option table:
//   man_page TEMPLATE OUT
// writes TEMPLATE to OUT with its line `.\" @OPTIONS@` replaced by one
// tagged paragraph per option, so the manual and --help cannot differ.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/common/option_table.h"

namespace {

constexpr const char* kMarker = ".\\\" @OPTIONS@";

// Dashes as roff's minus sign, so the name can be searched and pasted.
std::string roff_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '-' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// FILE, DIR, N in italics (what the player fills in), literal values bold.
std::string roff_argument(const std::string& argument) {
    std::string out;
    std::size_t start = 0;
    while (start <= argument.size()) {
        const std::size_t bar = argument.find('|', start);
        const std::string piece = argument.substr(start, bar == std::string::npos ? bar : bar - start);
        bool placeholder = !piece.empty();
        for (char c : piece) placeholder = placeholder && c >= 'A' && c <= 'Z';
        out += (placeholder ? "\\fI" : "\\fB") + roff_text(piece) + "\\fR";
        if (bar == std::string::npos) break;
        out += "|";
        start = bar + 1;
    }
    return out;
}

std::string option_entries() {
    std::string out;
    for (const host::OptionRow& row : host::option_table()) {
        out += ".TP\n";
        if (row.alias) out += "\\fB" + roff_text(row.alias) + "\\fR, ";
        out += "\\fB" + roff_text(row.name) + "\\fR";
        if (row.argument) {
            const bool optional = row.value == host::OptionValue::kOptional;
            out += std::string(optional ? " [" : " ") + roff_argument(row.argument) + (optional ? "]" : "");
        }
        out += "\n";
        if (row.hosts == host::kWindowHost) out += "(window) ";
        if (row.hosts == host::kHeadlessHost) out += "(headless) ";
        out += std::string(row.manual) + "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: man_page TEMPLATE OUT\n", stderr);
        return 1;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "man_page: %s: cannot read\n", argv[1]);
        return 1;
    }
    std::ostringstream page;
    bool replaced = false;
    for (std::string line; std::getline(in, line);) {
        if (line == kMarker) {
            page << option_entries();
            replaced = true;
        } else {
            page << line << '\n';
        }
    }
    if (!replaced) {
        std::fprintf(stderr, "man_page: %s: no line %s\n", argv[1], kMarker);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page.str();
    if (!out.flush()) {
        std::fprintf(stderr, "man_page: %s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
