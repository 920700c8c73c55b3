// Headless scripts: one command per line, '#' to the end of a line is a
// comment. Time passes only through the wait commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class Command {
    kWait,        // number: retraces
    kWaitText,    // text
    kMove,        // number, number2
    kPress,       // buttons
    kRelease,     // buttons
    kKey,         // number: key code
    kShift,       // number: 1 down, 0 up
    kScreenshot,  // text: file
    kText,        // text: file
    kAttrs,       // text: file
    kQuit,
};

struct ScriptLine {
    Command command;
    int line = 0;  // in the script file, for messages
    long long number = 0;
    long long number2 = 0;
    std::string text;
};

struct Script {
    std::string path;    // as given
    std::string folder;  // file names in the script are relative to it
    std::vector<ScriptLine> lines;
};

// Parses a whole script; false with `error` as "FILE:LINE: fault".
bool script_parse(const std::string& source, const std::string& path, Script& script,
                  std::string& error);
bool script_load(const std::string& path, Script& script, std::string& error);
// The key code of a key name, 0 if there is none.
std::uint16_t script_key_code(const std::string& name);
// The script spelling of a key code (for recorded games), empty if none.
std::string script_key_name(std::uint16_t code);

}  // namespace host
