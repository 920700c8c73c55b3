/*
 * Turns a table of rows into the command line parser and the --help text. options_parse splits an
 * argument into name and value, finds its row, and hands the value to the row's parse function,
 * which checks it and stores it in Options. Options that do not go together are refused after the
 * last argument is read, so their order does not matter there. Error text is made in two halves:
 * the parse function writes what follows the name, and options_parse puts the name in front.
 */
#include <cstdlib>
#include <cstring>

#include "host/common/option_table.h"
#include "host/common/text.h"
#include "text/quote.h"

namespace host {
namespace {

// The field is a template argument, so each flag gets a plain function whose address fits
// OptionRow::parse. The value is ignored: options_parse has already refused --name=VALUE for a
// kNone row.
template <bool Options::*field>
bool flag(Options& options, const std::string&, std::string&) {
    options.*field = true;
    return true;
}

template <std::string Options::*field>
bool file_name(Options& options, const std::string& value, std::string& error) {
    // An empty string in Options means the option was not given, and the checks at the end of
    // options_parse rely on that. So --wav= is refused here rather than passing for no --wav at
    // all.
    if (value.empty()) {
        error = "needs a file name";
        return false;
    }
    options.*field = value;
    return true;
}

// Compares the text itself, not a number: 2.4576 is taken and 2.45760 is refused.
bool timer_clock(Options& options, const std::string& value, std::string& error) {
    if (value == "2.4576") options.timer_clock = machine::TimerClock::k2_4576MHz;
    else if (value == "1.9968") options.timer_clock = machine::TimerClock::k1_9968MHz;
    else {
        error = "takes 2.4576 or 1.9968, not '" + message_quote(value, 80) + "'";
        return false;
    }
    return true;
}

bool scale(Options& options, const std::string& value, std::string& error) {
    // Assigned on each call, so the last --scale wins: after --scale fit --scale 3, scale_fit is
    // false again and scale is 3.
    options.scale_fit = value == "fit";
    if (options.scale_fit) {
        options.scale = 0;
    } else if (!text_whole_number(value, 1, 16, options.scale)) {
        error = "takes a whole number from 1 to 16 or fit, not '" + message_quote(value, 80) + "'";
        return false;
    }
    return true;
}

// The range leaves out -1, the field's value for a volume not given, so --volume 0 can be told
// from no option.
bool volume(Options& options, const std::string& value, std::string& error) {
    if (!text_whole_number(value, 0, 100, options.volume)) {
        error = "takes a whole number from 0 to 100, not '" + message_quote(value, 80) + "'";
        return false;
    }
    return true;
}

// Empty is a valid value here, so replay_file alone cannot tell whether --replay was given; the
// flag beside it does. --replay and --replay= come to the same.
bool replay(Options& options, const std::string& value, std::string&) {
    options.replay = true;
    options.replay_file = value;
    return true;
}

using V = OptionValue;

// In the order --help and the manual list them.
const OptionRow kOptions[] = {
    {"--headless", nullptr, V::kNone, nullptr, kBothHosts, "run without a window, as fast as possible",
     "Run without a window: virtual time runs as fast as it can and input comes from a script.\n"
     "The headless host reads no settings file, so a run depends only on its command line and its script.",
     flag<&Options::headless>},
    {"--script", nullptr, V::kRequired, "FILE", kHeadlessHost, "play the input of a script",
     "Play the input of a script (its commands are in docs/scripting.md of the source tree).",
     file_name<&Options::script>},
    {"--output-dir", nullptr, V::kRequired, "DIR", kHeadlessHost,
     "the script's screenshot, text and attrs files\n"
     "go into DIR (default: the script's folder)",
     "The script's screenshot, text and attrs files go into DIR instead of the script's folder; their names\n"
     "are names inside it either way (never absolute, never through\n"
     ".BR .. ).",
     file_name<&Options::output_dir>},
    {"--record-input", nullptr, V::kRequired, "FILE", kBothHosts, "write the run's input as a headless script",
     "Write the game's input as a headless script: the replay gives the same screens, sound and records.",
     file_name<&Options::record_input>},
    {"--wav", nullptr, V::kRequired, "FILE", kBothHosts, "write all sound of the run to a WAV file",
     "Write all sound of the run to a 48 kHz WAV file, at the full level unless\n"
     ".B \\-\\-volume\n"
     "is given.",
     file_name<&Options::wav>},
    {"--beeper-log", nullptr, V::kRequired, "FILE", kBothHosts, "write one line per beeper change",
     "One line per beeper change: machine time in timer clocks, then\n"
     ".BI count \" N\" ,\n"
     ".B on\n"
     "or\n"
     ".BR off .",
     file_name<&Options::beeper_log>},
    {"--timer-clock", nullptr, V::kRequired, "2.4576|1.9968", kBothHosts,
     "the 8253 timer clock in MHz (default 2.4576)",
     "The 8253 timer clock in MHz (the other PC-9801 models run at 1.9968).", timer_clock},
    {"--scale", nullptr, V::kRequired, "N|fit", kWindowHost,
     "scale factor (default: largest that fits);\n"
     "fit fills the window at any size, sharp",
     "The window's scale factor, 1 to 16; by default the largest that fits the screen.\n"
     "A scale larger than the screen is taken down to the largest that fits, with one line on standard error.\n"
     ".B fit\n"
     "fills the window or the screen at any factor, sharp: the picture is enlarged by a whole factor, then "
     "smoothly "
     "to its size.\n"
     "The window cannot be made smaller than 640x400.",
     scale},
    {"--fullscreen", nullptr, V::kNone, nullptr, kWindowHost, "start in fullscreen (Alt+Enter toggles)",
     "Start fullscreen; Alt+Enter toggles.", flag<&Options::fullscreen>},
    {"--mute", nullptr, V::kNone, nullptr, kWindowHost, "no sound from the sound card",
     "No sound from the sound card\n"
     ".RB ( \\-\\-wav\n"
     "still records).",
     flag<&Options::mute>},
    {"--skip-opening", nullptr, V::kNone, nullptr, kBothHosts,
     "hold SHIFT at the start, as a player does to skip\n"
     "the opening picture and its song",
     "Hold SHIFT at the start, as a player does to skip the opening picture and its song\n"
     "(the game comes to \"READY!\" at once; a recording of the run holds that SHIFT).",
     flag<&Options::skip_opening>},
    {"--volume", nullptr, V::kRequired, "N", kBothHosts,
     "sound volume, 0 to 100 (the window's default 50;\n"
     "a WAV file is at full level unless given)",
     "The sound's volume, 0 to 100 (the gain is the square of N/100); the window plays at 50 unless told "
     "otherwise.",
     volume},
    {"--records", nullptr, V::kRequired, "FILE", kBothHosts,
     "keep the records in FILE\n"
     "(default: $XDG_DATA_HOME/quindel/quindel.SCR)",
     "Keep the records in FILE instead of the data folder (see FILES).", file_name<&Options::records>},
    {"--screenshots", nullptr, V::kRequired, "DIR", kWindowHost,
     "F12 saves screenshots into DIR\n"
     "(default: the pictures folder's quindel/)",
     "F12 saves its screenshots into DIR.", file_name<&Options::screenshots>},
    {"--timing-log", nullptr, V::kRequired, "FILE", kWindowHost, "write a timing log of frames and sound",
     "Write a timing log of frames and sound.", file_name<&Options::timing_log>},
    {"--verify", nullptr, V::kRequired, "FILE|-", kHeadlessHost,
     "replay a run and check what it claims (exit 0:\n"
     "it holds, 3: it does not, 2: not a run)",
     "Replay the run in FILE\n"
     ".RB ( \\- :\n"
     "standard input) as fast as the machine goes, from the records, argument and timer clock its header gives, "
     "and check each attempt and the record it claims.\n"
     "It reads neither the record file nor the settings, writes no file and makes no sound.\n"
     "Exit status 0 when every claim holds, 3 when one does not, 2 for a file that is not a valid run "
     "(the format is in docs/runs.md of the source tree).",
     file_name<&Options::verify>},
    {"--json", nullptr, V::kNone, nullptr, kHeadlessHost, "--verify: the report as one JSON object",
     "With\n"
     ".BR \\-\\-verify :\n"
     "the report as one JSON object on standard output (its fields are in docs/runs.md).",
     flag<&Options::json>},
    {"--verify-server", nullptr, V::kNone, nullptr, kHeadlessHost,
     "check the runs quindel-board sends on standard\n"
     "input (a socket), as --verify - --json does",
     "Check runs for\n"
     ".BR quindel\\-board (8),\n"
     "which starts the game so, with a socket as its standard input: each run it sends is checked as\n"
     ".B \\-\\-verify \\- \\-\\-json\n"
     "checks it, in a process forked for that run alone, so the game starts once for many runs.",
     flag<&Options::verify_server>},
    {"--replay", nullptr, V::kOptional, "FILE", kWindowHost, "watch a run (default: the kept record run)",
     "Play a run in the window in real time, with its sound; the mouse and the buttons are not the game's, "
     "ESC or closing the window stops it.\n"
     "Without FILE, the record run kept beside the record file.\n"
     "Replaying never writes the record file.",
     replay},
    // The game's own argument is a digit or /?, so the short forms take
    // nothing from it.
    {"--version", "-v", V::kNone, nullptr, kBothHosts, "the version and the port's credits",
     "Print the version and the port's credits.", flag<&Options::version>},
    {"--help", "-h", V::kNone, nullptr, kBothHosts, "this list",
     "List the game's argument, the host options, the window's keys and the quit signals.", flag<&Options::help>},
};

// Matches whole names, so --vol does not find --volume. The alias is tested for null first, since
// a std::string must not be compared with a null pointer.
const OptionRow* find_option(const std::string& arg) {
    for (const OptionRow& row : kOptions)
        if (arg == row.name || (row.alias && arg == row.alias)) return &row;
    return nullptr;
}

// Compares the whole mask, not single bits: kBothHosts contains both bits and must come out with
// no prefix.
const char* host_prefix(unsigned hosts) {
    return hosts == kWindowHost ? "window: " : hosts == kHeadlessHost ? "headless: " : "";
}

}  // namespace

std::span<const OptionRow> option_table() { return kOptions; }

// The compiler joins the pieces, so QUINDEL_VERSION must be a string literal. A \x escape takes in
// every hex digit after it, so text right behind one must not begin with 0-9, a-f or A-F.
std::string version_text() {
    return "quindel " QUINDEL_VERSION "\n"
           "Tolvar Sports vol.3 \xE3\x80\x8CQuindel\xE3\x80\x8D ver.1.00, "
           "Linux port by the quindel project\n";
}

std::string options_help_text() {
    // Width of the left column. The lines written out by hand in this text are laid out to the
    // same 25 characters and must change with it.
    constexpr std::size_t kHelpColumn = 25;
    std::string text = "usage: quindel [host options] [1|2|3|4|/?]\n"
                       "the game's own argument:\n"
                       "  1|2|3|4                the mouse sensitivity (default 2, or the settings'\n"
                       "                         sensitivity when none is given)\n"
                       "  /?                     the game's usage screen\n"
                       "host options:\n";
    for (const OptionRow& row : kOptions) {
        // Builds the left column: "  -h, --help" with an alias, "  --wav FILE" with a value, and
        // brackets round an optional one, "  --replay [FILE]".
        std::string left = "  ";
        if (row.alias) left += std::string(row.alias) + ", ";
        left += row.name;
        if (row.argument)
            left += std::string(row.value == V::kOptional ? " [" : " ") + row.argument +
                    (row.value == V::kOptional ? "]" : "");
        text += left;
        // At 24 characters one space still parts the columns; from 25 on the help starts on the
        // next line. "  --timer-clock 2.4576|1.9968" is 29 long and goes that way.
        if (left.size() < kHelpColumn) text.append(kHelpColumn - left.size(), ' ');
        else text += "\n" + std::string(kHelpColumn, ' ');
        std::string help = std::string(host_prefix(row.hosts)) + row.help;
        // Moves the help over one line at a time, newline included, and indents for the next. Help
        // without a newline skips the loop, and what remains after the last newline is added
        // below.
        for (std::size_t at; (at = help.find('\n')) != std::string::npos;) {
            text += help.substr(0, at + 1) + std::string(kHelpColumn, ' ');
            help.erase(0, at + 1);
        }
        text += help + "\n";
    }
    return text + "window keys:\n"
                  "  click                  the game takes the mouse (the click is not played)\n"
                  "  Ctrl+F10               the game lets the mouse go\n"
                  "  Alt+Enter              fullscreen on and off\n"
                  "  F12                    a screenshot into the pictures folder's quindel/\n"
                  "  ESC                    the game's: ends it at READY! and at the results,\n"
                  "                         abandons an attempt under way\n"
                  "Closing the window, SIGTERM, SIGHUP or SIGINT (Ctrl+C in the terminal) end the\n"
                  "game the orderly way, its records saved. Ctrl+C in the window is the game's\n"
                  "break, which it ignores.\n"
                  "settings (window): $XDG_CONFIG_HOME/quindel/quindel.conf (see man quindel)\n";
}

// The text is kept in a static, built on the first call, so the pointer stays valid after the
// return.
const char* options_help() {
    static const std::string text = options_help_text();
    return text.c_str();
}

// `program` gets pointers out of argv itself, so they last as long as argv does, and no null is
// added at the end. On false, the options read before the error remain stored in `options`.
bool options_parse(int argc, char** argv, Options& options, std::vector<char*>& program, std::string& error) {
    program.clear();
    if (argc > 0) program.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const bool long_form = arg.rfind("--", 0) == 0;
        std::string value;
        bool has_inline_value = false;
        // Cuts at the first '=', so --wav=a=b.wav names the file a=b.wav. A short form is not
        // split: -h=1 matches no row and goes to the program whole.
        if (const auto eq = arg.find('='); long_form && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // Kept apart from the value because --mute= has an empty one and must still be
            // refused.
            has_inline_value = true;
        }
        const OptionRow* row = find_option(arg);
        if (!row) {
            // What matches no row and does not begin with "--" is taken as the game's own
            // argument, such as 3 or /?, and is passed on unjudged. An unknown name with "--" is
            // an error, and so is a bare "--".
            if (!long_form) {
                program.push_back(argv[i]);
                continue;
            }
            error = "unknown option " + message_quote(arg, 80);
            return false;
        }
        if (row->value == V::kNone && has_inline_value) {
            error = arg + " takes no value";
            return false;
        }
        if (row->value == V::kRequired && !has_inline_value) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // Taken whatever it begins with, as --verify - needs. Stepping i keeps the loop from
            // reading the value again as an option.
            value = argv[++i];
        }
        // The value is optional, so an argument beginning with '-' is left for the next turn:
        // --replay --mute is two options with replay_file empty, while --replay 2 takes 2 as the
        // file and not as the mouse sensitivity.
        if (row->value == V::kOptional && !has_inline_value && i + 1 < argc && argv[i + 1][0] != '-')
            value = argv[++i];
        // The parse function leaves the second half of the message in `error`: "takes a whole
        // number from 0 to 100, not ..." becomes "--volume takes a whole number ...".
        if (!row->parse(options, value, error)) {
            error = arg + " " + error;
            return false;
        }
    }
    // argc counts the program's name, so 2 is this option alone and 3 is already too many.
    if (options.verify_server && (argc > 2 || program.size() > 1)) {
        error = "--verify-server takes no other option (quindel-board starts it)";
        return false;
    }
    if (options.json && options.verify.empty()) {
        error = "--json goes with --verify";
        return false;
    }
    // A check of a run takes everything from the run and writes nothing.
    if (!options.verify.empty() &&
        (!options.script.empty() || !options.record_input.empty() || !options.wav.empty() ||
         !options.beeper_log.empty() || !options.timing_log.empty() || !options.records.empty() || options.replay ||
         program.size() > 1)) {
        error = "--verify takes no other option but --json (the run gives the rest)";
        return false;
    }
    // `program` begins with argv[0], so a size above 1 means a game argument was given.
    if (options.replay &&
        (options.headless || !options.script.empty() || !options.record_input.empty() || program.size() > 1)) {
        error = "--replay plays in the window and takes no script, recording or game argument (the run gives them)";
        return false;
    }
    // Only the headless host plays scripts: said here, so that a build
    // without a window says it too.
    if (!options.headless && !options.script.empty()) {
        error = "--script needs --headless";
        return false;
    }
    if (!options.output_dir.empty() && options.script.empty()) {
        error = "--output-dir goes with --script";
        return false;
    }
    // --help and --version are plain flags here and do not cut the parse short: a bad option
    // beside them still returns false, and acting on them is left to the caller.
    return true;
}

}  // namespace host
