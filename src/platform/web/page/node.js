// The command-line build under node: the game reads the same environment
// variables as on the desktop (emscripten starts with an empty one).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var key in process.env) {
    if (/^(FRAYMARK_|XDG_|LC_)/.test(key) || key === 'HOME' || key === 'LANG') ENV[key] = process.env[key];
  }
});
