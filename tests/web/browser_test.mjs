// The browser build in a real headless Chromium: the game's own scenario scripts
// run inside the page (the script named in its address, the result on its
// console), and screenshots at 1080 x 1920 device pixels are compared with the
// desktop's offscreen ones of the same scripts.
//
//   node tests/web/browser_test.mjs [--desktop build/operator-isle] [script.txt ...]
//   node tests/web/browser_test.mjs --coins-text     (only the coins window's text check)
//
// Chromium is the one on PATH (or $CHROMIUM). Serves build-web/ on a free
// localhost port; nothing is fetched from anywhere else.
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

import {chromiumPath, serveFolders} from './local_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const web = path.join(root, 'build-web');

// The scripts every browser run plays; more may be named on the command line.
const defaultScripts = ['level3_solve.txt', 'level2_win.txt', 'hint_and_video.txt', 'front_door.txt', 'daily_win.txt'];
// Screenshot scripts (tests/web/shots): each writes shots/NAME.png on both builds.
const shotScripts = ['level.txt', 'map.txt', 'menu_windows.txt', 'daily.txt'];
// Two builds draw through different rasterisers (the desktop's SVG and font
// libraries, the browser's), so edges differ by a little anti-aliasing: a pixel
// matches when no channel differs by more than kChannel from it or a neighbour of
// it in the other picture, and a picture matches when at most kMismatch of its
// pixels do not and the mean channel difference stays below kMeanDiff.
const kChannel = 40;
const kMismatch = 0.01;
const kMeanDiff = 4;
const kScriptSeconds = 300;

function parseArgs(argv) {
  const out = {desktop: path.join(root, 'build/operator-isle'), scripts: [], frameTime: false, phoneShot: '',
    coinsText: false};
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--desktop') out.desktop = path.resolve(argv[++i]);
    else if (argv[i] === '--frame-time') out.frameTime = true;
    else if (argv[i] === '--coins-text') out.coinsText = true;
    else if (argv[i] === '--phone-shot') out.phoneShot = path.resolve(argv[++i]);
    else out.scripts.push(argv[i]);
  }
  if (out.scripts.length === 0) out.scripts = defaultScripts;
  return out;
}

// build-web/ at /, the scenario scripts at /scripts/, the screenshot scripts at /shots/.
function serve() {
  return serveFolders([['/scripts/', path.join(root, 'tests/scripts')], ['/shots/', path.join(here, 'shots')],
    ['/web/', here], ['/', web]]);
}


// Opens the page with a script and waits for its "script exit N" line. Returns
// {code, lines, page}; requests to any other host fail the run.
async function runInPage(browser, base, script, keepPage) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}, deviceScaleFactor: 2});
  const page = await context.newPage();
  const lines = [];
  const foreign = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(base) && !r.url().startsWith('blob:') && !r.url().startsWith('data:')) foreign.push(r.url());
  });
  const done = new Promise((resolve) => {
    page.on('console', (m) => {
      const t = m.text();
      lines.push(t);
      const e = /^script exit (\d+)$/.exec(t);
      if (e) resolve(Number(e[1]));
      if (t.startsWith('page error: ')) resolve(3);
    });
    page.on('pageerror', (err) => { lines.push('page error: ' + err.message); resolve(3); });
  });
  await page.goto(`${base}/index.html?seed=1&script=${encodeURIComponent(script)}`);
  const timeout = new Promise((resolve) => setTimeout(() => resolve(-1), kScriptSeconds * 1000));
  let code = await Promise.race([done, timeout]);
  if (foreign.length) {
    lines.push('requests to other sites: ' + foreign.join(', '));
    code = code === 0 ? 4 : code;
  }
  if (!keepPage) await context.close();
  return {code, lines, page, context};
}

