// The browser build timed where players are: headless Chromium on a phone-sized
// screen (360 x 640 CSS pixels at device pixel ratio 3, so a 1080 x 1920 canvas)
// with the CPU slowed four times through the DevTools protocol, beside a floor page
// (tests/web/bench/floor.html, what ../shared/bench/floor.cpp draws) in the same
// rounds. Figures, medians over the rounds:
//
//   - frames: the share of frame intervals within 17.5 ms (60 Hz holds), and the
//     main thread's time a frame from the frame callback until the browser has
//     drawn the page after it (the canvas's own drawing included);
//   - pixels written a frame on the page's canvas in screens (clears and fills
//     included, clipped to the canvas and the clip), and new bitmaps a frame;
//   - memory after levels 2-5, the menu and the map (tests/web/bench/memory.txt):
//     the bytes of the bitmaps the page keeps, the canvas's own, the JS heap and
//     the renderer process's resident memory.
//
// Cases: a steady level (level 2 before its winning tap), the victory parade (the
// three seconds after it) and the victory window (from four seconds after it), each
// at 4x slowdown; the parade again at full speed.
//
//   node tests/web/bench.mjs [--rounds N] [--floor-dir DIR] [--json FILE] [--web BUILD_DIR]
import {existsSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

import {chromiumPath, serveFolders} from './local_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
let web = path.join(root, 'build-web');
const kSlowdown = 4;
const kFrameBudgetMs = 17.5;
const kViewport = {width: 360, height: 640};
const kRatio = 3;
// Level 2's operator tile in CSS pixels on that screen; two taps win the level.
const kTile = {x: 86, y: 389};

function parseArgs(argv) {
  const out = {rounds: 3, floorDir: path.resolve(root, '../shared/bench'), json: ''};
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--rounds') out.rounds = Math.max(1, Number(argv[++i]) || 1);
    else if (argv[i] === '--floor-dir') out.floorDir = path.resolve(argv[++i]);
    else if (argv[i] === '--json') out.json = path.resolve(argv[++i]);
    else if (argv[i] === '--web') web = path.resolve(argv[++i]);
    else throw new Error('unknown argument ' + argv[i]);
  }
  return out;
}

// build-web/ at /, the bench pages and scripts at /bench/, the floor's files at /floor/.
function serve(floorDir) {
  return serveFolders([['/bench/', path.join(here, 'bench')], ['/floor/', floorDir], ['/', web]]);
}

