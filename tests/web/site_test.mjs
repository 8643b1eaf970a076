// The deployed site in a real headless Chromium, as tools/serve-web.mjs serves
// it (a copy of build-web/site, so an update can be deployed under a running
// page): one store for every tab, offline play, updates, installability,
// quitting, refused storage and the scenes' marks on the page's timeline.
//
//   node tests/web/site_test.mjs [NAME ...]     (after tools/web.sh; every case by default)
//
// Chromium is the one on PATH (or $CHROMIUM); nothing is fetched from anywhere
// but the local server.
import {spawnSync} from 'node:child_process';
import {cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {serveSite} from '../../tools/serve-web.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const built = path.join(root, 'build-web');
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--mute-audio'];
const phone = {viewport: {width: 540, height: 960}, deviceScaleFactor: 2};
// Level 3's and level 2's operator tile, in page pixels of that screen.
const tile = {x: 130, y: 570};
// The exit window's "Leave" button.
const leave = {x: 162, y: 560};

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) if (existsSync(path.join(dir, name))) return path.join(dir, name);
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, f, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await f();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(50);
  }
}

// Watches a page: its console lines, its errors and the addresses it asks for.
function watch(page) {
  const w = {lines: [], errors: [], urls: []};
  page.on('console', (m) => w.lines.push(m.text()));
  page.on('pageerror', (e) => w.errors.push(e.message));
  page.on('request', (r) => w.urls.push(r.url()));
  return w;
}

async function openGame(context, base, query) {
  const page = await context.newPage();
  const w = watch(page);
  await page.goto(`${base}/${query}`);
  await page.waitForFunction(() => window.OIStore && OIStore.ready && document.getElementById('loading').style.display === 'none',
    null, {timeout: 60000});
  return {page, w};
}

// Runs a scenario script in a page of `context`; resolves to its exit code.
async function runScript(context, base, script, extra = '') {
  const page = await context.newPage();
  const w = watch(page);
  const code = new Promise((resolve) => {
    page.on('console', (m) => {
      const e = /^script exit (\d+)$/.exec(m.text());
      if (e) resolve(Number(e[1]));
    });
    page.on('pageerror', () => resolve(3));
  });
  await page.goto(`${base}/index.html?seed=1&script=${encodeURIComponent(script)}${extra}`);
  const c = await Promise.race([code, sleep(120000).then(() => -1)]);
  if (c !== 0) console.log('  ' + w.lines.slice(-12).join('\n  '));
  return {code: c, page};
}

const stored = (page, key) => page.evaluate((k) => OIStore.get(k), key);

// What the store holds, as a page opened now reads it.
async function freshRead(context, base, keys) {
  const page = await context.newPage();
  await page.goto(`${base}/index.html?scene=_test`);
  await page.waitForFunction(() => window.OIStore && OIStore.ready, null, {timeout: 60000});
  const out = await page.evaluate((ks) => ks.map((k) => OIStore.get(k)), keys);
  await page.close();
  return out;
}

// A spot of the canvas, to see whether something changed there.
const spot = (page, x, y, w = 60, h = 60) => page.screenshot({clip: {x, y, width: w, height: h}});

const cases = {};

// Tab A has level 3 open; tab B wins levels 3 and 4; then A wins level 3: a
// replay by then, which pays nothing. Nothing B did may be undone.
cases['two tabs'] = async (browser, base) => {
  const context = await browser.newContext(phone);
  try {
    const setup = await runScript(context, base, '/site/setup_level3.txt', '&prefs=player');
    if (setup.code !== 0) return 'the set-up script failed';
    // Its writes are in the store once their turns are over.
    await until('the set-up to be stored', async () => String(await freshRead(context, base,
      ['targetlevelnumber', 'totalcoins'])) === '3,510');
    await setup.page.close();
    const a = await openGame(context, base, 'index.html?scene=3');
    await until('tab A to see level 3', async () => (await stored(a.page, 'targetlevelnumber')) === 3);
    const b = await runScript(context, base, '/site/win_3_and_4.txt', '&prefs=player');
    if (b.code !== 0) return 'tab B did not win levels 3 and 4';
    await until('tab A to see level 5', async () => (await stored(a.page, 'targetlevelnumber')) === 5, 5000);
    await sleep(500);
    const before = await spot(a.page, tile.x - 30, tile.y - 30);
    await a.page.mouse.click(tile.x, tile.y);
    await sleep(4000);
    if (before.equals(await spot(a.page, tile.x - 30, tile.y - 30))) return 'the tap on tab A\'s tile did nothing';
    const seen = [await stored(a.page, 'targetlevelnumber'), await stored(a.page, 'totalcoins')];
    const fresh = await freshRead(context, base, ['targetlevelnumber', 'totalcoins']);
    if (a.w.errors.length) return 'page errors: ' + a.w.errors.join('; ');
    const want = '5,520';
    if (String(seen) !== want || String(fresh) !== want)
      return `level and coins ${seen} in tab A and ${fresh} stored, not ${want}`;
    return null;
  } finally {
    await context.close();
  }
};

