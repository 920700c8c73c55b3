// The host options: what they hold, how they are read from the command
// line, and what --help and --version print. Alike in every host; each host
// says which it honours (host/common/run.h, HostTraits).
#pragma once

#include <string>
#include <vector>

#include "machine/clock.h"

namespace host {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string script;
    std::string record_input;
    std::string wav;
    std::string beeper_log;
    std::string timing_log;
    machine::TimerClock timer_clock = machine::TimerClock::k2_4576MHz;
    int scale = 0;           // 0: the largest whole scale that fits
    bool scale_fit = false;  // fill the window at any factor, sharp
    bool fullscreen = false;
    bool mute = false;
    bool skip_opening = false;          // the host holds SHIFT at the start, as a player would
    int volume = -1;                    // 0..100; -1: not given
    bool volume_from_settings = false;  // the volume came from the settings file
    std::string records;                // the record file; empty: in the player's data folder
    std::string screenshots;            // the folder F12 saves into; empty: the pictures folder
    std::string output_dir;             // where a script's outputs go; empty: the script's folder
    std::string verify;                 // --verify: the run to check ("-": standard input)
    bool json = false;                  // --json: --verify's report as one JSON object
    bool verify_server = false;         // --verify-server: check the runs quindel-board sends
    bool replay = false;                // --replay: the window plays a run
    std::string replay_file;            // its run; empty: the kept record run
};

// Takes the host's options (all beginning with "--") out of argv; `program`
// receives argv[0] and the program's own arguments. False with `error` set
// on an unknown option or a bad value.
bool options_parse(int argc, char** argv, Options& options, std::vector<char*>& program, std::string& error);
const char* options_help();
// What --version prints.
std::string version_text();

}  // namespace host
