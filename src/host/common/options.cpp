#include <cstdlib>
#include <cstring>

#include "host/common/options.h"

namespace host {
namespace {

bool parse_int(const std::string& text, int low, int high, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

std::string version_text() {
    return "quindel " QUINDEL_VERSION "\n"
           "Tolvar Sports vol.3 \xE3\x80\x8CQuindel\xE3\x80\x8D ver.1.00, "
           "Linux port by the quindel project\n";
}

const char* options_help() {
    return "usage: quindel [host options] [1|2|3|4|/?]\n"
           "host options:\n"
           "  --headless             run without a window, as fast as possible\n"
           "  --script FILE          headless: play the input of a script\n"
           "  --record-input FILE    write the run's input as a headless script\n"
           "  --wav FILE             write all sound of the run to a WAV file\n"
           "  --beeper-log FILE      write one line per beeper change\n"
           "  --timer-clock 2.4576|1.9968\n"
           "                         the 8253 timer clock in MHz (default 2.4576)\n"
           "  --scale N|fit          window: scale factor (default: largest that fits);\n"
           "                         fit fills the window at any size, sharp\n"
           "  --fullscreen           window: start in fullscreen (Alt+Enter toggles)\n"
           "  --mute                 window: no sound from the sound card\n"
           "  --volume N             sound volume, 0 to 100 (the window's default 50;\n"
           "                         a WAV file is at full level unless given)\n"
           "  --records FILE         keep the records in FILE\n"
           "                         (default: $XDG_DATA_HOME/quindel/quindel.SCR)\n"
           "  --screenshots DIR      window: F12 saves screenshots into DIR\n"
           "                         (default: the pictures folder's quindel/)\n"
           "  --timing-log FILE      window: write a timing log of frames and sound\n"
           "  --version              the version and the port's credits\n"
           "  --help                 this list\n"
           "settings (window): $XDG_CONFIG_HOME/quindel/quindel.conf (see man quindel)\n";
}

bool options_parse(int argc, char** argv, Options& options, std::vector<char*>& program,
                   std::string& error) {
    program.clear();
    if (argc > 0) program.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            program.push_back(argv[i]);
            continue;
        }
        std::string value;
        bool has_inline_value = false;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_inline_value = true;
        }
        auto take_value = [&]() -> bool {
            if (has_inline_value) return true;
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto flag = [&](bool& target) -> bool {
            if (has_inline_value) {
                error = arg + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        if (arg == "--headless") {
            if (!flag(options.headless)) return false;
        } else if (arg == "--help") {
            if (!flag(options.help)) return false;
        } else if (arg == "--version") {
            if (!flag(options.version)) return false;
        } else if (arg == "--fullscreen") {
            if (!flag(options.fullscreen)) return false;
        } else if (arg == "--mute") {
            if (!flag(options.mute)) return false;
        } else if (arg == "--script" || arg == "--record-input" || arg == "--wav" ||
                   arg == "--beeper-log" || arg == "--timing-log" || arg == "--records" ||
                   arg == "--screenshots") {
            if (!take_value()) return false;
            if (value.empty()) {
                error = arg + " needs a file name";
                return false;
            }
            std::string& target = arg == "--script"         ? options.script
                                  : arg == "--record-input" ? options.record_input
                                  : arg == "--wav"          ? options.wav
                                  : arg == "--beeper-log"   ? options.beeper_log
                                  : arg == "--records"      ? options.records
                                  : arg == "--screenshots"  ? options.screenshots
                                                            : options.timing_log;
            target = value;
        } else if (arg == "--timer-clock") {
            if (!take_value()) return false;
            if (value == "2.4576")
                options.timer_clock = machine::TimerClock::k2_4576MHz;
            else if (value == "1.9968")
                options.timer_clock = machine::TimerClock::k1_9968MHz;
            else {
                error = "--timer-clock takes 2.4576 or 1.9968, not '" + value + "'";
                return false;
            }
        } else if (arg == "--scale") {
            if (!take_value()) return false;
            options.scale_fit = value == "fit";
            if (options.scale_fit) {
                options.scale = 0;
            } else if (!parse_int(value, 1, 16, options.scale)) {
                error = "--scale takes a whole number from 1 to 16 or fit, not '" + value + "'";
                return false;
            }
        } else if (arg == "--volume") {
            if (!take_value()) return false;
            if (!parse_int(value, 0, 100, options.volume)) {
                error = "--volume takes a whole number from 0 to 100, not '" + value + "'";
                return false;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Only the headless host plays scripts: said here, so that a build
    // without a window says it too.
    if (!options.headless && !options.script.empty()) {
        error = "--script needs --headless";
        return false;
    }
    return true;
}

}  // namespace host