// Two tabs change the coins and the game count at random moments, often at the
// same moment, 100 rounds: every change is kept, whatever the order.
cases['random rounds'] = async (browser, base) => {
  const context = await browser.newContext(phone);
  try {
    const tabs = [await openGame(context, base, 'index.html?scene=_test'), await openGame(context, base, 'index.html?scene=_test')];
    const start = 100000;
    await tabs[0].page.evaluate((v) => new Promise((done) => OIStore.set('totalcoins', v, done)), start);
    await tabs[0].page.evaluate(() => new Promise((done) => OIStore.set('gamecount', 1, done)));
    await until('both tabs to see the start', async () => (await stored(tabs[1].page, 'totalcoins')) === start);
    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    // A win pays 5, a video 50, a hint costs 50 (refused below 50, as the game does).
    const ops = [['totalcoins', 5], ['totalcoins', 50], ['totalcoins', -50], ['gamecount', 1]];
    const want = {totalcoins: start, gamecount: 1};
    for (let round = 0; round < 100; round++) {
      const batch = tabs.map((t) => {
        const [key, delta] = ops[Math.floor(random() * ops.length)];
        want[key] += delta;
        const delay = Math.floor(random() * 6);
        return t.page.evaluate(([k, d, ms]) => new Promise((done) => setTimeout(() => {
          OIStore.modify(k, (v) => (d < 0 && v < -d ? v : v + d), done);
        }, ms)), [key, delta, delay]);
      });
      await Promise.all(batch);
    }
    const expect = [want.totalcoins, want.gamecount];
    for (const t of tabs) {
      await until('each tab to see every change', async () =>
        String([await stored(t.page, 'totalcoins'), await stored(t.page, 'gamecount')]) === String(expect), 5000)
        .catch(() => null);
    }
    const seen = await Promise.all(tabs.map(async (t) => [await stored(t.page, 'totalcoins'), await stored(t.page, 'gamecount')]));
    const fresh = await freshRead(context, base, ['totalcoins', 'gamecount']);
    if (String(fresh) !== String(expect)) return `stored ${fresh}, not ${expect}: changes were lost`;
    for (const s of seen) if (String(s) !== String(expect)) return `a tab reads ${s}, not ${expect}`;
    return null;
  } finally {
    await context.close();
  }
};

async function controlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, {timeout: 30000});
}

// After one visit the page plays with no network: level 2 is won and kept.
cases['offline'] = async (browser, base) => {
  const context = await browser.newContext(phone);
  try {
    const g = await openGame(context, base, 'index.html?scene=2');
    await g.page.evaluate(() => Promise.all([['targetlevelnumber', 2], ['totalcoins', 500], ['gamecount', 1]]
      .map(([k, v]) => new Promise((done) => OIStore.set(k, v, done)))));
    await controlled(g.page);
    await context.setOffline(true);
    await g.page.reload();
    await g.page.waitForFunction(() => window.OIStore && OIStore.ready && document.getElementById('loading').style.display === 'none',
      null, {timeout: 30000});
    await sleep(1500);
    await g.page.mouse.click(tile.x, tile.y);
    await sleep(400);
    await g.page.mouse.click(tile.x, tile.y);
    await sleep(4000);
    await g.page.reload();
    await g.page.waitForFunction(() => window.OIStore && OIStore.ready, null, {timeout: 30000});
    const kept = [await stored(g.page, 'targetlevelnumber'), await stored(g.page, 'totalcoins')];
    if (g.w.errors.length) return 'page errors: ' + g.w.errors.join('; ');
    if (String(kept) !== '3,505') return `offline, level and coins read ${kept} after the win, not 3,505`;
    return null;
  } finally {
    await context.close();
  }
};

