// The web host's calls to its page (page_calls.h), linked into the program:
// each forwards to the page object the page gave as Module.page (the
// page's calls.js), with the program's memory where it needs it. It
// implements:
// - pausing the program (page_sleep, by Asyncify);
// - the picture (page_present) and each retrace (page_retrace);
// - each retrace's input, by field name (page_input_take);
// - the sound out and its recording for tests (page_sound_*);
// - the program's end (page_ended).
mergeInto(LibraryManager.library, {
  page_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleep(ms, wakeUp);
    });
  },

  page_present: function (rgba, first, end) {
    Module.page.present(HEAPU8.subarray(rgba + first * 640 * 4, rgba + end * 640 * 4), first, end);
  },

  page_input_take: function (input, mouseX) {
    // PageInput's fields by name, in its order (a page test holds this
    // list to page_calls.h), then the keys.
    var names = ['dx', 'dy', 'buttons', 'pressed', 'shift', 'shift_pressed', 'quit',
                 'touch_counts', 'screen_width', 'screen_height'];
    var v = Module.page.inputTake(mouseX);
    var at = input >> 2;
    for (var i = 0; i < names.length; ++i) HEAP32[at + i] = v[names[i]] | 0;
    var count = Math.min(v.keys.length, 16);
    HEAP32[at + names.length] = count;
    for (var k = 0; k < count; ++k) HEAP32[at + names.length + 1 + k] = v.keys[k];
  },

  page_sound_open: function () {
    return Module.page.soundOpen() ? 1 : 0;
  },

  page_sound_push: function (samples, count) {
    // A view of the program's memory, good only during the call.
    Module.page.soundPush(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  },

  page_sound_state: function (state) {
    var s = Module.page.soundState();
    var at = state >> 3;
    HEAPF64[at] = s.consumed;
    HEAPF64[at + 1] = s.starved;
    HEAPF64[at + 2] = s.running ? 1 : 0;
  },

  page_sound_capture_wanted: function () {
    return Module.page.captureWanted() | 0;
  },

  page_sound_capture: function (samples, count) {
    Module.page.capture(HEAPF32.slice(samples >> 2, (samples >> 2) + count));
  },

  page_retrace: function (retrace, presented) {
    Module.page.retrace(retrace, presented !== 0);
  },

  page_ended: function (status, message) {
    Module.page.ended(status, UTF8ToString(message));
  },
});
