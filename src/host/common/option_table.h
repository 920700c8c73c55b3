// The host options, one row each and the only list of them: the command
// line is parsed by it, --help prints it, and the manual's OPTIONS section
// is made from it at build time (tools/man_page.cpp).
#pragma once

#include <span>
#include <string>

#include "host/common/options.h"

namespace host {

// Which hosts honour an option (the page takes none: it has no command line).
enum OptionHosts : unsigned { kHeadlessHost = 1, kWindowHost = 2, kBothHosts = 3 };

// How an option takes its value.
enum class OptionValue {
    kNone,      // a flag: --name; --name=VALUE is refused
    kRequired,  // --name VALUE or --name=VALUE
    kOptional,  // --name=VALUE, or the next argument when it does not begin with '-'
};

struct OptionRow {
    const char* name;   // "--scale"
    const char* alias;  // a short spelling ("-h"), or nullptr
    OptionValue value;
    const char* argument;  // what --help and the manual call the value ("N|fit"), or nullptr
    unsigned hosts;        // OptionHosts
    // --help's text, '\n' between its lines; a row for one host alone is
    // prefixed "window: " or "headless: " when printed.
    const char* help;
    // The manual's paragraph, in roff; prefixed "(window)" or "(headless)" alike.
    const char* manual;
    // Stores the value ("" for a flag, or an optional value not given).
    // False with `error` set to what follows the option's name in the
    // message ("takes 1 to 16, not 'x'").
    bool (*parse)(Options& options, const std::string& value, std::string& error);
};

std::span<const OptionRow> option_table();

// What --help prints: the rows in their order, then the settings line.
std::string options_help_text();

}  // namespace host
