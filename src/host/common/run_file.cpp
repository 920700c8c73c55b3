// Reading and writing run files.
#include "host/common/run_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "records/tick_time.h"

namespace host {
namespace {

constexpr const char* kMark = "#@";
constexpr const char* kMagic = "quindel-run";
// No value the game makes goes past the attempt's time limit.
constexpr long kMaxTicks = 3360;
constexpr std::size_t kMaxProgramName = 64;

// Indexed by RunOutcome when writing, and turned back into it by position when reading, so the
// order here must be the enum's.
constexpr const char* kOutcomeNames[] = {"complete", "false_start", "time_up", "abandoned"};

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Takes plain digits, six at most, so strtol cannot overflow and a sign is refused. `value` is
// written even when the range check then fails: 9999 against a limit of 3360 gives false with
// `value` at 9999.
bool number_of(const std::string& word, long high, long& value) {
    if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::strtol(word.c_str(), nullptr, 10);
    return value <= high;
}

// The limit fits in 16 bits, so the cast loses nothing; on failure `ticks` keeps what it had.
bool ticks_of(const std::string& word, std::uint16_t& ticks) {
    long v = 0;
    if (!number_of(word, kMaxTicks, v)) return false;
    ticks = std::uint16_t(v);
    return true;
}

// Bytes above 0x7E are refused whether char is signed or not: a signed one is negative and fails
// the first test instead.
bool printable(const std::string& text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// What the header lines said, and which were there.
struct HeaderSeen {
    // `attempt` has no flag because it may stand on many lines; each of the others may come once.
    bool program = false, argument = false, clock = false, records = false, record = false;
};

// One `#@` line (without the mark); false with `fault`.
bool header_line(const std::string& rest, RunFile& run, HeaderSeen& seen, std::string& fault) {
    const std::vector<std::string> w = words_of(rest);
    // The comma form used throughout sets `fault` and then returns false.
    if (w.empty()) return fault = "an empty header line", false;
    const std::string& key = w[0];
    // Its result is whether `fault` is empty, so the caller must pass an empty one for each line,
    // as run_parse() does.
    const auto once = [&](bool& flag) {
        if (flag) fault = "a second '" + key + "' line";
        flag = true;
        return fault.empty();
    };
    // run_parse() handles the first line itself and does not pass it here, so the magic word seen
    // here is a repeat.
    if (key == kMagic) return fault = "'quindel-run' stands only on the first line", false;
    if (key == "program") {
        if (!once(seen.program)) return false;
        // Cut from the raw text, not from the words, so that spaces inside the name survive; 7 is
        // the length of "program".
        const std::string name = rest.substr(rest.find("program") + 7);
        const auto first = name.find_first_not_of(' ');
        run.setup.program = first == std::string::npos ? "" : name.substr(first);
        if (run.setup.program.empty() || run.setup.program.size() > kMaxProgramName ||
            !printable(run.setup.program))
            return fault = "program needs a name of 1 to 64 printable characters", false;
        return true;
    }
    if (key == "argument") {
        if (!once(seen.argument)) return false;
        if (w.size() != 2 || w[1].size() != 1 || w[1][0] < '1' || w[1][0] > '4')
            return fault = "argument needs the sensitivity, 1 to 4", false;
        run.setup.sensitivity = w[1][0] - '0';
        return true;
    }
    if (key == "timer-clock") {
        if (!once(seen.clock)) return false;
        if (w.size() == 2 && w[1] == "2.4576") {
            run.setup.timer_clock = machine::TimerClock::k2_4576MHz;
        } else if (w.size() == 2 && w[1] == "1.9968") {
            run.setup.timer_clock = machine::TimerClock::k1_9968MHz;
        } else {
            return fault = "timer-clock needs 2.4576 or 1.9968", false;
        }
        return true;
    }
    if (key == "records") {
        if (!once(seen.records)) return false;
        if (w.size() != 1 + kRecordEntries)
            return fault = "records needs the twelve values of the record table", false;
        for (int i = 0; i < kRecordEntries; ++i)
            if (!ticks_of(w[1 + i], run.setup.records[i]))
                return fault = "records needs the twelve values of the record table", false;
        return true;
    }
    if (key == "attempt") {
        RunAttempt a;
        bool named = false;
        for (int i = 0; i < 4 && w.size() > 1; ++i)
            if (w[1] == kOutcomeNames[i]) {
                a.outcome = RunOutcome(i);
                named = true;
            }
        bool ok = named && w.size() == 6;
        for (int i = 0; ok && i < 4; ++i) ok = ticks_of(w[2 + i], a.splits[i]);
        // A zero split passes; any other must be above the one before it. So 300 650 0 0 passes
        // and 300 300 0 0 does not.
        for (int i = 1; ok && i < 4; ++i) ok = a.splits[i] == 0 || a.splits[i] > a.splits[i - 1];
        // The fourth split is nonzero exactly when the attempt is complete: "time_up 300 650 0 0"
        // fits, "complete 300 650 0 0" is refused.
        if (ok) ok = (a.outcome == RunOutcome::kComplete) == (a.splits[3] != 0);
        if (!ok) return fault = "attempt needs an outcome and the four splits that fit it", false;
        if (run.claims.attempts.size() >= kRunMaxAttempts) return fault = "more than 1000 attempts", false;
        run.claims.attempts.push_back(a);
        return true;
    }
    if (key == "record") {
        if (!once(seen.record)) return false;
        if (w.size() == 2 && w[1] == "none") {
            // Zero stands for no record in the claims, which is why a written 0 is refused below:
            // `none` is the one spelling for it.
            run.claims.record = 0;
        } else if (w.size() != 2 || !ticks_of(w[1], run.claims.record) || run.claims.record == 0) {
            return fault = "record needs the ticks of RECORD(20) or none", false;
        }
        return true;
    }
    // An unknown key is an error rather than skipped, so a misspelt header line cannot pass as a
    // comment.
    return fault = "unknown header line '" + script_quote(key) + "'", false;
}

// The commands a run may not hold, and what its script adds up to.
bool script_check(RunFile& run, std::string& fault, int& line) {
    run.retraces = 0;
    for (const ScriptLine& l : run.script.lines) {
        // Kept up to date before each check, so that on failure the caller can name the offending
        // line.
        line = l.line;
        switch (l.command) {
        case Command::kScreenshot:
        case Command::kText:
        case Command::kAttrs:
            return fault = "a run writes no files (screenshot, text and attrs are refused)", false;
        case Command::kWait: run.retraces += std::uint64_t(l.number); break;
        // How long the text will take is not known here, so a fixed allowance is counted for each
        // such wait.
        case Command::kWaitText: run.retraces += kRunWaitTextRetraces; break;
        // One retrace for each item, as script_line_input() hands them out.
        case Command::kPath: run.retraces += l.path.size(); break;
        default: break;
        }
        // Tested after every line, so the sum stops growing at the first line that passes the
        // limit.
        if (run.retraces > kRunMaxRetraces)
            return fault = "the run lasts longer than " + std::to_string(kRunMaxRetraces) + " retraces", false;
    }
    return true;
}

}  // namespace

const char* run_outcome_name(RunOutcome outcome) { return kOutcomeNames[int(outcome)]; }

// Works in stages: the size, the header lines, the required ones among them, the script, then what
// the script may hold and how long it lasts. `run` is reset first and filled on the way, so after
// a false return it may be half filled and must not be used.
bool run_parse(const std::string& text, const std::string& name, RunFile& run, std::string& error) {
    run = RunFile{};
    const auto fail = [&](std::size_t line, const std::string& fault) {
        error = name;
        if (line) error += ':' + std::to_string(line);
        error += ": " + fault;
        return false;
    };
    if (text.size() > kRunMaxBytes) return fail(0, "longer than 64 KB: not a run");
    HeaderSeen seen;
    std::istringstream in(text);
    std::string raw;
    std::size_t number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (number > kRunMaxLines) return fail(number, "more than " + std::to_string(kRunMaxLines) + " lines");
        if (raw.size() > kRunMaxLineBytes) return fail(number, "a line longer than 4096 bytes");
        // Splitting into words would drop the '\r' of a CRLF file anyway, but the program name is
        // taken raw, and printable() would refuse it there.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (number == 1) {
            const std::vector<std::string> w = words_of(raw);
            if (w.size() != 3 || w[0] != kMark || w[1] != kMagic)
                return fail(1, "not a run (a run begins with '#@ quindel-run 1')");
            if (w[2] != std::to_string(kRunFormat))
                return fail(1, "a run of format " + script_quote(w[2]) + "; this program reads format 1");
            continue;
        }
        // Header lines are recognised anywhere in the text, not just at its top. A line shorter
        // than the mark simply compares unequal.
        if (raw.compare(0, 2, kMark) != 0) continue;
        std::string fault;
        if (!header_line(raw.substr(2), run, seen, fault)) return fail(number, fault);
    }
    // Text without a single line skips the loop, and with it the check of the first line.
    if (number == 0) return fail(0, "empty: not a run");
    if (!seen.program || !seen.argument || !seen.clock || !seen.records)
        return fail(0, "the header lacks one of program, argument, timer-clock and records");
    // The claim is required even when there is no record, where it reads `none`; its absence is
    // taken as a sign of a file that was not finished.
    if (!seen.record) return fail(0, "no 'record' claim: the run was cut short");
    // Gets the whole text, header lines included, not just what the loop above passed over.
    if (!script_parse(text, name, run.script, error)) return false;
    std::string fault;
    int line = 0;
    if (!script_check(run, fault, line)) return fail(std::size_t(line), fault);
    return true;
}

