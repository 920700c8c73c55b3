// The headless script parser on any text: it parses or names the script and
// the line of its fault, and never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "host/common/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    const std::string path = "fuzz/input.script";
    host::Script script;
    std::string error;
    const bool ok = host::script_parse(source, path, script, error);
    if (!ok) {
        if (error.rfind(path + ":", 0) != 0) fuzz::fail("a fault message without the script's name");
        if (error.find('\n') != std::string::npos) fuzz::fail("a fault message of more than one line");
        return 0;
    }
    if (script.folder != "fuzz") fuzz::fail("the script's folder is wrong");
    int previous = 0;
    for (const auto& line : script.lines) {
        if (line.line <= previous) fuzz::fail("line numbers out of order");
        previous = line.line;
        if (line.command == host::Command::kWait && line.number < 0) fuzz::fail("a negative wait");
    }
    return 0;
}