// Compares two PNGs (base64) in the page; returns the share of pixels that differ
// by more than the tolerance and the mean channel difference.
async function compare(page, a, b) {
  return page.evaluate(async ([a, b, tol, wantMask]) => {
    const decode = async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bmp = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const c = document.createElement('canvas');
      c.width = bmp.width;
      c.height = bmp.height;
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      return {w: bmp.width, h: bmp.height, data: g.getImageData(0, 0, bmp.width, bmp.height).data};
    };
    const x = await decode(a), y = await decode(b);
    if (x.w !== y.w || x.h !== y.h) return {size: `${x.w}x${x.h} against ${y.w}x${y.h}`};
    // A pixel matches when it, or one of its eight neighbours in the other
    // picture, is within the tolerance: edges placed half a pixel apart still match.
    const near = (p, q, i, j) => Math.max(Math.abs(p[i] - q[j]), Math.abs(p[i + 1] - q[j + 1]),
      Math.abs(p[i + 2] - q[j + 2])) <= tol;
    let bad = 0, sum = 0;
    const maskCanvas = wantMask ? document.createElement('canvas') : null;
    let mask = null;
    if (maskCanvas) {
      maskCanvas.width = x.w;
      maskCanvas.height = x.h;
      mask = maskCanvas.getContext('2d').createImageData(x.w, x.h);
      for (let i = 0; i < x.data.length; i += 4) mask.data.set([x.data[i] >> 2, x.data[i + 1] >> 2, x.data[i + 2] >> 2, 255], i);
    }
    for (let py = 0; py < x.h; py++) {
      for (let px = 0; px < x.w; px++) {
        const i = (py * x.w + px) * 4;
        for (let k = 0; k < 3; k++) sum += Math.abs(x.data[i + k] - y.data[i + k]);
        if (near(x.data, y.data, i, i)) continue;
        let found = false;
        for (let dy = -1; dy <= 1 && !found; dy++) {
          for (let dx = -1; dx <= 1 && !found; dx++) {
            const qx = px + dx, qy = py + dy;
            if (qx < 0 || qy < 0 || qx >= x.w || qy >= x.h) continue;
            found = near(x.data, y.data, i, (qy * x.w + qx) * 4);
          }
        }
        if (!found) {
          bad++;
          if (mask) mask.data.set([255, 0, 0, 255], i);
        }
      }
    }
    const pixels = x.w * x.h;
    let diff = null;
    if (maskCanvas) {
      maskCanvas.getContext('2d').putImageData(mask, 0, 0);
      diff = maskCanvas.toDataURL('image/png').split(',')[1];
    }
    return {w: x.w, h: x.h, mismatch: bad / pixels, mean: sum / (pixels * 3), diff};
  }, [a, b, kChannel, !!process.env.OI_KEEP_SHOTS]);
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  if (!existsSync(path.join(web, 'operator-isle.wasm'))) throw new Error('build-web/ is not built: run tools/web.sh');
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--mute-audio'];
  const browser = await chromium.launch({executablePath: chromiumPath(), args: flags});
  let failed = 0;
  try {
    if (args.frameTime) {
      await frameTime(browser, base, args.desktop);
      return;
    }
    if (args.phoneShot) {
      await phoneShot(browser, base, args.phoneShot);
      return;
    }
    if (args.coinsText) {
      failed += await coinsTextFits(browser, base);
    } else {
      for (const s of args.scripts) {
        const name = path.basename(s);
        const t0 = Date.now();
        const r = await runInPage(browser, base, `/scripts/${name}`, false);
        const secs = ((Date.now() - t0) / 1000).toFixed(1);
        if (r.code === 0) {
          console.log(`browser: ${name}: passed (${secs} s)`);
        } else {
          failed++;
          console.log(`browser: ${name}: FAILED (exit ${r.code}, ${secs} s)\n  ` + r.lines.slice(-15).join('\n  '));
        }
      }
      for (const s of shotScripts) failed += await screenshots(browser, base, args.desktop, s);
      failed += await bitmapBudget(browser, base);
      failed += await realInput(browser, base);
      failed += await coinsTextFits(browser, base);
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (failed) {
    console.log(`browser: ${failed} failed`);
    process.exit(1);
  }
  console.log('browser: all passed');
  // An idle keep-alive socket of the local server can hold node open for minutes.
  process.exit(0);
}

// Runs a screenshot script in the browser and on the desktop's offscreen back end
// at the same size, then compares every picture it writes.
async function screenshots(browser, base, desktop, script) {
  const file = path.join(here, 'shots', script);
  const names = readFileSync(file, 'utf8').split('\n').map((l) => /^screenshot\s+(\S+)/.exec(l.trim()))
    .filter(Boolean).map((m) => m[1]);
  if (!existsSync(desktop)) {
    console.log(`browser: ${script}: FAILED (no desktop build at ${desktop})`);
    return 1;
  }
  const dir = mkdtempSync(path.join(os.tmpdir(), 'oi-shots-'));
  const run = spawnSync(desktop, ['--headless', '--seed', '1', '--width', '1080', '--height', '1920', '--script', file],
    {cwd: dir, env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', LC_ALL: 'C'}, encoding: 'utf8'});
  if (run.status !== 0) {
    console.log(`browser: ${script}: FAILED on the desktop\n${run.stdout}${run.stderr}`);
    rmSync(dir, {recursive: true, force: true});
    return 1;
  }
  const r = await runInPage(browser, base, `/shots/${script}`, true);
  let failed = 0;
  try {
    if (r.code !== 0) {
      console.log(`browser: ${script}: FAILED (exit ${r.code})\n  ` + r.lines.slice(-15).join('\n  '));
      return 1;
    }
    for (const n of names) {
      const fromPage = await r.page.evaluate((p) => {
        const bytes = FS.readFile('/' + p);
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(s);
      }, n);
      const fromDesktop = readFileSync(path.join(dir, n)).toString('base64');
      const c = await compare(r.page, fromPage, fromDesktop);
      const line = c.size ? `sizes differ: ${c.size}` :
        `${c.w}x${c.h}, ${(100 * c.mismatch).toFixed(2)} % of pixels off by more than ${kChannel} (neighbours too), mean difference ${c.mean.toFixed(2)}`;
      const ok = !c.size && c.mismatch <= kMismatch && c.mean <= kMeanDiff && c.w === 1080 && c.h === 1920;
      if (!ok) failed++;
      console.log(`browser: ${script}: ${n}: ${ok ? 'matches' : 'DIFFERS'} (${line})`);
      if (process.env.OI_KEEP_SHOTS) {
        const keep = path.join(root, 'build-web', 'shots');
        spawnSync('mkdir', ['-p', keep]);
        const stem = path.basename(n, '.png');
        (await import('node:fs')).writeFileSync(path.join(keep, stem + '.web.png'), Buffer.from(fromPage, 'base64'));
        (await import('node:fs')).writeFileSync(path.join(keep, stem + '.desktop.png'), Buffer.from(fromDesktop, 'base64'));
        if (c.diff) (await import('node:fs')).writeFileSync(path.join(keep, stem + '.diff.png'), Buffer.from(c.diff, 'base64'));
      }
    }
  } finally {
    await r.context.close();
    rmSync(dir, {recursive: true, force: true});
  }
  return failed;
}

// After levels 2-5, the menu and the map at device pixel ratio 3, more bitmaps have
// been made than the budget holds: the page's count of their bytes is the sum of
// what it keeps (tinted copies included), within the budget but for the last
// frame's own, and the ones let go are gone from the lookups too.
async function bitmapBudget(browser, base) {
  const context = await browser.newContext({viewport: {width: 360, height: 640}, deviceScaleFactor: 3});
  try {
    const page = await context.newPage();
    const r = await new Promise((resolve) => {
      page.on('console', (m) => { const e = /^script exit (\d+)$/.exec(m.text()); if (e) resolve(Number(e[1])); });
      page.goto(`${base}/index.html?seed=1&script=${encodeURIComponent('/web/bench/memory.txt')}`);
    });
    const c = await page.evaluate(() => {
      let sum = 0, current = 0;
      OI.bitmaps.forEach((b) => {
        let bytes = b.w * b.h * 4;
        if (b.tints) b.tints.forEach((t) => { bytes += t.width * t.height * 4; });
        sum += bytes;
        if (b.used === OI.frame) current += bytes;
      });
      const keys = OI.spriteIds.size + OI.textIds.size;
      let stale = 0;
      for (const ids of [OI.spriteIds, OI.textIds]) ids.forEach((id) => { if (!OI.bitmaps.has(id)) stale++; });
      return {sum, current, counted: OI.bytes, budget: OI.budget, kept: OI.bitmaps.size, keys, stale,
        made: OI.nextId - 1};
    });
    const ok = r === 0 && c.sum === c.counted && c.sum <= Math.max(c.budget, c.current) && c.made > c.kept &&
      c.keys === c.kept && c.stale === 0;
    console.log(`browser: bitmap budget: ${ok ? 'passed' : 'FAILED'} (script exit ${r}; ${c.kept} of ${c.made} ` +
      `bitmaps kept, ${(c.sum / 1048576).toFixed(1)} MB, counted ${(c.counted / 1048576).toFixed(1)} MB, budget ` +
      `${(c.budget / 1048576).toFixed(0)} MB; ${c.keys} lookups, ${c.stale} to bitmaps let go)`);
    return ok ? 0 : 1;
  } finally {
    await context.close();
  }
}

// The game as a player meets it, with no script: a real tap on level 3's operator
// tile turns its "?" into "+", and the Escape key opens the pause window. Each
// change is seen on the canvas where it should show, in a spot that stands still
// otherwise. The tap is made twice, on fresh pages: with the mouse, and with a
// finger on a touch screen.
async function realInput(browser, base) {
  let failed = 0;
  for (const touch of [false, true]) failed += await realInputOnce(browser, base, touch);
  return failed;
}

async function realInputOnce(browser, base, touch) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}, deviceScaleFactor: 2,
    hasTouch: touch, isMobile: false});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const how = touch ? 'finger' : 'mouse';
  try {
    await page.goto(`${base}/index.html?seed=1&scene=3`);
    await page.waitForFunction(() => document.getElementById('loading').style.display === 'none');
    await page.waitForTimeout(1500);
    const spot = async (x, y, w, h) => page.screenshot({clip: {x, y, width: w, height: h}});
    const tile = [100, 540, 60, 60];   // the operator tile, in page pixels
    const middle = [170, 380, 200, 200];  // where the pause window opens
    const before = await spot(...tile), still = await spot(...middle);
    await page.waitForTimeout(500);
    if (!before.equals(await spot(...tile)) || !still.equals(await spot(...middle))) {
      console.log(`browser: real input (${how}): FAILED (the watched spots move on their own)`);
      return 1;
    }
    const [x, y] = [tile[0] + tile[2] / 2, tile[1] + tile[3] / 2];
    if (touch) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
    await page.waitForTimeout(500);
    const tapped = !before.equals(await spot(...tile));
    await page.keyboard.press('Escape');
    await page.waitForTimeout(800);
    const paused = !still.equals(await spot(...middle));
    const ok = tapped && paused && errors.length === 0;
    console.log(`browser: real input (${how}): ${ok ? 'passed' : 'FAILED'} (tap ${tapped ? 'changed' : 'did not change'} the ` +
      `tile, Escape ${paused ? 'opened' : 'did not open'} the pause window${errors.length ? ', ' + errors.join('; ') : ''})`);
    return ok ? 0 : 1;
  } finally {
    await context.close();
  }
}