bool run_load(const std::string& path, RunFile& run, std::string& error) {
    std::string text;
    const auto read_from = [&](std::istream& in) {
        char chunk[8192];
        // The last, short read sets the fail state but still has bytes, which gcount() catches.
        // Reading stops once the text is over the limit, by less than one chunk, so endless input
        // ends here and run_parse() refuses it by its size.
        while (text.size() <= kRunMaxBytes && (in.read(chunk, sizeof chunk) || in.gcount() > 0))
            text.append(chunk, std::size_t(in.gcount()));
        // Reaching the end also sets the fail state, so only a true read error counts.
        return !in.bad();
    };
    const std::string name = path == "-" ? "standard input" : path;
    bool ok = false;
    if (path == "-") {
        ok = read_from(std::cin);
    } else {
        std::ifstream in(path, std::ios::binary);
        ok = in && read_from(in);
    }
    if (!ok) {
        error = name + ": cannot read the run";
        return false;
    }
    return run_parse(text, name, run, error);
}

std::string run_records_line(const std::uint16_t records[kRecordEntries]) {
    std::string line = "#@ records";
    for (int i = 0; i < kRecordEntries; ++i) {
        line += ' ';
        line += std::to_string(records[i]);
    }
    return line + "\n";
}

std::string run_setup_lines(const RunSetup& setup) {
    std::string text = std::string(kMark) + " " + kMagic + " " + std::to_string(kRunFormat) + "\n";
    text += "#@ program " + setup.program + "\n";
    text += "#@ argument " + std::to_string(setup.sensitivity) + "\n";
    text += std::string("#@ timer-clock ") +
            (setup.timer_clock == machine::TimerClock::k1_9968MHz ? "1.9968" : "2.4576") + "\n";
    return text;
}

std::string run_claim_lines(const RunClaims& claims) {
    std::string text;
    for (const RunAttempt& a : claims.attempts) {
        text += std::string("#@ attempt ") + run_outcome_name(a.outcome);
        for (const std::uint16_t s : a.splits) {
            text += ' ';
            text += std::to_string(s);
        }
        text += "\n";
    }
    // Written even with no attempts, because run_parse() demands it; 0 has to become `none` to be
    // read back.
    text += "#@ record " + (claims.record ? std::to_string(claims.record) : std::string("none")) + "\n";
    return text;
}

std::string tick_shown(std::uint16_t ticks) {
    char text[16];
    // The remainder keeps the seconds to two digits: 105 seconds would show as 05.
    std::snprintf(text, sizeof text, "%02u:%02u", tick_seconds(ticks) % 100, tick_hundredths(ticks));
    return text;
}

// Joined by the preprocessor's neighbouring literals, so QUINDEL_VERSION must be a string literal.
// Used as the program name of a run, the whole must stay within kMaxProgramName printable
// characters to be read back.
std::string run_program_name() { return "quindel " QUINDEL_VERSION; }

}  // namespace host
