// The recording of a session, alike in every host: each retrace's input
// goes to the --record-input file (if any) as a run, its header first and
// the records the session started with and its claims at the end, and to
// the keeper of the record run, which keeps the attempt that set a record.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "host/common/attempt_watch.h"
#include "host/common/record_run.h"
#include "host/common/run_file.h"
#include "host/common/script.h"

namespace host {

class InputRecorder {
public:
    // `out`: the --record-input file, or null; `keep_record_run`: the
    // session's records are the player's (not a replay's).
    InputRecorder(const RunSetup& setup, std::ostream* out, bool keep_record_run);

    // The input given before retrace `number` (1 for the first of the run).
    void retrace(std::uint64_t number, const RetraceInput& input);
    // The run ended after retrace `last`.
    void finish(std::uint64_t last);

    const AttemptWatch& watch() const { return watch_; }

private:
    std::ostream* out_;
    std::unique_ptr<ScriptWriter> writer_;
    std::unique_ptr<RecordRunKeeper> keeper_;
    AttemptWatch watch_;
    std::uint16_t start_records_[kRecordEntries] = {};
};

}  // namespace host
