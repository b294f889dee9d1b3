// The web build in a real browser: the system's Chromium, headless,
// driven through puppeteer-core. Plays a phone's session by touch and
// checks what a player would see.
//
// usage: node browser_test.mjs URL OUT_DIR DESKTOP_BINARY SCRIPT SEED
//   URL             the served page
//   OUT_DIR         screenshots and the frame times go here
//   DESKTOP_BINARY  the desktop build, for the determinism check
//   SCRIPT, SEED    a runner script played by both builds
// Environment: FRAYMARK_CHROMIUM (else chromium on PATH).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, outDir, desktop, scriptPath, seedText] = process.argv.slice(2);
if (!seedText) {
  console.error('usage: node browser_test.mjs URL OUT_DIR DESKTOP_BINARY SCRIPT SEED');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}
function check(ok, message) { if (!ok) fail(message); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function findChromium() {
  if (process.env.FRAYMARK_CHROMIUM) return process.env.FRAYMARK_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch { /* next */ }
    }
  }
  fail('no chromium on PATH (set FRAYMARK_CHROMIUM)');
}

const args = ['--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--autoplay-policy=user-gesture-required'];
// Chromium refuses to start as root with its sandbox on.
if (process.getuid?.() === 0) args.push('--no-sandbox');

const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
  userDataDir: fs.mkdtempSync(path.join(outDir, 'profile-')) });
