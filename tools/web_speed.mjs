// How fast the browser build starts on a mid-range phone, measured two ways on a
// site folder served as tools/serve-web.sh serves it (or, with --plain, served
// as it is with no compression, the way the build tree used to be):
//
// - Lighthouse (tests/web's lock file pins 12.2.3) with its mobile defaults:
//   performance score, total blocking time, time to interactive, the longest
//   main-thread task and the text-compression audit;
// - the page driven in Chromium over CDP with slow 4G (562.5 ms latency,
//   180 kB/s down) and a 4x slower CPU: the first frame, the menu's first frame
//   drawn whole (nothing in it left out for being still on its way), a repeat
//   visit's first frame (from the service worker), and the longest main-thread
//   task from the first frame to two seconds into the menu; and beside them, in
//   turns with them, the floor page's first frame (tests/web/bench/floor.html).
//
//   node tools/web_speed.mjs [--plain] [--runs N] [SITE_DIR]   (default build-web/site)
//   bash tools/web_speed.sh ...                                 (the same)
//
// Times are medians over the runs (3 by default), each in a fresh profile.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {readFileSync, statSync} from 'node:fs';
import {serveSite} from './serve-web.mjs';
import {serveFolders} from '../tests/web/local_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const modules = path.join(root, 'tests/web/node_modules');
const load = (p) => import(pathToFileURL(path.join(modules, p)).href);
const {chromium} = await load('playwright-core/index.mjs');
const lighthouse = (await load('lighthouse/core/index.js')).default;

const args = process.argv.slice(2);
const plain = args.includes('--plain');
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Number(args[runsAt + 1]) : 3;
const dir = path.resolve(args.filter((a, i) => !a.startsWith('--') && args[i - 1] !== '--runs')[0] ||
  path.join(root, 'build-web/site'));
if (!existsSync(path.join(dir, 'index.html'))) throw new Error(`${dir} holds no site: run tools/web.sh`);

const chromePath = process.env.CHROMIUM || '/usr/bin/chromium';
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--mute-audio'];

