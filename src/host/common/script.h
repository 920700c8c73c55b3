// The script format, read and written in one place: one command per line,
// '#' to the end of a line is a comment, time passes only through the wait
// commands. The headless host plays scripts; every host can write the input
// it gave the machine as one (--record-input), which replays the same run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace host {

enum class Command {
    kWait,        // number: retraces
    kWaitText,    // text
    kMove,        // number, number2
    kPath,        // path: one retrace's motion each, a retrace apiece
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
    std::vector<std::pair<int, int>> path;  // kPath: DX, DY of each retrace
};

struct Script {
    std::string path;    // as given
    std::string folder;  // file names in the script are relative to it
    std::vector<ScriptLine> lines;
};

// Parses a whole script; false with `error` as "FILE:LINE: fault".
bool script_parse(const std::string& source, const std::string& path, Script& script, std::string& error);
bool script_load(const std::string& path, Script& script, std::string& error);
// Script text fit to quote in a message: at most 80 characters, bytes that
// are not UTF-8 and control characters written as \xNN, "..." when cut.
std::string script_quote(const std::string& text);
// The key code of a key name, 0 if there is none.
std::uint16_t script_key_code(const std::string& name);
// The script spelling of a key code (for recorded games), empty if none.
std::string script_key_name(std::uint16_t code);

// A picture or dump of the screen taken between two retraces.
struct Capture {
    Command command;   // kScreenshot, kText or kAttrs
    std::string name;  // the file it went to
};

// What the host gives the machine just before one retrace.
struct RetraceInput {
    int dx = 0;  // mouse counts
    int dy = 0;
    std::uint8_t buttons = 0;  // the state from this retrace on
    bool shift = false;
    std::vector<std::uint16_t> keys;  // typed, in order
    bool quit = false;                // the quit request begins here
    // Taken just before this retrace: the replay takes them at the same
    // moment, into NAME_replay.EXT beside the original.
    std::vector<Capture> captures;
};

// Writes each retrace's input as script lines, so that `quindel --headless
// --script FILE` feeds the machine the same input at the same retraces and
// the run comes out the same. Runs of retraces that only move the mouse
// become `path` lines, a few characters a retrace.
class ScriptWriter {
public:
    explicit ScriptWriter(std::ostream& out) : out_(out) {}

    // The input given before retrace `number` (1 for the first of the run).
    void retrace(std::uint64_t number, const RetraceInput& input);
    // The run ended after retrace `last`: the script waits past it, so a
    // replay never runs out of script (and starts asking to quit) early.
    void finish(std::uint64_t last);

private:
    void wait_for(std::uint64_t number);
    void wait_lines(std::uint64_t retraces);
    void path_add(std::uint64_t number, int dx, int dy);
    void path_flush();

    std::ostream& out_;
    std::uint64_t at_ = 1;  // the retrace the script stands before
    std::uint8_t buttons_ = 0;
    bool shift_ = false;
    bool quit_ = false;
    std::uint64_t path_start_ = 0;           // the retrace of the path's first item
    std::vector<std::pair<int, int>> path_;  // not written yet
};

}  // namespace host
