// The page side of the web backend, run inside the game's module before
// it starts: the storage folder, sound on the first touch, the page's
// own frame-time measurement and what the tests ask of the page.
(function () {
  'use strict';

  var status = document.getElementById('fm-status');
  function showError(text) {
    var box = document.getElementById('fm-error');
    var line = document.getElementById('fm-error-text');
    if (line) line.textContent = text;
    if (box) box.classList.remove('fm-hidden');
    if (status) status.textContent = '';
  }

  Module['fraymarkHost'] = window.fraymarkHost;
  Module['print'] = function (text) { console.log(text); };
  Module['printErr'] = function (text) { console.warn(text); };
  Module['onAbort'] = function (what) { showError('游戏停止运行：' + what); };
  Module['setStatus'] = function (text) { if (status && text) status.textContent = text; };

  // /data holds the preferences file. It is read from the browser's
  // storage (IndexedDB) before the game starts, and written back after
  // every save of the game's: each copy is one IndexedDB transaction, so
  // what is stored is always a whole file, the old one or the new one.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      console.warn('fraymark: no browser storage here; preferences last until the page closes');
      return;
    }
    addRunDependency('fraymark-storage');
    FS.syncfs(true, function (err) {
      if (err) console.warn('fraymark: the browser storage could not be read; preferences start fresh');
      removeRunDependency('fraymark-storage');
    });
  });

  var storage = { running: false, again: false, writes: 0, failures: 0 };
  function persist() {
    storage.running = true;
    storage.again = false;
    FS.syncfs(false, function (err) {
      storage.running = false;
      if (err) {
        storage.failures++;
        console.warn('fraymark: preferences not saved to the browser storage (' + err + ')');
      } else {
        storage.writes++;
      }
      if (storage.again) persist();
    });
  }
  Module['fraymarkStorage'] = {
    // One copy at a time; a save during a copy is copied right after it.
    persist: function () { if (storage.running) storage.again = true; else persist(); },
    idle: function () { return !storage.running && !storage.again; },
    writes: function () { return storage.writes; }
  };

  // Browsers start sound only from a user's gesture: the first touch,
  // click or key resumes the audio context SDL opened.
  function resumeAudio() {
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (ctx && ctx.state === 'suspended' && ctx.resume) ctx.resume();
    if (!ctx || ctx.state === 'running') {
      ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
        window.removeEventListener(type, resumeAudio, true);
      });
    }
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  // Touches are the game's alone: no scrolling, zooming, or the mouse
  // events a browser makes up after a tap (the game would see each tap
  // twice).
  var canvas = Module['canvas'];
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    canvas.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });

  // Frame times, measured by the page: the game's work per frame and the
  // time between frames, in milliseconds, for the last frames.
  var kept = 3600;
  var frames = { work: [], interval: [], scene: [], count: 0, firstFrameAt: 0 };
  var started = false;
  Module['fraymarkPage'] = {
    started: function () {
      started = true;
      if (status) status.textContent = '';
    },
    frameDone: function (workMs, intervalMs, scene) {
      if (frames.count === 0) {
        frames.firstFrameAt = performance.now();
        window.dispatchEvent(new Event('fraymark-first-frame'));
      }
      frames.count++;
      frames.work.push(workMs);
      frames.interval.push(intervalMs);
      frames.scene.push(scene);
      if (frames.work.length > kept) {
        frames.work.shift();
        frames.interval.shift();
        frames.scene.shift();
      }
    }
  };

  function text(ptr) { return UTF8ToString(ptr); }
  // What scripts in the page (the tests, a curious player's console) can
  // ask: nothing here changes the game.
  window.fraymark = {
    ready: function () { return frames.count > 0; },
    started: function () { return started; },
    frames: function () {
      return { count: frames.count, firstFrameAt: frames.firstFrameAt, work: frames.work.slice(),
               interval: frames.interval.slice(), scene: frames.scene.slice() };
    },
    locate: function (name) { return JSON.parse(Module.ccall('fm_page_locate', 'string', ['string'], [String(name)])); },
    dump: function () { return JSON.parse(text(Module._fm_page_dump())); },
    runScript: function (script, seed) {
      var status = Module.ccall('fm_page_run_script', 'number', ['string', 'number'], [String(script), seed]);
      return { status: status, out: text(Module._fm_page_script_output(0)), err: text(Module._fm_page_script_output(1)) };
    },
    storageIdle: function () { return Module.fraymarkStorage.idle(); },
    audioState: function () {
      var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
      return ctx ? ctx.state : 'none';
    }
  };
})();