// The menu's coins window on screens from 320 to 1080 CSS pixels wide, phone
// shapes and a desktop's, at one, two and three device pixels a CSS pixel: its
// offer ("Watch video AD & get 50 Coins") and the balance stay inside their boxes,
// and the offer inside the window's paper, clear of its wooden frame. Read from
// where the renderer put them (OI.drawn) on a window that stays open while the
// page is resized.
const coinsOffer = 'Watch video AD & get 50 Coins';
const coinsWidths = [320, 360, 375, 390, 412, 540, 768, 1080];

// The paper's box inside the panel's picture, as fractions of it.
function panelPaper() {
  const svg = readFileSync(path.join(root, 'assets/art/panel.svg'), 'utf8');
  const size = /viewBox="0 0 ([\d.]+) ([\d.]+)"/.exec(svg);
  const paper = /<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)"[^>]*fill="url\(#paper\)"/.exec(svg);
  if (!size || !paper) throw new Error('panel.svg has no paper to measure');
  const [w, h] = [Number(size[1]), Number(size[2])];
  const [x, y, pw, ph] = paper.slice(1).map(Number);
  return [x / w, y / h, (x + pw) / w, (y + ph) / h];
}

async function coinsTextFits(browser, base) {
  const paper = panelPaper();
  const inside = (r, box, slack) => r[0] >= box[0] - slack && r[1] >= box[1] - slack &&
    r[0] + r[2] <= box[0] + box[2] + slack && r[1] + r[3] <= box[1] + box[3] + slack;
  const faults = [];
  let checked = 0;
  for (const dpr of [1, 2, 3]) {
    const context = await browser.newContext({viewport: {width: 360, height: 740}, deviceScaleFactor: dpr, hasTouch: true});
    try {
      const page = await context.newPage();
      await page.goto(`${base}/index.html?seed=1&scene=Main_Menu`);
      await page.waitForFunction(() => window.OIStore && OIStore.ready);
      // A balance as wide as a player's may grow.
      await page.evaluate(() => new Promise((done) => OIStore.set('totalcoins', 999999, done)));
      await page.reload();
      await page.waitForFunction(() => document.getElementById('loading').style.display === 'none');
      await page.waitForTimeout(1500);
      await page.getByRole('button', {name: 'Coins', exact: true}).evaluate((b) => b.click());
      await page.waitForTimeout(1500);
      for (const width of coinsWidths) {
        for (const height of [Math.round(width * 16 / 9), Math.round(width * 19.5 / 9)]) {
          await page.setViewportSize({width, height});
          await page.waitForTimeout(400);
          // The next frame that draws (one held for its new pictures draws nothing).
          const drawn = await page.evaluate(() => new Promise((done) => {
            let frames = 0;
            const look = () => {
              OI.drawn = [];
              requestAnimationFrame(() => requestAnimationFrame(() => {
                const d = OI.drawn;
                if (d.length === 0 && ++frames < 60) return look();
                OI.drawn = null;
                done(d);
              }));
            };
            look();
          }));
          const where = `${width}x${height} CSS px at ${dpr}x`;
          const offer = drawn.find((d) => d.kind === 'text' && d.name === coinsOffer);
          const balance = drawn.find((d) => d.kind === 'text' && d.name === '999999');
          if (!offer || !balance) { faults.push(`${where}: the coins window's ${offer ? 'balance' : 'offer'} is not drawn`); continue; }
          // The window's panel: the one the offer's box lies in.
          const [ox, oy] = [offer.box[0] + offer.box[2] / 2, offer.box[1] + offer.box[3] / 2];
          const panel = drawn.find((d) => d.kind === 'picture' && d.name === 'panel' && inside([ox, oy, 0, 0], d.drawn, 0));
          if (!panel) { faults.push(`${where}: no panel around the offer`); continue; }
          const [px, py, pw, ph] = panel.drawn;
          const inPaper = [px + paper[0] * pw, py + paper[1] * ph, (paper[2] - paper[0]) * pw, (paper[3] - paper[1]) * ph];
          const r = (a) => '[' + a.map((v) => v.toFixed(1)).join(', ') + ']';
          if (!inside(offer.drawn, offer.box, 1)) faults.push(`${where}: the offer ${r(offer.drawn)} leaves its box ${r(offer.box)}`);
          if (!inside(offer.drawn, inPaper, 0)) faults.push(`${where}: the offer ${r(offer.drawn)} reaches the frame (paper ${r(inPaper)})`);
          if (!inside(balance.drawn, balance.box, 1)) faults.push(`${where}: the balance ${r(balance.drawn)} leaves its box ${r(balance.box)}`);
          checked++;
        }
      }
    } finally {
      await context.close();
    }
  }
  const ok = faults.length === 0 && checked === coinsWidths.length * 2 * 3;
  console.log(`browser: coins window text: ${ok ? 'passed' : 'FAILED'} (${checked} screens checked` +
    (faults.length ? ':\n  ' + faults.join('\n  ') : '') + ')');
  return ok ? 0 : 1;
}

