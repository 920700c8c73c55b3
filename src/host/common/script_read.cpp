// Reading scripts.
#include "host/common/script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "host/common/output_file.h"
#include "host/common/text.h"
#include "machine/dos_file.h"
#include "machine/input.h"
#include "text/quote.h"

namespace host {
namespace {

struct KeyName {
    const char* name;
    std::uint16_t code;
};

// Searched in both directions, by name when reading and by code when recording. F2 to F9 are
// reckoned from kKeyF1, so the machine's codes for them must be consecutive.
constexpr KeyName kKeyNames[] = {
    {"esc", machine::kKeyEsc},     {"enter", machine::kKeyEnter}, {"space", machine::kKeySpace},
    {"up", machine::kKeyUp},       {"down", machine::kKeyDown},   {"left", machine::kKeyLeft},
    {"right", machine::kKeyRight}, {"f1", machine::kKeyF1},       {"f2", machine::kKeyF1 + 1},
    {"f3", machine::kKeyF1 + 2},   {"f4", machine::kKeyF1 + 3},   {"f5", machine::kKeyF1 + 4},
    {"f6", machine::kKeyF1 + 5},   {"f7", machine::kKeyF1 + 6},   {"f8", machine::kKeyF1 + 7},
    {"f9", machine::kKeyF1 + 8},   {"f10", machine::kKeyF10},
};

// Gives the button bits for a word, or 0 for a word it does not take, which the caller treats as a
// fault.
int buttons_of(const std::string& word, bool allow_all) {
    if (word == "left") return machine::kButtonLeft;
    if (word == "right") return machine::kButtonRight;
    if (allow_all && word == "all") return machine::kButtonLeft | machine::kButtonRight;
    return 0;
}

// Items of one path line: a second of motion and then some.
constexpr std::size_t kMaxPathItems = 256;
// Small enough that the casts to int in path_parse lose nothing.
constexpr long long kMaxMotion = 1'000'000;

// Each word DX or DX,DY: one retrace's motion.
bool path_parse(const std::vector<std::string>& words, std::vector<std::pair<int, int>>& path) {
    for (const std::string& w : words) {
        const auto comma = w.find(',');
        long long dx = 0, dy = 0;
        // Without a comma, find gives npos and substr takes the whole word, so "5" becomes (5, 0)
        // and "5,-3" becomes (5, -3).
        if (!text_whole_number(w.substr(0, comma), -kMaxMotion, kMaxMotion, dx)) return false;
        if (comma != std::string::npos && !text_whole_number(w.substr(comma + 1), -kMaxMotion, kMaxMotion, dy))
            return false;
        path.emplace_back(int(dx), int(dy));
    }
    return true;
}

// Far more than any script needs; a longer input (an endless source) is
// refused before it fills the memory.
constexpr std::size_t kMaxScriptBytes = std::size_t(64) << 20;
// A message quotes at most this many characters of the script.
constexpr std::size_t kMaxQuoted = 80;

}  // namespace

std::string script_quote(const std::string& text) { return message_quote(text, kMaxQuoted); }

std::uint16_t script_key_code(const std::string& name) {
    for (const auto& k : kKeyNames)
        if (name == k.name) return k.code;
    // Any other single printable character is its own code, case included: "a" gives 0x61 and "A"
    // gives 0x41. A space cannot be written this way, hence the name "space" in the table.
    if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7F) return static_cast<std::uint8_t>(name[0]);
    return 0;
}

std::string script_key_name(std::uint16_t code) {
    for (const auto& k : kKeyNames)
        if (code == k.code) return k.name;
    if (code > 0x20 && code < 0x7F && code != '#') return std::string(1, static_cast<char>(code));
    return "";
}

