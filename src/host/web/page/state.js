// What the page's modules share: the game's running state, the page's elements, the address's flags.

export const W = 640;   // the screen, in game pixels
export const H = 400;

export const $ = (id) => document.getElementById(id);
export const params = new URLSearchParams(location.search);
// ?usage: the program's usage screen instead of a game.
export const usageOnly = params.has('usage');

// The name a file of the site is served under (scripts/web_site.js gives
// them content-hashed names and lists them in index.html).
const siteFiles = (() => {
  try {
    return JSON.parse(document.getElementById('site-files').textContent);
  } catch (e) {
    return {};
  }
})();
export const siteFile = (name) => siteFiles[name] || name;

// The game as the page sees it (tests and benchmarks read it too).
export const state = {
  running: false,
  replay: null,         // {claimed, replayed} while a run is replayed
  ended: null,          // {status, message} once the program returned
  retraces: 0,
  presents: 0,
  lastPresentAt: 0,     // performance.now() of the last new picture
  recordSyncs: 0,       // saves of the records that reached the storage
  recordRefreshes: 0,   // copies of the stored records brought in for a save or a look
  consoleText: '',
  scale: 1,
  shownWidth: W,        // the canvas as shown, in CSS pixels
  shownHeight: H,
  pointerLocked: false,
  touch: false,
  sound: { open: false, ring: false, consumed: 0, starved: 0, pushed: 0, depths: [] },
};

// The page's one line about what went wrong or what to do.
export function status(text) {
  $('status').textContent = text;
}

// Who else wants to hear of a retrace or a new picture (the tests' hooks);
// nobody in a player's page.
export const observers = {
  retrace: null,   // (n, presented, first, end)
  saved: null,     // () the program saved its records (or the record run beside them)
  ended: null,     // () the program returned; true: the page goes on without the closing lines
  recordRun: null, // (text) a record set on this page kept its run (the hall of fame offers it)
};