const problems = [];
try {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console error: ' + m.text()); });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url()));
  // A French phone: the game asks for consent once and stores the answer.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'language', { get: () => 'fr-FR' });
  });
  // A 2400x1080 phone (CSS 1600x720 at 1.5 device pixels per CSS pixel).
  await page.setViewport({ width: 1600, height: 720, deviceScaleFactor: 1.5, isMobile: true,
    hasTouch: true, isLandscape: true });
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], i) => ({ x, y, id: i + 1, radiusX: 4, radiusY: 4, force: 1 })),
  });
  const tap = async (x, y) => {
    await touch('touchStart', [[x, y]]);
    await sleep(60);
    await touch('touchEnd', []);
  };
  const locate = (name) => page.evaluate((n) => window.fraymark.locate(n), name);
  const waitShown = async (name, what, ms = 10000) => {
    const end = Date.now() + ms;
    for (;;) {
      const at = await locate(name);
      if (at) return at;
      if (Date.now() > end) fail(what + ': "' + name + '" never showed');
      await sleep(100);
    }
  };
  const tapObject = async (name, what) => {
    const at = await waitShown(name, what);
    await tap(at.x, at.y);
    return at;
  };
  const scene = () => page.evaluate(() => { const f = window.fraymark.frames().scene; return f[f.length - 1]; });
  const shot = (name) => page.screenshot({ path: path.join(outDir, name) });

  const started = Date.now();
  // Seeded, so the duel's arena and weapons are the same every run.
  await page.goto(new URL('?seed=2', url).href, { waitUntil: 'load' });
  await page.waitForFunction(() => window.fraymark && window.fraymark.ready(), { timeout: 20000 });
  const firstFrame = await page.evaluate(() => window.fraymark.frames().firstFrameAt);
  console.log(`first frame ${firstFrame.toFixed(0)} ms after the page was opened (${Date.now() - started} ms here)`);
  // How soon it comes is measured, not asserted: a loaded machine is slower.
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(canvas[0] === 2400 && canvas[1] === 1080, `the canvas is ${canvas} pixels, not 2400x1080`);
  // (Headless Chromium lets sound start without a gesture, so only the
  // state after the first touch is checked.)

  // Consent, once: the answer is stored in the browser.
  await tapObject('AcceptGDPR', 'the consent panel');
  await page.waitForFunction(() => window.fraymark.storageIdle(), { timeout: 5000 });
  await sleep(300);
  await page.waitForFunction(() => window.fraymark.storageIdle(), { timeout: 5000 });
  const storedPrefs = () => page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve('');
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/prefs.txt');
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : '');
      get.onerror = () => resolve('');
    };
  }));
  check((await storedPrefs()).split('\n').includes('i Eu=1'), 'the consent answer is not in the browser storage');
  check(await page.evaluate(() => window.fraymark.audioState()) === 'running', 'the first touch did not start the sound');

  // The title screen, then a two-player duel through the menu's buttons.
  await waitShown('Player2', 'the title screen');
  await sleep(500);
  await shot('web-title-2400x1080.png');
  await tapObject('Player2', 'the two-player button');
  await tapObject('Go', 'the customisation screen');
  for (let i = 0; i < 50 && (await scene()) !== 1; i++) await sleep(100);
  check((await scene()) === 1, 'the duel did not start');
  await sleep(1500);  // the fighters land and stand
  const before = { blue: await waitShown('Corps', 'the blue fighter'), red: await waitShown('Corps d', 'the red fighter') };
  await shot('web-duel-start-2400x1080.png');

  // Two thumbs at once: the left one pushes blue right, the right one red left.
  const left = [400, 520], right = [1200, 520];
  await touch('touchStart', [left, right]);
  for (let i = 1; i <= 10; i++) {
    await touch('touchMove', [[left[0] + 12 * i, left[1]], [right[0] - 12 * i, right[1]]]);
    await sleep(30);
  }
  for (let i = 0; i < 12; i++) {
    await touch('touchMove', [[left[0] + 120, left[1] + (i % 2)], [right[0] - 120, right[1] + (i % 2)]]);
    await sleep(100);
  }
  await shot('web-duel-2400x1080.png');
  await touch('touchEnd', []);
  const after = { blue: await locate('Corps'), red: await locate('Corps d') };
  check(after.blue && after.red, 'a fighter is gone after the drag');
  console.log(`blue moved ${(after.blue.wx - before.blue.wx).toFixed(2)} m, red ${(after.red.wx - before.red.wx).toFixed(2)} m`);
  check(after.blue.wx - before.blue.wx > 0.5, 'the left thumb did not move blue right');
  check(before.red.wx - after.red.wx > 0.5, 'the right thumb did not move red left');

  // A 1600x720 phone: the canvas follows the new size.
  await page.setViewport({ width: 1600, height: 720, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true });
  await sleep(600);
  const resized = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(resized[0] === 1600 && resized[1] === 720, `after the resize the canvas is ${resized}, not 1600x720`);
  await shot('web-duel-1600x720.png');

  // Frame times while the duel runs, measured by the page.
  await sleep(3000);
  const frames = await page.evaluate(() => window.fraymark.frames());
  const duel = frames.work.map((w, i) => [w, frames.interval[i]]).filter((_, i) => frames.scene[i] === 1).slice(-180);
  const sorted = (xs) => xs.slice().sort((a, b) => a - b);
  const pct = (xs, p) => sorted(xs)[Math.min(xs.length - 1, Math.floor(p * xs.length))];
  const work = duel.map((d) => d[0]), interval = duel.map((d) => d[1]);
  const timing = { frames: duel.length, workMedianMs: pct(work, 0.5), workP95Ms: pct(work, 0.95),
    intervalMedianMs: pct(interval, 0.5), intervalP95Ms: pct(interval, 0.95) };
  fs.writeFileSync(path.join(outDir, 'frame-times.json'), JSON.stringify(timing, null, 2) + '\n');
  console.log('frame times in the duel: ' + JSON.stringify(timing));

  // The same seeded script gives the same run in the page as on the desktop.
  const script = fs.readFileSync(scriptPath, 'utf8');
  const seed = Number(seedText);
  // In a page of its own: one game per page, as on a phone.
  const runner = await browser.newPage();
  runner.on('console', (m) => { if (m.type() === 'error') problems.push('runner page console error: ' + m.text()); });
  runner.on('pageerror', (e) => problems.push('runner page error: ' + e.message));
  await runner.goto(new URL('?runner', url).href, { waitUntil: 'load' });
  await runner.waitForFunction(() => window.fraymark && window.fraymark.started(), { timeout: 20000 });
  const inPage = await runner.evaluate((s, n) => window.fraymark.runScript(s, n), script, seed);
  await runner.close();
  const env = { ...process.env };
  for (const k of Object.keys(env)) if (k.startsWith('FRAYMARK_')) delete env[k];
  env.FRAYMARK_DATA_DIR = fs.mkdtempSync(path.join(outDir, 'data-'));
  env.ASAN_OPTIONS = 'detect_leaks=0';
  const play = (cmd, pre) => execFileSync(cmd, [...pre, '--headless', '--script', scriptPath, '--seed', String(seed)], { env, encoding: 'utf8' });
  // The command-line build of the same wasm code, under node.
  const onNode = play(process.execPath, [path.join(outDir, '..', 'fraymark.js')]);
  const onDesktop = play(desktop, []);
  check(inPage.status === 0, 'the script failed in the page: ' + inPage.err);
  check(/Corps d\.transform\.position = /.test(onNode), 'the script printed no positions');
  fs.writeFileSync(path.join(outDir, 'script-page.txt'), inPage.out);
  fs.writeFileSync(path.join(outDir, 'script-node.txt'), onNode);
  fs.writeFileSync(path.join(outDir, 'script-desktop.txt'), onDesktop);
  check(inPage.out === onNode, 'the page and the command-line build played the seeded script differently (see script-*.txt)');
  console.log(`the seeded script: the same ${onNode.split('\n').length - 1} lines in the page and under node`);
  // The native desktop build computes with the same maths functions, so
  // it prints the same lines to the last digit.
  if (onDesktop !== onNode) {
    const a = onNode.split('\n'), b = onDesktop.split('\n');
    const first = a.findIndex((line, i) => line !== b[i]);
    fail(`the desktop build played the seeded script differently from line ${first + 1}: "${b[first]}" (web: "${a[first]}"; see script-*.txt)`);
  }
  console.log('the desktop build printed the same lines');

  // After a reload the answer is still there: no consent panel.
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.fraymark && window.fraymark.ready(), { timeout: 20000 });
  await waitShown('Player2', 'the title screen after the reload');
  await sleep(500);
  check((await locate('Gdp')) === null, 'the consent panel came back after a reload');
  check((await storedPrefs()).split('\n').includes('i Eu=1'), 'the stored answer is gone after a reload');

  // A one-player duel against the computer, by touch, on a seeded page
  // (the same arena and weapons every run): the player steers with the
  // right thumb (the default hand), walking blue left, away from the
  // computer and the middle of the arena.
  await page.goto(new URL('?seed=5', url).href, { waitUntil: 'load' });
  await page.waitForFunction(() => window.fraymark && window.fraymark.ready(), { timeout: 20000 });
  await tapObject('Player1', 'the one-player button');
  await tapObject('Go', 'the one-player customisation screen');
  for (let i = 0; i < 50 && (await scene()) !== 1; i++) await sleep(100);
  check((await scene()) === 1, 'the one-player duel did not start');
  await sleep(1500);
  const alone = await waitShown('Corps', 'the blue fighter of the one-player duel');
  check(await locate('Corps d'), 'the one-player duel has no red fighter');
  await shot('web-duel-1p-start-1600x720.png');
  const thumb = [1200, 500];
  await touch('touchStart', [thumb]);
  for (let i = 1; i <= 10; i++) {
    await touch('touchMove', [[thumb[0] - 12 * i, thumb[1]]]);
    await sleep(30);
  }
  for (let i = 0; i < 12; i++) {
    await touch('touchMove', [[thumb[0] - 120, thumb[1] + (i % 2)]]);
    await sleep(100);
  }
  await shot('web-duel-1p-1600x720.png');
  await touch('touchEnd', []);
  const moved = await locate('Corps');
  check(moved, 'the blue fighter is gone after the drag');
  console.log(`one player: blue moved ${(moved.wx - alone.wx).toFixed(2)} m`);
  check(alone.wx - moved.wx > 0.5, 'the thumb did not move blue left in the one-player duel');

  check(problems.length === 0, 'the page reported:\n  ' + problems.join('\n  '));
  console.log('PASS: the browser test');
} catch (e) {
  if (!process.exitCode) {
    console.error('FAIL: ' + (e && e.stack ? e.stack : e));
    process.exitCode = 1;
  }
  if (problems.length) console.error('the page reported:\n  ' + problems.join('\n  '));
} finally {
  await browser.close();
}
