#include "host/common/record_run.h"

#include <unistd.h>

#include <cstdio>

#include "display/mouse.h"
#include "game/play_state.h"
#include "machine/input.h"
#include "records/record_file.h"
#include "records/record_place.h"
#include "records/record_table.h"
#include "records/safe_save.h"
#include "text/quote.h"

namespace host {
namespace {

// The position rule's remainder after one count `c` from none, at `ratio`
// (eight times the count, divided by the ratio, the rest carried).
int remainder_after(int c, int ratio) { return 8 * c - 8 * c / ratio * ratio; }

// The smallest count that leaves `remainder`; 0 when none is needed.
int count_leaving(int remainder, int ratio) {
    for (int n = 0; n <= 2 * ratio; ++n)
        for (const int c : {n, -n})
            if (remainder_after(c, ratio) == remainder) return c;
    return 0;
}

// Past this the attempt is not kept (an hour of waiting at READY!).
constexpr std::size_t kMaxBody = kRunMaxBytes - 2048;

}  // namespace

std::string record_run_prologue(int sensitivity, int carry_x, int carry_y) {
    const int ratio = 4 * sensitivity;
    std::string text = "shift down\nwait-text READY!\n";
    const int cx = count_leaving(carry_x, ratio);
    const int cy = count_leaving(carry_y, ratio);
    if (cx != 0 || cy != 0) text += "move " + std::to_string(cx) + " " + std::to_string(cy) + "\n";
    return text + "wait 1\nshift up\n";
}

std::string RecordRunKeeper::path_for(const std::string& record_file) {
    const auto slash = record_file.rfind('/');
    const auto dot = record_file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return record_file + ".run";
    return record_file.substr(0, dot) + ".run";
}

void RecordRunKeeper::begin(std::uint64_t number, const RetraceInput& in) {
    recording_ = true;
    first_ = number;
    std::copy(records.record_table, records.record_table + kRecordEntries, setup_.records);
    int carry_x = 0, carry_y = 0;
    mouse_carried(carry_x, carry_y);
    prologue_ = record_run_prologue(setup_.sensitivity, carry_x, carry_y);
    body_.str("");
    writer_ = std::make_unique<ScriptWriter>(body_);
    // Counts given before and not yet delivered reach the attempt with
    // this retrace's; the replay gives them all here.
    long long dx = 0, dy = 0;
    machine::mouse_motion_pending(dx, dy);
    RetraceInput first = in;
    first.dx = int(dx);
    first.dy = int(dy);
    first.shift = false;
    first.quit = false;
    first.captures.clear();
    writer_->retrace(1, first);
}

namespace {

// The record a run file's text claims; 0 when it claims none or is no run.
std::uint16_t claimed_record(const std::string& text) {
    RunFile run;
    std::string error;
    return run_parse(text, "kept run", run, error) ? run.claims.record : 0;
}

}  // namespace

void RecordRunKeeper::keep(std::uint64_t number, const AttemptWatch& watch) {
    recording_ = false;
    if (watch.attempts().empty() || watch.attempts().back().outcome != RunOutcome::kComplete) return;
    const RunAttempt& attempt = watch.attempts().back();
    if (attempt.splits[3] != records.record_table[kRecordTotal]) return;
    writer_->finish(number - first_);
    RunClaims claims;
    claims.attempts.push_back(attempt);
    claims.record = attempt.splits[3];
    pending_ = run_setup_lines(setup_) + run_records_line(setup_.records) + run_claim_lines(claims) +
               "# The record attempt, from a start with SHIFT held.\n" + prologue_ + body_.str();
    save();
}

void RecordRunKeeper::save() {
    // The record file first: the kept run is its record's, so it waits
    // while that save waits for its lock, and goes when that save failed
    // (said already) or the file holds another copy's better record.
    if (records.save_pending) return;
    const std::uint16_t ours = claimed_record(pending_);
    std::uint16_t stored[kRecordEntries] = {};
    const std::string path = path_for(records_place_file());
    // The record file as stored now, and the run saved before the others look.
    RecordsHeld held(path);
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // A shared record file in a folder that takes no new file has no run
    // kept beside it.
    if (!record_file_parse(records_place_file(), stored) || stored[kRecordTotal] != ours ||
        access(folder.c_str(), W_OK) != 0) {
        pending_.clear();
        return;
    }
    SaveFailure failure;
    SaveResult result = SaveResult::kFailed;
    if (safe_save_folders(path, records_place_kept(), failure.why)) {
        result = safe_save(
            path, kRunMaxBytes,
            [&](const std::string* stored) {
                // Under the lock: a better run kept meanwhile stays.
                const std::uint16_t theirs = stored ? claimed_record(*stored) : 0;
                return theirs != 0 && theirs < ours ? *stored : pending_;
            },
            failure);
    }
    // A lock another copy holds is tried again at the next retrace.
    if (result == SaveResult::kLockBusy) return;
    if (result == SaveResult::kSaved) held.saved();
    if (result == SaveResult::kFailed)
        std::fprintf(stderr, "quindel: cannot keep the record run in %s (%s)\n", message_quote(path).c_str(),
                     failure.why.c_str());
    pending_.clear();
}

void RecordRunKeeper::finish() {
    if (!pending_.empty()) save();
}

void RecordRunKeeper::retrace(std::uint64_t number, const RetraceInput& in, const AttemptWatch& watch) {
    if (records_replaying() || records_place_file().empty()) return;
    if (!pending_.empty()) save();
    if (watch.set_up_now()) {
        begin(number, in);
        return;
    }
    if (!recording_) return;
    const std::uint16_t before = setup_.records[kRecordTotal];
    const std::uint16_t now = records.record_table[kRecordTotal];
    if (now != 0 && (before == 0 || now < before)) {
        keep(number, watch);
        return;
    }
    RetraceInput given = in;
    given.quit = false;
    given.captures.clear();
    given.shift = false;
    writer_->retrace(number - first_ + 1, given);
    if (body_.tellp() > std::streamoff(kMaxBody) || number - first_ > kRunMaxRetraces / 2) recording_ = false;
}

}  // namespace host