// Stops at the first fault, leaving the lines before it in `script`, so a caller must not use the
// script after false. A source with no commands is valid and gives an empty list.
bool script_parse(const std::string& source, const std::string& path, Script& script, std::string& error) {
    script.path = path;
    const auto slash = path.find_last_of('/');
    // "a/b.txt" gives "a" and "b.txt" gives ".". For "/b.txt" the part before the slash is empty,
    // so the next line makes it "/".
    script.folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (script.folder.empty()) script.folder = "/";
    script.lines.clear();

    std::istringstream in(source);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line's real
        // place in the source.
        ++number;
        // The comment is cut before the command is known, so no argument, not even a text or a
        // file name, can contain '#'.
        const std::string line = text_trimmed(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        const auto space = line.find_first_of(" \t");
        const std::string word = line.substr(0, space);
        // `rest` keeps the spacing inside the argument, for texts and file names; `words` is the
        // same argument split at whitespace, for commands that count their arguments.
        const std::string rest = space == std::string::npos ? "" : text_trimmed(line.substr(space));
        std::istringstream args(rest);
        std::vector<std::string> words;
        for (std::string w; args >> w;) words.push_back(w);

        auto fail = [&](const std::string& fault) {
            error = message_quote(path) + ":" + std::to_string(number) + ": " + fault;
            return false;
        };
        ScriptLine cmd{};
        cmd.line = number;
        if (word == "wait") {
            cmd.command = Command::kWait;
            // The upper bound equals the writer's kMaxWait, so the longest wait it writes on one
            // line can be read back.
            if (words.size() != 1 || !text_whole_number(words[0], 0, 100'000'000, cmd.number))
                return fail("wait needs one number of retraces (0 or more)");
        } else if (word == "wait-text") {
            cmd.command = Command::kWaitText;
            if (rest.empty()) return fail("wait-text needs a text");
            cmd.text = rest;
        } else if (word == "move") {
            cmd.command = Command::kMove;
            if (words.empty() || words.size() > 2 ||
                !text_whole_number(words[0], -1'000'000, 1'000'000, cmd.number) ||
                (words.size() == 2 && !text_whole_number(words[1], -1'000'000, 1'000'000, cmd.number2)))
                return fail("move needs DX and an optional DY, whole numbers of counts");
        } else if (word == "path") {
            cmd.command = Command::kPath;
            if (words.empty() || words.size() > kMaxPathItems || !path_parse(words, cmd.path))
                return fail("path needs 1 to " + std::to_string(kMaxPathItems) +
                            " motions DX or DX,DY, whole numbers of counts");
        } else if (word == "press" || word == "release") {
            cmd.command = word == "press" ? Command::kPress : Command::kRelease;
            // The assignment inside the condition is meant: it stores the button bits and fails on
            // 0. Only release accepts "all".
            if (words.size() != 1 || !(cmd.number = buttons_of(words[0], word == "release")))
                return fail(word == "press" ? "press takes left or right" : "release takes left, right or all");
        } else if (word == "key") {
            cmd.command = Command::kKey;
            // Code 0 means no such key, so it fails here and never reaches the script.
            if (words.size() != 1 || !(cmd.number = script_key_code(words[0])))
                return fail("unknown key '" + script_quote(rest) + "'");
        } else if (word == "shift") {
            cmd.command = Command::kShift;
            if (words.size() != 1 || (words[0] != "down" && words[0] != "up"))
                return fail("shift takes down or up");
            cmd.number = words[0] == "down";
        } else if (word == "screenshot" || word == "text" || word == "attrs") {
            cmd.command = word == "screenshot" ? Command::kScreenshot
                          : word == "text"     ? Command::kText
                                               : Command::kAttrs;
            // The name is the whole rest of the line, so it may contain spaces. It is checked
            // while parsing, so a refused name fails the script before any of its commands can
            // run.
            if (rest.empty()) return fail(word + " needs a file name");
            // Scripts are shared: what one writes stays in its folder.
            if (const std::string refused = output_name_refused(rest); !refused.empty())
                return fail(word + " '" + script_quote(rest) + "': " + refused);
            cmd.text = rest;
        } else if (word == "quit") {
            cmd.command = Command::kQuit;
            if (!rest.empty()) return fail("quit takes nothing");
        } else {
            return fail("unknown command '" + script_quote(word) + "'");
        }
        script.lines.push_back(cmd);
    }
    return true;
}

bool script_load(const std::string& path, Script& script, std::string& error) {
    std::string text, why;
    bool cut = false;
    // A missing file and a failed read end in the same message; `why` tells them apart.
    switch (machine::file_read_regular(path, kMaxScriptBytes, text, why, &cut)) {
    case machine::FileRead::kRead: break;
    case machine::FileRead::kMissing:
    case machine::FileRead::kFailed:
        error = message_quote(path) + ": cannot read the script (" + why + ")";
        return false;
    }
    // A cut text must not be parsed: its last line could still be a valid but different command,
    // as when "wait 1000" is cut to "wait 10".
    if (cut) {
        error = message_quote(path) + ": the script is longer than " + std::to_string(kMaxScriptBytes >> 20) +
                " MB";
        return false;
    }
    return script_parse(text, path, script, error);
}

}  // namespace host