// Writes a new version of the site over the one served: the same build with one
// file changed, through the same site maker.
function deployNewVersion(site) {
  const tmp = mkdtempSync(path.join(os.tmpdir(), 'oi-v2-'));
  for (const f of ['index.html', 'page.js', 'store.js', 'sw.js', 'manifest.webmanifest', 'icon.svg', 'operator-isle.js',
    'operator-isle.wasm', 'first.pack', 'more.pack', 'sounds.pack', 'menu_music.ogg', 'level_music.ogg', 'icon-192.png', 'icon-512.png',
    'icon-maskable-192.png', 'icon-maskable-512.png', 'apple-touch-icon.png']) {
    if (existsSync(path.join(built, f))) cpSync(path.join(built, f), path.join(tmp, f));
  }
  writeFileSync(path.join(tmp, 'page.js'), readFileSync(path.join(tmp, 'page.js'), 'utf8') + '\n// the next version\n');
  const r = spawnSync('node', [path.join(root, 'tools/web_site.mjs'), tmp, site], {encoding: 'utf8'});
  rmSync(tmp, {recursive: true, force: true});
  if (r.status !== 0) throw new Error('deploying failed: ' + r.stdout + r.stderr);
}

// A page open while a new version is deployed keeps playing on its own version;
// a page opened beside it gets that version whole; the next start alone moves
// to the new version, whole.
cases['update'] = async (browser, base, site) => {
  const context = await browser.newContext(phone);
  try {
    const a = await openGame(context, base, 'index.html?scene=3');
    await controlled(a.page);
    // The first visit's own update check is over before the next version comes.
    await sleep(3000);
    const v1 = await a.page.evaluate(() => OI_FILES);
    deployNewVersion(site);
    const v2names = Object.values(JSON.parse(/var OI_FILES = (\{.*?\});/.exec(readFileSync(path.join(site, 'index.html'), 'utf8'))[1]));
    const v1names = Object.values(v1);
    if (v2names.every((n) => v1names.includes(n))) return 'the new version has the same file names';
    // The old page still plays, and still reaches its own files.
    const before = await spot(a.page, tile.x - 30, tile.y - 30);
    await a.page.mouse.click(tile.x, tile.y);
    await sleep(600);
    if (before.equals(await spot(a.page, tile.x - 30, tile.y - 30))) return 'the old page stopped answering taps';
    const status = await a.page.evaluate(() => Promise.all(Object.values(OI_FILES).map((f) => fetch(f).then((r) => r.status))));
    if (status.some((s) => s !== 200)) return 'the old page lost its own files: ' + status;
    // A second page beside it: the old version, whole.
    const b = await openGame(context, base, 'index.html?scene=3');
    const bFiles = await b.page.evaluate(() => OI_FILES);
    if (JSON.stringify(bFiles) !== JSON.stringify(v1)) return 'a page opened beside the old one got new files';
    if (b.w.urls.some((u) => v2names.some((n) => !v1names.includes(n) && u.endsWith(n)))) return 'the old version\'s page fetched a new file';
    await sleep(3000);
    // (Headless Chromium holds this page's update check back for half a minute or so.)
    await until('the new version to be waiting', () => b.page.evaluate(() =>
      navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting))), 120000);
    await a.page.close();
    await b.page.close();
    // The next start, alone: the new version.
    const c = await context.newPage();
    const cw = watch(c);
    await c.goto(`${base}/index.html?scene=3`);
    await until('the new version to start', () => c.evaluate(() => window.OI_FILES && OIStore.ready &&
      JSON.stringify(Object.values(OI_FILES))).catch(() => null).then((s) => s === JSON.stringify(v2names)), 60000);
    await c.waitForFunction(() => document.getElementById('loading').style.display === 'none', null, {timeout: 60000});
    const loaded = await c.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
    const stale = loaded.filter((u) => v1names.some((n) => !v2names.includes(n) && u.endsWith(n)));
    if (stale.length) return 'the new version\'s page loaded old files: ' + stale.join(', ');
    const caches = await c.evaluate(() => caches.keys());
    if (caches.length !== 1) return 'old versions are still cached: ' + caches.join(', ');
    if (cw.errors.length) return 'page errors: ' + cw.errors.join('; ');
    return null;
  } finally {
    await context.close();
  }
};

