// The program these tests run under both hosts in place of the game: it
// shows a box at the mouse position, sounds the beeper while the left
// button is held, and logs what it saw at every frame, so two runs can be
// compared line by line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/graphics.h"
#include "display/keyboard.h"
#include "display/mouse.h"
#include "display/system.h"
#include "machine/beeper.h"
#include "machine/video.h"

namespace {

void draw(const MouseState& m) {
    auto& pixels = machine::video().pixels;
    // A fixed pattern (for comparing pictures) and the box at the mouse.
    for (int y = 0; y < machine::kScreenHeight; ++y)
        for (int x = 0; x < machine::kScreenWidth; ++x) pixels[y][x] = ((x / 40 + y / 40) % 2) ? 1 : 0;
    for (int y = m.y - 8; y <= m.y + 8; ++y)
        for (int x = m.x - 8; x <= m.x + 8; ++x)
            if (x >= 0 && x < machine::kScreenWidth && y >= 0 && y < machine::kScreenHeight)
                pixels[y][x] = static_cast<std::uint8_t>(2 + m.buttons);
}

}  // namespace

// argv[1]: the log to write; argv[2]: frames to run at most.
int quindel_main(int argc, char** argv) {
    if (argc < 2) return 3;
    std::FILE* log = std::fopen(argv[1], "w");
    if (!log) return 3;
    const long limit = argc > 2 ? std::atol(argv[2]) : 3000;

    graphics_start();
    function_keys_capture();
    ctrl_c_ignore();
    mouse_start(0, 4);
    mouse_set_ratio(8, 8);
    mouse_set_position(320, 200);
    bool sounding = false;
    for (long frame = 0; frame < limit; ++frame) {
        frame_wait();
        const MouseState m = mouse_state_copy();
        std::string keys;
        bool esc = false;
        while (key_pressed()) {
            const int k = key_read();
            keys += " " + std::to_string(k);
            esc = esc || k == 27;
        }
        std::fprintf(log, "%u %d %d %u %u%s\n", static_cast<unsigned>(kit.frame_counter), m.x, m.y,
                     static_cast<unsigned>(m.buttons), key_state_read(14) & 1u, keys.c_str());
        std::fflush(log);
        draw(m);
        const bool left = m.buttons & 1;
        if (left && !sounding) {
            machine::beeper_port_init(2000);  // 1228.8 Hz
            machine::beeper_port_gate(true);
        }
        if (!left && sounding) machine::beeper_port_gate(false);
        sounding = left;
        if (esc) break;
    }
    machine::beeper_port_gate(false);
    mouse_end();
    ctrl_c_restore();
    function_keys_release();
    graphics_end();
    std::fclose(log);
    return 0;
}
