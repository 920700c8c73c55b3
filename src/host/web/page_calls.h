// The web host's calls to its page (page_calls.js forwards them to the
// page's calls.js, src/host/web/page/). Private to host/web. They are:
// the program's pauses, the picture and each retrace, each retrace's input
// (PageInput, filled by field name), the sound out, the program's end.
#pragma once

#include <cstdint>

// What the page gathered since the last retrace, as page_input_take fills it.
struct PageInput {
    std::int32_t dx;  // pointer motion in whole CSS pixels
    std::int32_t dy;
    std::int32_t buttons;        // held now: bit 0 left, bit 1 right (mouse or touch)
    std::int32_t pressed;        // went down since the last retrace
    std::int32_t shift;          // SHIFT held now
    std::int32_t shift_pressed;  // SHIFT went down since the last retrace
    std::int32_t quit;           // the player asked the game to end
    std::int32_t touch_counts;   // mouse counts from the zone strip (page/touch_strip.js)
    std::int32_t screen_width;   // the canvas as shown, in CSS pixels
    std::int32_t screen_height;
    std::int32_t key_count;
    std::int32_t keys[16];  // game key codes typed since the last retrace
};

// The sound worklet's counts, as its last report gave them.
struct PageSound {
    double consumed;  // samples played
    double starved;   // samples it lacked and held the last level for
    double running;   // 1 once the audio context plays
};

extern "C" {
// Yields to the browser until `ms` milliseconds have passed (Asyncify).
void page_sleep(double ms);
// Shows rows [first, end) of 640x400 pixels of RGBA (the others stand);
// once a retrace at most.
void page_present(const std::uint8_t* rgba, int first, int end);
// `mouse_x`: where the mouse stands now, which the zone strip moves from.
void page_input_take(PageInput* input, int mouse_x);
// 1 when the page has sound (an audio context at the machine's rate).
int page_sound_open();
void page_sound_push(const float* samples, int count);
void page_sound_state(PageSound* state);
// The renderer's own samples, for a page that records them (0: none wanted).
int page_sound_capture_wanted();
void page_sound_capture(const float* samples, int count);
// The retrace just delivered, at `presented` (1: a new picture was shown).
void page_retrace(double retrace, int presented);
// The program ended with `status`; `message` is empty or the reason.
void page_ended(int status, const char* message);
}