// Chrome finds nothing that stops the page being installed as an app.
cases['installable'] = async (browser, base) => {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'oi-profile-'));
  const context = await chromium.launchPersistentContext(profile, {executablePath: chromiumPath(), args: flags, ...phone});
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(`${base}/`);
    await controlled(page);
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    if (manifest.errors && manifest.errors.length) return 'manifest errors: ' + JSON.stringify(manifest.errors);
    const r = await cdp.send('Page.getInstallabilityErrors');
    if (r.installabilityErrors.length) return 'installability errors: ' + JSON.stringify(r.installabilityErrors);
    await cdp.send('PWA.install', {manifestId: `${base}/`});
    const icons = await page.evaluate(() => Promise.all(['icon-192.png', 'icon-512.png', 'icon-maskable-192.png',
      'icon-maskable-512.png', 'apple-touch-icon.png'].map((f) => fetch(f).then((r) => r.blob())
      .then((b) => createImageBitmap(b)).then((i) => `${f} ${i.width}x${i.height}`))));
    const want = ['icon-192.png 192x192', 'icon-512.png 512x512', 'icon-maskable-192.png 192x192',
      'icon-maskable-512.png 512x512', 'apple-touch-icon.png 180x180'];
    if (String(icons) !== String(want)) return 'icons: ' + icons.join(', ');
    return null;
  } finally {
    await context.close();
    rmSync(profile, {recursive: true, force: true});
  }
};

const closedShown = (page) => page.evaluate(() => document.getElementById('closed').className === 'shown' &&
  getComputedStyle(document.getElementById('game')).display === 'none');

// In a tab: back held on the splash, and "Leave" in the exit window, show the
// closing screen, from which the game starts again.
cases['quit in a tab'] = async (browser, base) => {
  const context = await browser.newContext(phone);
  try {
    const page = await context.newPage();
    const w = watch(page);
    await page.goto(`${base}/`);
    await page.waitForFunction(() => document.getElementById('loading').style.display === 'none', null, {timeout: 60000});
    await page.keyboard.down('Escape');
    await until('the closing screen after back on the splash', () => closedShown(page), 5000);
    await page.keyboard.up('Escape');
    await page.click('#again');
    await page.waitForFunction(() => document.getElementById('loading').style.display === 'none' &&
      document.getElementById('closed').className !== 'shown', null, {timeout: 60000});
    // The menu, its exit window, "Leave".
    await sleep(3500);
    await page.keyboard.press('Escape');
    await sleep(1200);
    await page.mouse.click(leave.x, leave.y);
    await until('the closing screen after "Leave"', () => closedShown(page), 5000);
    if (w.errors.length) return 'page errors: ' + w.errors.join('; ');
    return null;
  } finally {
    await context.close();
  }
};

// In an installed app: "Leave" and back on the splash leave through history,
// to what was open before the game.
// (Headless Chromium shows even an installed app in the "browser" display mode,
// and its media emulation has no display mode: the page is told it is an app's
// through matchMedia.)
cases['quit in an app'] = async (browser, base) => {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    const real = window.matchMedia.bind(window);
    window.matchMedia = (q) => /display-mode:\s*standalone/.test(q)
      ? {matches: true, media: q, addEventListener() {}, removeEventListener() {}} : real(q);
  });
  try {
    const before = `${base}/site/setup_level3.txt`;
    for (const how of ['back on the splash', 'Leave']) {
      const page = await context.newPage();
      await page.goto(before);
      await page.goto(`${base}/`);
      await page.waitForFunction(() => document.getElementById('loading').style.display === 'none', null, {timeout: 60000});
      if (!await page.evaluate(() => matchMedia('(display-mode: standalone)').matches)) return 'no standalone display mode';
      if (how === 'Leave') {
        await sleep(3500);
        await page.keyboard.press('Escape');
        await sleep(1200);
        await page.mouse.click(leave.x, leave.y);
      } else {
        await page.goBack();
      }
      await until(`the page before the game after ${how}`, async () => page.url() === before, 5000);
      await page.close();
    }
    return null;
  } finally {
    await context.close();
  }
};

