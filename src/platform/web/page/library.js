// Page functions linked into the game. SDL's sound code calls
// autoResumeAudioContext and dynCall from its inline JavaScript, which
// emscripten cannot see: fm_page_keep depends on them, and the page
// calls it once at start.
mergeInto(LibraryManager.library, {
  fm_page_keep__deps: ['$autoResumeAudioContext', '$dynCall'],
  fm_page_keep: function () {}
});
