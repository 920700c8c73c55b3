#include "display/kit.h"

#include "display/kit_parts.h"
#include "display/system.h"

Kit kit;

namespace display {
KitParts kit_parts;
DrawCount draw_count;
}  // namespace display

void kit_reset() {
    // The break goes back to the machine's own before the kit forgets it.
    ctrl_c_restore();
    kit = Kit{};
    display::kit_parts = display::KitParts{};
}