// A browser that refuses storage: the menu says progress is not kept; with
// storage it says nothing. A full store is noticed at its first write.
cases['refused storage'] = async (browser, base) => {
  for (const [how, init, script] of [
    ['blocked', () => { IDBFactory.prototype.open = function () { throw new DOMException('blocked', 'SecurityError'); }; },
      '/site/storage_note.txt'],
    ['kept', null, '/site/storage_kept.txt']]) {
    const context = await browser.newContext(phone);
    try {
      if (init) await context.addInitScript(init);
      const r = await runScript(context, base, script);
      if (r.code !== 0) return `storage ${how}: the menu's line is wrong`;
    } finally {
      await context.close();
    }
  }
  const context = await browser.newContext(phone);
  try {
    await context.addInitScript(() => {
      IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };
    });
    const g = await openGame(context, base, 'index.html?scene=Main_Menu');
    await until('a full store to be noticed', () => g.page.evaluate(() => OIStore.refused), 5000);
    return null;
  } finally {
    await context.close();
  }
};

// A phone with a notch and a gesture bar: the game is drawn inside the safe area,
// so none of its controls sit under either.
cases['safe area'] = async (browser, base) => {
  const context = await browser.newContext({...phone, isMobile: true, hasTouch: true});
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const insets = {top: 47, bottom: 34, left: 0, right: 0};
    await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets});
    await page.goto(`${base}/index.html?scene=3`);
    await page.waitForFunction(() => document.getElementById('loading').style.display === 'none', null, {timeout: 60000});
    await sleep(1000);
    const r = await page.evaluate(() => {
      const c = document.getElementById('game'), b = c.getBoundingClientRect();
      return {top: b.top, bottom: innerHeight - b.bottom, left: b.left, right: innerWidth - b.right,
        pixels: c.height, shown: Math.round(b.height * devicePixelRatio)};
    });
    for (const side of ['top', 'bottom', 'left', 'right'])
      if (Math.abs(r[side] - insets[side]) > 0.5) return `the game reaches ${r[side]} px from the ${side}, not ${insets[side]}`;
    if (r.pixels !== r.shown) return `the canvas has ${r.pixels} rows for ${r.shown} shown`;
    return null;
  } finally {
    await context.close();
  }
};

// A player's start, from the splash to the menu: each scene's marks on the page's
// timeline come in a frame that drew that scene (the canvas changed in the frame
// that marks it), the menu comes whole, and its frames' pictures made between
// frames leave no frame waiting for ever.
cases['scene marks'] = async (browser, base) => {
  const context = await browser.newContext({...phone, isMobile: true, hasTouch: true});
  try {
    await context.addInitScript(() => {
      // A small copy of the canvas as each frame begins, and at each scene mark.
      const sample = () => {
        const c = document.getElementById('game');
        const s = document.createElement('canvas');
        s.width = 27;
        s.height = 48;
        const g = s.getContext('2d', {willReadFrequently: true});
        g.drawImage(c, 0, 0, s.width, s.height);
        return Array.from(g.getImageData(0, 0, s.width, s.height).data).join(',');
      };
      let before = '';
      window.__marks = [];
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (cb) => raf((t) => {
        before = document.getElementById('game') ? sample() : '';
        cb(t);
      });
      const mark = performance.mark.bind(performance);
      performance.mark = (name, ...rest) => {
        if (String(name).startsWith('oi-scene')) window.__marks.push({name, drew: sample() !== before});
        return mark(name, ...rest);
      };
    });
    const {page, w} = await openGame(context, base, 'index.html');
    await page.waitForFunction(() => performance.getEntriesByName('oi-scene-whole:Main_Menu').length > 0, null,
      {timeout: 30000}).catch(() => {});
    const marks = await page.evaluate(() => window.__marks);
    for (const name of ['oi-scene:Splash', 'oi-scene-whole:Splash', 'oi-scene:Main_Menu', 'oi-scene-whole:Main_Menu']) {
      const m = marks.find((x) => x.name === name);
      if (!m) return `no ${name} mark (marks: ${marks.map((x) => x.name).join(', ') || 'none'})`;
      if (!m.drew) return `${name} was marked in a frame that drew nothing new`;
    }
    if (w.errors.length) return 'page error: ' + w.errors[0];
    return null;
  } finally {
    await context.close();
  }
};

