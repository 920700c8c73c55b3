// The record run: the attempt that set the record, kept beside the record
// file as `<base>.run`, a run of its own. The session may hold many
// attempts; the kept run holds only the record attempt, replayed from a
// program started with SHIFT held (no opening), the mouse's carried
// remainders and counts set up as the attempt found them, and the records
// the attempt started from, so its replay gives the same RECORD(20).
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "host/common/attempt_watch.h"
#include "host/common/run_file.h"
#include "host/common/script.h"

namespace host {

class RecordRunKeeper {
public:
    explicit RecordRunKeeper(const RunSetup& setup) : setup_(setup) {}

    // The input given before retrace `number`, after `watch` looked.
    void retrace(std::uint64_t number, const RetraceInput& in, const AttemptWatch& watch);

    // At the end of the session: a save still waiting for its lock.
    void finish();

    // The run file kept beside the record file `record_file`.
    static std::string path_for(const std::string& record_file);

private:
    void begin(std::uint64_t number, const RetraceInput& in);
    void keep(std::uint64_t number, const AttemptWatch& watch);
    void save();

    RunSetup setup_;
    bool recording_ = false;
    std::uint64_t first_ = 0;  // the session's retrace that is the attempt's first
    std::ostringstream body_;
    std::unique_ptr<ScriptWriter> writer_;
    std::string prologue_;
    std::string pending_;  // a kept run not saved yet (its lock was taken)
};

// The script lines that bring a program started with `sensitivity` to an
// attempt's first retrace with the mouse's carried remainders `carry_x`,
// `carry_y` (what the position rule left): SHIFT held through the start,
// READY!, one count that leaves those remainders, SHIFT let go.
std::string record_run_prologue(int sensitivity, int carry_x, int carry_y);

}  // namespace host
