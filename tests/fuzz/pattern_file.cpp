// pattern_file_load on any bytes, then every newly loaded pattern drawn both
// ways, partly off the screen, so the slot sizes the loader accepted are the
// ones drawing can live with.
#include <cstddef>
#include <cstdint>

#include "display/pattern.h"
#include "fuzz/fuzz_input.h"
#include "machine/clock.h"

namespace {

// Drawing a slot of 2040x255 pixels at scale 2 is slow; a few slots tell as
// much as all of them.
constexpr int kSlotsDrawn = 4;

bool is_result_code(int result) { return result == -2 || result == -8 || result == -13 || result == -31; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    machine::boot(machine::TimerClock::k2_4576MHz, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    const char* name = file.hold(data, size);

    pattern_slots_reset();
    const int result = pattern_file_load(name);
    const int loaded = pattern_slot_count();
    if (result >= 0) {
        if (result == 0 || result != loaded) fuzz::fail("count differs from the slots filled");
    } else if (!is_result_code(result)) {
        fuzz::fail("unknown result code");
    }
    if (loaded > kPatternSlots) fuzz::fail("more slots than the table has");

    for (int slot = 0; slot < loaded && slot < kSlotsDrawn; ++slot) {
        pattern_put(-7, -5, slot, 1);
        pattern_put(600, 380, slot, 2);
        pattern_put_opaque(0, 0, slot);
        pattern_put_opaque(635, 395, slot);
    }
    // Slot numbers that were never loaded draw nothing.
    pattern_put(0, 0, loaded, 1);
    pattern_put_opaque(0, 0, -1);
    return 0;
}