// The menu's pictures are made while the splash stands: its backdrop, across
// the whole screen, is there before the menu's first frame, and that frame
// draws the menu (none held back for pictures still to make), its texts set
// ahead too.
cases['menu made ahead'] = async (browser, base) => {
  const context = await browser.newContext({...phone, isMobile: true, hasTouch: true});
  try {
    await context.addInitScript(() => {
      // When the backdrop's bitmap is first there, and when the game first
      // turns to the menu (it may then hold frames while it makes pictures).
      window.__madeAt = null;
      window.__loadedAt = null;
      const raf = window.requestAnimationFrame.bind(window);
      // Which texts the game set, and when.
      window.__texts = [];
      window.requestAnimationFrame = (cb) => raf((t) => {
        if (window.OI && OI.makeText && !OI.makeText.watched) {
          const make = OI.makeText;
          OI.makeText = function (text) {
            __texts.push([text, performance.now()]);
            return make.apply(this, arguments);
          };
          OI.makeText.watched = true;
        }
        if (window.__loadedAt === null && window.OI && OI.scene === 'Main_Menu') OI.drawn = [];
        if (window.__madeAt === null && window.OI && OI.spriteIds &&
            [...OI.spriteIds.keys()].some((k) => k.startsWith('deck_bg|'))) window.__madeAt = performance.now();
        if (window.__loadedAt === null && window.OI && OI.scene === 'Main_Menu') window.__loadedAt = performance.now();
        cb(t);
      });
    });
    const {page, w} = await openGame(context, base, 'index.html');
    await page.waitForFunction(() => performance.getEntriesByName('oi-scene-whole:Main_Menu').length > 0, null,
      {timeout: 30000}).catch(() => {});
    const r = await page.evaluate(() => {
      const at = (n) => (performance.getEntriesByName(n)[0] || {}).startTime;
      return {made: window.__madeAt, loaded: window.__loadedAt, splash: at('oi-scene:Splash'),
        menu: at('oi-scene:Main_Menu'), whole: at('oi-scene-whole:Main_Menu'),
        // The texts the menu's frame drew that were set only once the game turned to it.
        drawnTexts: (OI.drawn || []).filter((d) => d.kind === 'text').map((d) => d.name),
        late: __texts.filter((e) => e[1] >= window.__loadedAt).map((e) => e[0])};
    });
    if (r.menu === undefined || r.whole === undefined || r.loaded === null) return 'the menu never came whole';
    if (r.made === null || r.made > r.loaded)
      return `the menu's backdrop was made at ${r.made} ms, the game turned to the menu at ${r.loaded} ms`;
    if (r.made < r.splash) return `the menu's backdrop was made at ${r.made} ms, before the splash (${r.splash} ms)`;
    // Its texts too, but for what its objects set only as they start (the version).
    const late = r.drawnTexts.filter((t) => r.late.includes(t));
    if (r.drawnTexts.length < 5 || late.length * 4 > r.drawnTexts.length)
      return `of the menu's texts ${JSON.stringify(r.drawnTexts)}, ${JSON.stringify(late)} were set once it had come`;
    // (Its two marks come in the same frame.)
    if (r.whole - r.menu > 1) return `the menu came whole at ${r.whole} ms, after its first frame at ${r.menu} ms`;
    if (w.errors.length) return 'page error: ' + w.errors[0];
    return null;
  } finally {
    await context.close();
  }
};