// Runs in the page before its own scripts. Every animation frame callback is
// timed; with counting on, what the canvas #game is given to draw is measured too
// (the bounding box of each drawn rectangle after the transform, within the clip
// and the canvas, scaled by the rectangle's share of that box).
function instrument(counting) {
  const B = (window.__bench = {recording: false, frames: [], px: 0, made: 0});
  const createElement = Document.prototype.createElement;
  Document.prototype.createElement = function (tag, options) {
    if (String(tag).toLowerCase() === 'canvas') B.made++;
    return createElement.call(this, tag, options);
  };
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => {
    const f = waiting.shift();
    if (f) f.busy = performance.now() - f.start;
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    const made = B.made;
    B.px = 0;
    cb(t);
    if (!B.recording) return;
    const f = {t, start, work: performance.now() - start, px: B.px, made: B.made - made, busy: -1};
    B.frames.push(f);
    waiting.push(f);
    channel.port2.postMessage(0);
  });
  if (!counting) return;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, options) {
    const ctx = getContext.call(this, kind, options);
    if (this.id === 'game' && kind === '2d' && ctx && !ctx.__counted) count(ctx);
    return ctx;
  };
  function count(ctx) {
    ctx.__counted = true;
    const canvas = ctx.canvas;
    const stack = [];
    let clip = null, pending = null;
    const box = (x, y, w, h) => {
      const m = ctx.getTransform();
      const xs = [], ys = [];
      for (const [px, py] of [[x, y], [x + w, y], [x, y + h], [x + w, y + h]]) {
        xs.push(m.a * px + m.c * py + m.e);
        ys.push(m.b * px + m.d * py + m.f);
      }
      return {x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys),
        area: Math.abs(w * h * (m.a * m.d - m.b * m.c))};
    };
    const meet = (a, b) => ({x0: Math.max(a.x0, b.x0), y0: Math.max(a.y0, b.y0), x1: Math.min(a.x1, b.x1),
      y1: Math.min(a.y1, b.y1)});
    const add = (b) => {
      let c = meet(b, {x0: 0, y0: 0, x1: canvas.width, y1: canvas.height});
      if (clip) c = meet(c, clip);
      const inside = Math.max(0, c.x1 - c.x0) * Math.max(0, c.y1 - c.y0);
      const whole = (b.x1 - b.x0) * (b.y1 - b.y0);
      if (whole > 0) B.px += b.area * inside / whole;
    };
    const wrap = (name, f) => {
      const orig = ctx[name].bind(ctx);
      ctx[name] = function (...a) {
        f(...a);
        return orig(...a);
      };
    };
    wrap('save', () => stack.push(clip));
    wrap('restore', () => { if (stack.length) clip = stack.pop(); });
    wrap('beginPath', () => { pending = null; });
    wrap('rect', (x, y, w, h) => { pending = box(x, y, w, h); });
    wrap('clip', () => { if (pending) clip = clip ? meet(clip, pending) : pending; });
    wrap('fillRect', (x, y, w, h) => add(box(x, y, w, h)));
    wrap('clearRect', (x, y, w, h) => add(box(x, y, w, h)));
    wrap('putImageData', (img, x, y) => { B.px += img.width * img.height; });
    wrap('drawImage', (img, ...a) => {
      if (a.length === 2) add(box(a[0], a[1], img.width, img.height));
      else if (a.length === 4) add(box(a[0], a[1], a[2], a[3]));
      else if (a.length === 8) add(box(a[4], a[5], a[6], a[7]));
    });
    // Setting the canvas's size clears it and its state.
    for (const dim of ['width', 'height']) {
      const d = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, dim);
      Object.defineProperty(canvas, dim, {
        get() { return d.get.call(this); },
        set(v) { stack.length = 0; clip = null; d.set.call(this, v); },
      });
    }
  }
}

async function newPage(browser, counting) {
  const context = await browser.newContext({viewport: kViewport, deviceScaleFactor: kRatio, hasTouch: false});
  await context.addInitScript(instrument, counting);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  return {context, page, cdp, errors};
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function record(page, ms) {
  await page.evaluate(() => { window.__bench.frames = []; window.__bench.recording = true; });
  await sleep(ms);
  // One more frame so that the last recorded one has its busy time.
  return page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(() => {
      window.__bench.recording = false;
      resolve(window.__bench.frames.filter((f) => f.busy >= 0).map(({t, work, busy, px, made}) =>
        ({t, work, busy, px, made})));
    }, 20));
  }));
}

function summary(frames, screen) {
  if (frames.length < 2) return null;
  const iv = frames.slice(1).map((f, i) => f.t - frames[i].t);
  const sorted = (a) => [...a].sort((x, y) => x - y);
  const q = (a, p) => { const s = sorted(a); return s[Math.min(s.length - 1, Math.floor(p * s.length))]; };
  const busy = frames.map((f) => f.busy);
  return {
    workMedian: q(frames.map((f) => f.work), 0.5),
    frames: frames.length,
    within: iv.filter((v) => v <= kFrameBudgetMs).length / iv.length,
    intervalMax: Math.max(...iv),
    busyMedian: q(busy, 0.5), busyP95: q(busy, 0.95), busyMax: Math.max(...busy),
    screens: frames.reduce((s, f) => s + f.px, 0) / frames.length / screen,
    screensMax: Math.max(...frames.map((f) => f.px)) / screen,
    newBitmaps: frames.reduce((s, f) => s + f.made, 0),
  };
}

