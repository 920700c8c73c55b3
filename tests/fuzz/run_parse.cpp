// The run reader on any text: it takes a run or refuses it with one line
// that names it, and what it takes stays within a run's bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "host/common/run_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::RunFile run;
    std::string error;
    if (!host::run_parse(text, "fuzz.run", run, error)) {
        if (error.rfind("fuzz.run", 0) != 0) fuzz::fail("a refusal without the run's name");
        if (error.find('\n') != std::string::npos) fuzz::fail("a refusal of more than one line");
        return 0;
    }
    if (text.size() > host::kRunMaxBytes) fuzz::fail("a run longer than the cap");
    if (run.retraces > host::kRunMaxRetraces) fuzz::fail("a run that lasts longer than the cap");
    if (run.setup.sensitivity < 1 || run.setup.sensitivity > 4) fuzz::fail("a sensitivity out of range");
    for (const auto& line : run.script.lines)
        if (line.command == host::Command::kScreenshot || line.command == host::Command::kText ||
            line.command == host::Command::kAttrs)
            fuzz::fail("a run that writes files");
    // What the writer makes of its claims reads back the same.
    host::RunFile again;
    const std::string rewritten = host::run_setup_lines(run.setup) + host::run_records_line(run.setup.records) +
                                  host::run_claim_lines(run.claims);
    if (!host::run_parse(rewritten, "fuzz.run", again, error)) fuzz::fail("its own header does not read back");
    if (again.claims.attempts.size() != run.claims.attempts.size() || again.claims.record != run.claims.record)
        fuzz::fail("its claims do not read back the same");
    return 0;
}