// The splash's backdrop is made while the program still streams, and the first
// frame takes that very bitmap on a phone held upright (narrower than 9:16); on
// a 9:16 screen none is made and the game makes its own.
cases['splash backdrop made ahead'] = async (browser, base) => {
  const screens = [
    {viewport: {width: 412, height: 915}, deviceScaleFactor: 2.625, ahead: true},
    {viewport: {width: 360, height: 800}, deviceScaleFactor: 3, ahead: true},
    {viewport: {width: 393, height: 873}, deviceScaleFactor: 2.75, ahead: true},
    {...phone, ahead: false},
  ];
  for (const s of screens) {
    const name = `${s.viewport.width}x${s.viewport.height}@${s.deviceScaleFactor}`;
    const context = await browser.newContext({viewport: s.viewport, deviceScaleFactor: s.deviceScaleFactor});
    try {
      // The program is held back until the page has had its time to make the bitmap.
      let release;
      const held = new Promise((r) => { release = r; });
      await context.route(/\.wasm$/, async (route) => { await held; await route.continue(); });
      const page = await context.newPage();
      const w = watch(page);
      await page.goto(`${base}/index.html`);
      await page.waitForFunction(() => window.Module && Module.art && Module.art.has('splash_bg'), null, {timeout: 30000});
      await sleep(1500);
      const made = await page.evaluate(() => {
        window.madeAhead = [...Module.readyArt.entries()];
        return window.madeAhead.map((e) => e[0]);
      });
      release();
      await page.waitForFunction(() => performance.getEntriesByName('oi-scene:Splash').length > 0, null, {timeout: 30000});
      const r = await page.evaluate(() => {
        const keys = [...OI.spriteIds.keys()].filter((k) => k.startsWith('splash_bg|'));
        const taken = keys.map((k) => OI.bitmaps.get(OI.spriteIds.get(k)).image);
        return {keys, same: window.madeAhead.length > 0 && taken.includes(window.madeAhead[0][1])};
      });
      if (w.errors.length) return `${name}: page error ${w.errors[0]}`;
      if (r.keys.length !== 1) return `${name}: the splash drew its backdrop at ${r.keys.length} sizes (${r.keys})`;
      if (!s.ahead) {
        if (made.length) return `${name}: a backdrop was made ahead (${made}) for a 9:16 screen`;
        continue;
      }
      if (made.length !== 1) return `${name}: ${made.length} backdrops made ahead`;
      if (made[0] !== r.keys[0]) return `${name}: made ahead at ${made[0]}, the game asked for ${r.keys[0]}`;
      if (!r.same) return `${name}: the first frame made its own backdrop`;
    } finally {
      await context.close();
    }
  }
  return null;
};

async function main() {
  const only = process.argv.slice(2);
  if (!existsSync(path.join(built, 'site', 'index.html'))) throw new Error('build-web/site is not built: run tools/web.sh');
  const site = mkdtempSync(path.join(os.tmpdir(), 'oi-site-'));
  cpSync(path.join(built, 'site'), site, {recursive: true});
  const server = await serveSite(site, 0, [['/site/', path.join(here, 'site')], ['/scripts/', path.join(root, 'tests/scripts')]]);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({executablePath: chromiumPath(), args: flags});
  let failed = 0;
  try {
    for (const [name, run] of Object.entries(cases)) {
      if (only.length && !only.includes(name)) continue;
      const t0 = Date.now();
      let why;
      try {
        why = await run(browser, base, site);
      } catch (e) {
        why = String(e && e.message || e);
      }
      const secs = ((Date.now() - t0) / 1000).toFixed(1);
      console.log(`site: ${name}: ${why ? 'FAILED (' + why + ')' : 'passed'} (${secs} s)`);
      if (why) failed++;
      // A case may have deployed a new version: the next starts from the build's.
      rmSync(site, {recursive: true, force: true});
      cpSync(path.join(built, 'site'), site, {recursive: true});
    }
  } finally {
    await browser.close();
    server.close();
    rmSync(site, {recursive: true, force: true});
  }
  if (failed) {
    console.log(`site: ${failed} failed`);
    process.exit(1);
  }
  console.log('site: all passed');
  // An idle keep-alive socket of the local server can hold node open for minutes.
  process.exit(0);
}

main().catch((e) => {
  console.log('site: ' + (e && e.stack || e));
  process.exit(1);
});