// The folder as it is: every file whole, no compression, no cache headers.
function servePlain(folder) {
  const server = http.createServer((req, res) => {
    let p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (p.endsWith('/')) p += 'index.html';
    const file = path.join(folder, p);
    if (!file.startsWith(folder) || !existsSync(file) || !statSync(file).isFile()) { res.writeHead(404); res.end(); return; }
    const type = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
      '.webmanifest': 'application/manifest+json'}[path.extname(file)] || 'application/octet-stream';
    res.writeHead(200, {'Content-Type': type});
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

function freePort() {
  return new Promise((resolve) => {
    const s = http.createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}

// Chromium with its DevTools port open, for Lighthouse to drive.
async function launchChromium(profile) {
  const port = await freePort();
  // (As root, Chromium runs only without its sandbox, as playwright starts it too.)
  const sandbox = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const proc = spawn(chromePath, [...flags, ...sandbox, `--remote-debugging-port=${port}`, `--user-data-dir=${profile}`, 'about:blank'],
    {stdio: ['ignore', 'ignore', 'pipe']});
  await new Promise((resolve, reject) => {
    let err = '';
    proc.stderr.on('data', (d) => { err += d; if (/DevTools listening/.test(err)) resolve(); });
    proc.on('exit', () => reject(new Error('chromium ended: ' + err)));
  });
  return {port, kill: () => new Promise((r) => { proc.on('exit', r); proc.kill(); })};
}

async function runLighthouse(url) {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'oi-lh-'));
  const chrome = await launchChromium(profile);
  try {
    const r = await lighthouse(url, {port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: ['performance']});
    const a = r.lhr.audits;
    const tasks = (a['long-tasks'] && a['long-tasks'].details && a['long-tasks'].details.items) || [];
    return {
      score: r.lhr.categories.performance.score,
      tbt: a['total-blocking-time'].numericValue,
      tti: a.interactive.numericValue,
      longest: tasks.reduce((m, t) => Math.max(m, t.duration || 0), 0),
      work: a['mainthread-work-breakdown'].numericValue,
      compression: a['uses-text-compression'].score,
      wasted: (a['uses-text-compression'].details && a['uses-text-compression'].details.overallSavingsBytes) || 0,
    };
  } finally {
    await chrome.kill();
    rmSync(profile, {recursive: true, force: true});
  }
}

// A fresh phone's context and a page in it, on slow 4G with a 4x slower CPU.
async function throttledPage(browser) {
  const context = await browser.newContext({viewport: {width: 412, height: 915}, deviceScaleFactor: 2.625,
    isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 562.5,
    downloadThroughput: 180 * 1000, uploadThroughput: 84 * 1000});
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  return {context, page};
}

// The floor under the same conditions: the page of the frame benchmark's floor
// (tests/web/bench/floor.html, a canvas drawing what ../shared/bench/floor.cpp
// draws, with no game), ms from the navigation's start to its first frame drawn,
// on a first visit and on a reload.
async function floorStart(browser, base) {
  const {context, page} = await throttledPage(browser);
  try {
    await context.addInitScript(() => {
      const raf = window.requestAnimationFrame.bind(window);
      let first = true;
      window.requestAnimationFrame = (cb) => raf((t) => {
        cb(t);
        if (first) performance.mark('floor-first-frame');
        first = false;
      });
    });
    const drawn = async () => {
      await page.goto(`${base}/bench/floor.html`, {waitUntil: 'commit'});
      await page.waitForFunction(() => performance.getEntriesByName('floor-first-frame').length > 0, null,
        {timeout: 60000, polling: 50});
      return page.evaluate(() => performance.getEntriesByName('floor-first-frame')[0].startTime);
    };
    const first = await drawn();
    return {first, repeat: await drawn()};
  } finally {
    await context.close();
  }
}

// One throttled start in a fresh profile, then a repeat visit: ms from the
// navigation's start to the first frame, and to the menu's first frame.
async function throttledStart(browser, url) {
  const {context, page} = await throttledPage(browser);
  try {
    const marks = async (name, timeout = 120000) => {
      await page.waitForFunction((n) => performance.getEntriesByName(n).length > 0, name, {timeout, polling: 50});
      return page.evaluate((n) => performance.getEntriesByName(n)[0].startTime, name);
    };
    // The frame after the page hides its loading screen (the first frame of
    // builds that mark no scenes; see firstDrawn).
    await context.addInitScript(() => {
      // Main-thread tasks over 50 ms, for the longest after the first frame.
      window.__longTasks = [];
      try {
        new PerformanceObserver((l) => l.getEntries().forEach((e) => __longTasks.push([e.startTime, e.duration])))
          .observe({type: 'longtask', buffered: true});
      } catch (e) {}
      new MutationObserver((_, obs) => {
        const l = document.getElementById('loading');
        if (l && l.style.display === 'none') {
          obs.disconnect();
          requestAnimationFrame(() => performance.mark('oi-first-frame'));
        }
      }).observe(document, {subtree: true, attributes: true, attributeFilter: ['style']});
    });
    // The first frame drawn: the first scene's mark, which the game puts on the
    // timeline as the frame that shows it is drawn; in a build that marks no
    // scenes, the frame after the loading screen goes.
    const firstDrawn = async () => {
      await marks('oi-first-frame');
      return page.evaluate(() => {
        const shown = performance.getEntriesByType('mark').find((m) => m.name.startsWith('oi-scene:'));
        return shown ? shown.startTime : performance.getEntriesByName('oi-first-frame')[0].startTime;
      });
    };
    await page.goto(url, {waitUntil: 'commit'});
    const first = await firstDrawn();
    // (A build that marks no scenes has no menu time.)
    const marked = await marks('oi-scene:Splash', 5000).then(() => true, () => false);
    // The menu drawn whole; builds that mark no such frame, at its first frame.
    const shown = marked ? await marks('oi-scene:Main_Menu') : NaN;
    const wholes = await page.evaluate(() => performance.getEntriesByType('mark')
      .some((m) => m.name.startsWith('oi-scene-whole:')));
    const menu = wholes ? await marks('oi-scene-whole:Main_Menu') : shown;
    // Two seconds on the menu, then the longest task begun since the first frame.
    await page.waitForTimeout(2000);
    const longest = await page.evaluate((t) => __longTasks.filter((e) => e[0] >= t)
      .reduce((m, e) => Math.max(m, e[1]), 0), first);
    let repeat = NaN;
    const sw = await page.evaluate(() => navigator.serviceWorker ? navigator.serviceWorker.ready.then(() => true) : false)
      .catch(() => false);
    if (sw && !plain) {
      await page.waitForFunction(() => navigator.serviceWorker.controller, null, {timeout: 60000});
      await page.goto(url, {waitUntil: 'commit'});
      repeat = await firstDrawn();
    }
    return {first, menu, repeat, longest};
  } finally {
    await context.close();
  }
}

const server = plain ? await servePlain(dir) : await serveSite(dir, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const floorDir = path.join(root, '../shared/bench');
const floorServer = await serveFolders([['/bench/', path.join(root, 'tests/web/bench')], ['/floor/', floorDir]]);
const floorBase = `http://127.0.0.1:${floorServer.address().port}`;
try {
  const lh = [];
  for (let i = 0; i < runs; i++) lh.push(await runLighthouse(url));
  const browser = await chromium.launch({executablePath: chromePath, args: flags});
  const starts = [], floors = [];
  try {
    // The game's starts and the floor's in turns, so both see the machine alike.
    for (let i = 0; i < runs; i++) {
      starts.push(await throttledStart(browser, url));
      if (existsSync(path.join(floorDir, 'star.svg'))) floors.push(await floorStart(browser, floorBase));
    }
  } finally {
    await browser.close();
  }
  const m = (f) => median(lh.map(f));
  const s = (f) => median(starts.map(f));
  console.log(`site ${dir}${plain ? ' (served plain)' : ''}, ${runs} runs, medians:`);
  console.log(`lighthouse mobile: performance ${m((r) => r.score).toFixed(2)}, TBT ${m((r) => r.tbt).toFixed(0)} ms, ` +
    `TTI ${(m((r) => r.tti) / 1000).toFixed(2)} s, longest task ${m((r) => r.longest).toFixed(0)} ms, ` +
    `main-thread work ${(m((r) => r.work) / 1000).toFixed(2)} s, text compression ${m((r) => r.compression) === 1 ? 'passed' : 'FAILED'}` +
    ` (${(m((r) => r.wasted) / 1024).toFixed(0)} KiB to save)`);
  console.log(`slow 4G + 4x CPU: first frame ${(s((r) => r.first) / 1000).toFixed(2)} s, menu ${(s((r) => r.menu) / 1000).toFixed(2)} s` +
    (plain ? '' : `, repeat visit's first frame ${(s((r) => r.repeat) / 1000).toFixed(2)} s`) +
    `, longest task after the first frame ${s((r) => r.longest).toFixed(0)} ms`);
  if (floors.length)
    console.log(`the floor page, the same way: first frame ${(median(floors.map((r) => r.first)) / 1000).toFixed(2)} s, ` +
      `reloaded ${(median(floors.map((r) => r.repeat)) / 1000).toFixed(2)} s`);
  else console.log(`no floor: ${floorDir} has no star.svg`);
} finally {
  server.close();
  floorServer.close();
}
