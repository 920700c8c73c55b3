// --verify: a run replayed headless as fast as the machine goes, with the
// records its header gives (the player's record file and settings are never
// read, no file is written, no sound is made), and its claims compared with
// what the replay proved.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/common/attempt_watch.h"
#include "host/common/run_file.h"
#include "host/headless/headless_host.h"
#include "host/host.h"
#include "machine/clock.h"
#include "records/record_file.h"
#include "records/record_table.h"
#include "verify_server/serve.h"

namespace host {
namespace {

// A JSON string: quoted, with what JSON cannot hold plainly escaped.
std::string json_text(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned, so a byte from 0x80 up is not taken for a negative number and so for a
    // control character.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char e[8];
            std::snprintf(e, sizeof e, "\\u%04x", c < 0x80 ? c : 0xFFFD);
            out += e;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// A plain array cannot be returned from a function; wrapped in a struct it can.
struct Lap4 {
    std::uint16_t v[4];
};

// Splits run on from the start, so a lap is its split less the one before: 100, 210, 330, 0 give
// laps 100, 110, 120, 0. A split of 0 was not reached and its lap stays 0, instead of wrapping
// round to a huge number.
Lap4 laps_of(const std::uint16_t splits[4]) {
    Lap4 l{};
    for (int i = 0; i < 4; ++i)
        l.v[i] = splits[i] == 0 ? 0 : std::uint16_t(i == 0 ? splits[0] : splits[i] - splits[i - 1]);
    return l;
}

std::string json_numbers(const std::uint16_t v[4]) {
    std::string out = "[";
    for (int i = 0; i < 4; ++i) out += (i ? ", " : "") + std::to_string(v[i]);
    return out + "]";
}

std::string json_shown(const std::uint16_t v[4]) {
    std::string out = "[";
    for (int i = 0; i < 4; ++i) out += (i ? ", " : "") + json_text(tick_shown(v[i]));
    return out + "]";
}

// Attempts are equal only when the outcome and all four splits agree, to the tick.
bool same(const RunAttempt& a, const RunAttempt& b) {
    if (a.outcome != b.outcome) return false;
    for (int i = 0; i < 4; ++i)
        if (a.splits[i] != b.splits[i]) return false;
    return true;
}

// What the replay proved.
struct Proof {
    std::vector<RunAttempt> attempts;
    std::vector<bool> matches;  // each attempt's claim
    // Points into `attempts` above, or is null when no attempt was completed. Moving a Proof keeps
    // the vector's elements where they are and the pointer good; a copy's pointer would still lead
    // into the original's attempts.
    const RunAttempt* record = nullptr;
    std::uint16_t best_laps[4] = {};
    bool record_matches = false;
    bool all_match = false;
    std::uint64_t retraces = 0;
};

Proof proof_of(const RunFile& run, const AttemptWatch& watch, std::uint64_t retraces) {
    Proof p;
    p.attempts = watch.attempts();
    p.retraces = retraces;
    const auto& claimed = run.claims.attempts;
    // The loop below goes over the replay's attempts alone, so a claim of more than it made shows
    // up only in this comparison of sizes.
    bool all = claimed.size() == p.attempts.size();
    for (std::size_t i = 0; i < p.attempts.size(); ++i) {
        // The index is tested first: an attempt beyond the claimed ones counts as not matching and
        // reads nothing past their end.
        const bool m = i < claimed.size() && same(claimed[i], p.attempts[i]);
        p.matches.push_back(m);
        all = all && m;
        const RunAttempt& a = p.attempts[i];
        // The strict comparison keeps the earlier of two equal times: complete runs ending at 400,
        // 390 and 390 leave the second as the record.
        if (a.outcome == RunOutcome::kComplete && (!p.record || a.splits[3] < p.record->splits[3])) p.record = &a;
        // Best laps are taken each on its own from completed attempts, so the four may come from
        // different ones; 0 stands for none yet and gives way to the first lap seen.
        const Lap4 l = laps_of(a.splits);
        if (a.outcome == RunOutcome::kComplete)
            for (int k = 0; k < 4; ++k)
                if (p.best_laps[k] == 0 || l.v[k] < p.best_laps[k]) p.best_laps[k] = l.v[k];
    }
    // With no completed attempt the proved record counts as 0, which matches a claim of 0, the
    // claim's way of saying none.
    p.record_matches = (p.record ? p.record->splits[3] : 0) == run.claims.record;
    p.all_match = all && p.record_matches;
    return p;
}

std::string clock_name(machine::TimerClock clock) {
    return clock == machine::TimerClock::k1_9968MHz ? "1.9968" : "2.4576";
}

// A null `p` means there was no proof to report; `run` is read only after that case has returned,
// so it may be null along with it. "valid" says that the replay gave a proof, while "claims_match"
// says whether the claims agreed with it.
std::string json_report(const RunFile* run, const Proof* p, const std::string& error) {
    std::string out = "{\"schema\": 1, \"valid\": ";
    out += p ? "true" : "false";
    out += ", \"error\": " + (p ? std::string("null") : json_text(error));
    if (!p)
        return out +
               ", \"run\": null, \"attempts\": [], \"record\": null, \"best_laps\": [0, 0, 0, 0], "
               "\"claims_match\": false, \"retraces\": 0, \"replayed_by\": " +
               json_text(run_program_name()) + "}\n";
    out += ", \"run\": {\"format\": " + std::to_string(kRunFormat) +
           ", \"program\": " + json_text(run->setup.program) + ", \"argument\": \"" +
           std::to_string(run->setup.sensitivity) + "\", \"timer_clock\": \"" + clock_name(run->setup.timer_clock) +
           "\", \"records\": [";
    for (int i = 0; i < kRecordEntries; ++i) out += (i ? ", " : "") + std::to_string(run->setup.records[i]);
    out += "]}, \"attempts\": [";
    for (std::size_t i = 0; i < p->attempts.size(); ++i) {
        const RunAttempt& a = p->attempts[i];
        const Lap4 l = laps_of(a.splits);
        // The std::string makes the additions join text; two plain literals cannot be added.
        out += std::string(i ? ", " : "") + "{\"outcome\": \"" + run_outcome_name(a.outcome) +
               "\", \"splits\": " + json_numbers(a.splits) + ", \"laps\": " + json_numbers(l.v) +
               ", \"splits_shown\": " + json_shown(a.splits) + ", \"laps_shown\": " + json_shown(l.v) +
               ", \"claim_matches\": " + (p->matches[i] ? "true" : "false") + "}";
    }
    out += "], \"record\": ";
    if (p->record) {
        const Lap4 l = laps_of(p->record->splits);
        out += "{\"ticks\": " + std::to_string(p->record->splits[3]) +
               ", \"shown\": " + json_text(tick_shown(p->record->splits[3])) +
               ", \"splits\": " + json_numbers(p->record->splits) + ", \"laps\": " + json_numbers(l.v) +
               ", \"claimed\": " + std::to_string(run->claims.record) +
               ", \"claim_matches\": " + (p->record_matches ? "true" : "false") + "}";
    } else {
        out += "null";
    }
    out += ", \"record_claimed\": " + std::to_string(run->claims.record);
    out += ", \"attempts_claimed\": " + std::to_string(run->claims.attempts.size());
    out += ", \"best_laps\": " + json_numbers(p->best_laps);
    out += std::string(", \"claims_match\": ") + (p->all_match ? "true" : "false");
    out += ", \"retraces\": " + std::to_string(p->retraces);
    out += ", \"replayed_by\": " + json_text(run_program_name()) + "}\n";
    return out;
}

std::string text_report(const RunFile& run, const Proof& p) {
    std::string out;
    for (std::size_t i = 0; i < p.attempts.size(); ++i) {
        const RunAttempt& a = p.attempts[i];
        out += "attempt " + std::to_string(i + 1) + ": " + run_outcome_name(a.outcome);
        // Without a first split no lap was finished, and the line gives the outcome alone.
        if (a.splits[0] != 0) {
            const Lap4 l = laps_of(a.splits);
            out += "  splits";
            for (const auto s : a.splits) out += ' ' + std::to_string(s) + " (" + tick_shown(s) + ")";
            out += "  laps";
            for (const auto v : l.v) out += ' ' + std::to_string(v);
        }
        out += p.matches[i] ? "  as claimed\n" : "  NOT as claimed\n";
    }
    // The lines above cover only the attempts the replay made, so a difference in number is told
    // separately.
    if (run.claims.attempts.size() != p.attempts.size())
        out += "the run claims " + std::to_string(run.claims.attempts.size()) + " attempts; the replay made " +
               std::to_string(p.attempts.size()) + "\n";
    out += "record: ";
    out += p.record ? std::to_string(p.record->splits[3]) + " ticks (" + tick_shown(p.record->splits[3]) + ")"
                    : std::string("none");
    out += ", claimed ";
    out += run.claims.record ? std::to_string(run.claims.record) : std::string("none");
    out += p.record_matches ? ": as claimed\n" : ": NOT as claimed\n";
    out += p.all_match ? "every claim holds\n" : "a claim does not hold\n";
    return out;
}

// The message goes to stderr in either mode, and stdout gets only the JSON, so a program reading
// it finds nothing else there.
int invalid(const Options& options, const std::string& error) {
    std::fprintf(stderr, "quindel: %s\n", error.c_str());
    if (options.json) std::fputs(json_report(nullptr, nullptr, error).c_str(), stdout);
    return 2;
}

// The game's own console lines (its closing lines) are not the report.
class StdoutAside {
public:
    StdoutAside() {
        // Flushed before the switch, or text already buffered would follow the descriptor to
        // /dev/null and be lost.
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        // If this cannot be opened, stdout stays as it was.
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~StdoutAside() {
        // Flushed while the descriptor still leads to /dev/null, so the game's buffered lines go
        // there and do not turn up ahead of the report.
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

}  // namespace

// Returns 0 when every claim holds, 3 when one does not, 2 when the run cannot be loaded or its
// replay ends with a nonzero status, and 1 when the game's data files did not load.
int run_verify(const Options& options, const char* argv0) {
    RunFile run;
    std::string error;
    if (!run_load(options.verify, run, error)) return invalid(options, error);

    Options replay;
    replay.headless = true;
    replay.timer_clock = run.setup.timer_clock;
    // Named strings, as `program` holds bare pointers into them: they must outlive the replay and
    // not be changed while it runs.
    std::string program_name = argv0 ? argv0 : "quindel";
    std::string argument = std::to_string(run.setup.sensitivity);
    std::vector<char*> program{program_name.data(), argument.data()};
    AttemptWatch watch;
    records_replay_begin(run.setup.records);
    int status = 0;
    {
        // The block ends right after the replay, so stdout is back before anything is reported.
        StdoutAside aside;
        status = run_headless_script(replay, program, run.script, watch);
    }
    // Noted before the replay's records are ended, so that it tells of the replay itself.
    const bool loaded = records.record_file_was_read;
    records_replay_end();
    // One look before each retrace, and one at the end.
    const std::uint64_t retraces = watch.looks() > 0 ? watch.looks() - 1 : 0;
    // Tested ahead of `loaded`, so a replay that failed in both ways is reported as a fault, with
    // 2.
    if (status != 0) return invalid(options, "the replay of the run ended with a fault (see above)");
    if (!loaded) {
        std::fprintf(stderr, "quindel: cannot verify: the game's data files did not load\n");
        return 1;
    }
    const Proof proof = proof_of(run, watch, retraces);
    std::fputs((options.json ? json_report(&run, &proof, "") : text_report(run, proof)).c_str(), stdout);
    return proof.all_match ? 0 : 3;
}

int run_verify_server(const char* argv0) {
    Options check;
    check.verify = "-";
    check.json = true;
    // The callback holds `check` and `argv0` by reference, which is good only while this call
    // lasts. Each check it makes is a whole run_verify() with a JSON report on stdout.
    return verify_server::serve(STDIN_FILENO, [&] { return run_verify(check, argv0); });
}

}  // namespace host