// A level's frame time: the browser's from the page's own count, the desktop
// offscreen program's from its whole run (start-up included), both at 1080 x 1920.
async function frameTime(browser, base, desktop) {
  const r = await runInPage(browser, base, '/web/frame_time.txt', false);
  const line = r.lines.find((l) => l.startsWith('script time: ')) || 'no timing (exit ' + r.code + ')';
  console.log('browser: frame time in Chromium: ' + line.replace('script time: ', ''));
  const t0 = process.hrtime.bigint();
  const run = spawnSync(desktop, ['--headless', '--seed', '1', '--width', '1080', '--height', '1920', '--script',
    path.join(here, 'frame_time.txt')], {env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'},
    encoding: 'utf8'});
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  const frames = Number((/(\d+) frames/.exec(run.stdout) || [0, 0])[1]);
  if (run.status === 0 && frames > 0)
    console.log(`browser: the same script headless on the desktop: ${(ms / frames).toFixed(3)} ms a frame over ${frames} ` +
      'frames (whole run; headless draws no frame nothing reads, so this is simulation: tools/bench.sh times drawn frames)');
  else console.log('browser: the desktop run failed: ' + run.stdout + run.stderr);
}

// The page as a player sees it on a phone (390 x 844 points, two device pixels a
// point, touch): the menu after the splash. For the README's picture.
async function phoneShot(browser, base, file) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 2, hasTouch: true});
  try {
    const page = await context.newPage();
    await page.goto(base + '/');
    await page.waitForTimeout(6000);
    await page.screenshot({path: file});
    console.log('browser: the page on a phone: ' + file);
  } finally {
    await context.close();
  }
}

main().catch((e) => {
  console.log('browser: ' + (e && e.stack || e));
  process.exit(1);
});
