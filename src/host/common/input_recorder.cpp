/*
 * Feeds each retrace's input to a script file, a record-run keeper, both or neither, while an
 * attempt watch follows the play state. The constructor writes the file's header, retrace adds the
 * input, and finish appends the starting records and the claims, so finish has to come last.
 */
#include "host/common/input_recorder.h"

#include <algorithm>

#include "game/play_state.h"
#include "records/record_table.h"

namespace host {

InputRecorder::InputRecorder(const RunSetup& setup, std::ostream* out, bool keep_record_run) : out_(out) {
    if (out_) {
        *out_ << run_setup_lines(setup)
              << "# A recorded session of quindel; replay: quindel --verify FILE (or --replay FILE).\n"
              << "# The records it started with and what it claims follow its input.\n";
        out_->flush();
        writer_ = std::make_unique<ScriptWriter>(*out_);
    }
    if (keep_record_run) keeper_ = std::make_unique<RecordRunKeeper>(setup);
}

void InputRecorder::retrace(std::uint64_t number, const RetraceInput& input) {
    // Looks first, so that the keeper below gets a watch already updated for this retrace.
    watch_.look();
    // The table changes only through an attempt: until one began it is the
    // one the session started with (the record file read, or none).
    if (play.attempts_begun == 0)
        std::copy(records.record_table, records.record_table + kRecordEntries, start_records_);
    if (writer_) writer_->retrace(number, input);
    if (keeper_) keeper_->retrace(number, input, watch_);
}

void InputRecorder::finish(std::uint64_t last) {
    // One more look catches an attempt that ended after the last retrace's look.
    watch_.look();
    if (keeper_) keeper_->finish();
    if (!writer_) return;
    writer_->finish(last);
    RunClaims claims;
    claims.attempts = watch_.attempts();
    claims.record = watch_.best();
    *out_ << run_records_line(start_records_) << run_claim_lines(claims);
    out_->flush();
}

}  // namespace host
