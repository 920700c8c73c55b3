// The web host's calls to its page (page_calls.h), linked into the program:
// each forwards to the page object the page gave as Module.page
// (page/quindel.js), with the program's memory where it needs it.
mergeInto(LibraryManager.library, {
  page_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleep(ms, wakeUp);
    });
  },

  page_present: function (rgba, first, end) {
    Module.page.present(HEAPU8.subarray(rgba + first * 640 * 4, rgba + end * 640 * 4), first, end);
  },

  page_input_take: function (input) {
    // The fields of PageInput in their order, then the keys.
    var v = Module.page.inputTake();
    var fields = [v.dx, v.dy, v.buttons, v.pressed, v.shift, v.shiftPressed, v.quit,
                  v.touchZone, v.screenWidth, v.screenHeight];
    var at = input >> 2;
    for (var i = 0; i < fields.length; ++i) HEAP32[at + i] = fields[i] | 0;
    var count = Math.min(v.keys.length, 16);
    HEAP32[at + fields.length] = count;
    for (var k = 0; k < count; ++k) HEAP32[at + fields.length + 1 + k] = v.keys[k];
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