// Level 2 opened from a fresh device, watched steady, then won with two taps:
// the parade, then the victory window.
async function game(browser, base, slowdown, counting) {
  const {context, page, cdp, errors} = await newPage(browser, counting);
  try {
    await page.goto(`${base}/index.html?seed=1&scene=2`);
    await page.waitForFunction(() => document.getElementById('loading').style.display === 'none',
      null, {timeout: 120000});
    await sleep(3000);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
    const screen = await page.evaluate(() => {
      const c = document.getElementById('game');
      return c.width * c.height;
    });
    const out = {};
    out.level = summary(await record(page, 5000), screen);
    await page.mouse.click(kTile.x, kTile.y);
    await sleep(400);
    await page.mouse.click(kTile.x, kTile.y);
    out.parade = summary(await record(page, 3000), screen);
    await sleep(1000);
    out.victory = summary(await record(page, 5000), screen);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
    if (errors.length) throw new Error('page error: ' + errors.join('; '));
    return out;
  } finally {
    await context.close();
  }
}

async function floor(browser, base, slowdown, counting) {
  const {context, page, cdp, errors} = await newPage(browser, counting);
  try {
    await page.goto(`${base}/bench/floor.html`);
    await page.waitForFunction(() => document.title === 'floor ready', null, {timeout: 60000});
    await sleep(1000);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
    const screen = await page.evaluate(() => {
      const c = document.getElementById('game');
      return c.width * c.height;
    });
    const s = summary(await record(page, 4000), screen);
    if (errors.length) throw new Error('floor page error: ' + errors.join('; '));
    return s;
  } finally {
    await context.close();
  }
}

// The renderer processes' largest resident memory, in bytes (Linux /proc).
async function rendererRss(browser) {
  const cdp = await browser.newBrowserCDPSession();
  const info = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  let most = 0;
  for (const p of info.processInfo.filter((p) => p.type === 'renderer')) {
    try {
      const m = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${p.id}/status`, 'utf8'));
      if (m) most = Math.max(most, Number(m[1]) * 1024);
    } catch (e) { /* gone */ }
  }
  return most;
}

async function memory(browser, base) {
  const {context, page, cdp} = await newPage(browser, false);
  try {
    const done = new Promise((resolve) => page.on('console', (m) => {
      const e = /^script exit (\d+)$/.exec(m.text());
      if (e) resolve(Number(e[1]));
    }));
    await page.goto(`${base}/index.html?seed=1&script=${encodeURIComponent('/bench/memory.txt')}`);
    const code = await done;
    if (code !== 0) throw new Error('memory script exit ' + code);
    await cdp.send('HeapProfiler.collectGarbage');
    await sleep(500);
    await cdp.send('Performance.enable');
    const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const counted = await page.evaluate(() => {
      let bytes = 0, bitmaps = 0;
      OI.bitmaps.forEach((b) => {
        bitmaps++;
        bytes += b.w * b.h * 4;
        if (b.tints) b.tints.forEach((t) => { bitmaps++; bytes += t.width * t.height * 4; });
      });
      return {bytes, bitmaps, canvas: OI.canvas.width * OI.canvas.height * 4};
    });
    return {...counted, jsHeap: metrics.JSHeapUsedSize, rss: await rendererRss(browser)};
  } finally {
    await context.close();
  }
}

const median = (a) => {
  const s = a.filter((v) => v !== undefined && v !== null && !Number.isNaN(v)).sort((x, y) => x - y);
  return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN;
};


async function main() {
  const args = parseArgs(process.argv.slice(2));
  if (!existsSync(path.join(web, 'operator-isle.wasm'))) throw new Error('build-web/ is not built: run tools/web.sh');
  if (!existsSync(path.join(args.floorDir, 'star.svg'))) throw new Error('no star.svg in ' + args.floorDir);
  const server = await serve(args.floorDir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--mute-audio'];
  const browser = await chromium.launch({executablePath: chromiumPath(), args: flags});
  const rounds = [];
  try {
    for (let r = 1; r <= args.rounds; r++) {
      console.error(`browser bench: round ${r} of ${args.rounds}`);
      const round = {};
      round.floor = await floor(browser, base, kSlowdown, false);
      round.floorCount = await floor(browser, base, 1, true);
      round.slow = await game(browser, base, kSlowdown, false);
      round.fast = await game(browser, base, 1, false);
      round.count = await game(browser, base, 1, true);
      round.memory = await memory(browser, base);
      rounds.push(round);
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (args.json) writeFileSync(args.json, JSON.stringify(rounds, null, 1));
  report(rounds);
}

function report(rounds) {
  const m = (f) => median(rounds.map((r) => { try { return f(r); } catch (e) { return NaN; } }));
  const pct = (v) => `${(100 * v).toFixed(0)} %`;
  const ms = (v) => `${v.toFixed(1)} ms`;
  const mb = (v) => `${(v / 1048576).toFixed(1)} MB`;
  const rows = [
    ['floor page, 4x: frames within 17.5 ms', pct(m((r) => r.floor.within))],
    ['floor page, 4x: main thread a frame (median / p95)',
      `${ms(m((r) => r.floor.busyMedian))} / ${ms(m((r) => r.floor.busyP95))}`],
    ['floor page: pixels a frame', `${m((r) => r.floorCount.screens).toFixed(2)} screens`],
  ];
  for (const [key, name] of [['level', 'steady level 2'], ['parade', 'victory parade'], ['victory', 'victory window']]) {
    rows.push([`${name}, 4x: frames within 17.5 ms`, pct(m((r) => r.slow[key].within))]);
    rows.push([`${name}, 4x: main thread a frame (median / p95 / max)`,
      `${ms(m((r) => r.slow[key].busyMedian))} / ${ms(m((r) => r.slow[key].busyP95))} / ${ms(m((r) => r.slow[key].busyMax))}`]);
    rows.push([`${name}, 4x: the game's frame callback (median)`, ms(m((r) => r.slow[key].workMedian))]);
    rows.push([`${name}: pixels a frame (mean / most)`,
      `${m((r) => r.count[key].screens).toFixed(2)} / ${m((r) => r.count[key].screensMax).toFixed(2)} screens`]);
    rows.push([`${name}: new bitmaps`, `${m((r) => r.count[key].newBitmaps)}`]);
  }
  rows.push(['victory parade, full speed: longest frame interval / main thread',
    `${ms(m((r) => r.fast.parade.intervalMax))} / ${ms(m((r) => r.fast.parade.busyMax))}`]);
  rows.push(['victory parade, full speed: frames within 17.5 ms', pct(m((r) => r.fast.parade.within))]);
  rows.push(['after levels 2-5, menu, map: cached bitmaps',
    `${mb(m((r) => r.memory.bytes))} in ${m((r) => r.memory.bitmaps)}`]);
  rows.push(['after levels 2-5, menu, map: bitmaps + canvas', mb(m((r) => r.memory.bytes + r.memory.canvas))]);
  rows.push(['after levels 2-5, menu, map: JS heap / renderer RSS',
    `${mb(m((r) => r.memory.jsHeap))} / ${mb(m((r) => r.memory.rss))}`]);
  console.log(`\nbrowser: headless Chromium, ${kViewport.width}x${kViewport.height} CSS px at ratio ${kRatio}, ` +
    `${kSlowdown}x CPU slowdown where marked 4x; median of ${rounds.length} rounds`);
  const width = Math.max(...rows.map((r) => r[0].length));
  console.log(`| ${'case'.padEnd(width)} | figure |`);
  console.log(`|${'-'.repeat(width + 2)}|--------|`);
  for (const [a, b] of rows) console.log(`| ${a.padEnd(width)} | ${b} |`);
}

main().catch((e) => {
  console.log('browser bench: ' + (e && e.stack || e));
  process.exit(1);
});
