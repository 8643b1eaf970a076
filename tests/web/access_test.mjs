// The browser build played by keyboard and by ear, in headless Chromium: the
// buttons are found by name in the accessibility tree (CDP
// Accessibility.getFullAXTree), the menu's windows are opened and closed with the
// keyboard alone, levels 2 and 25 are solved from nothing but the live region's
// words (the board is never looked at), the day's puzzle's calendar is opened and
// closed by keyboard, and axe-core finds no violation on the menu, the map, a
// level, the victory window, the day's puzzle and its calendar.
//
//   node tests/web/access_test.mjs
//
// Serves build-web/ on a free localhost port; nothing is fetched from anywhere else.
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

import {chromiumPath, serveFolders} from './local_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.resolve(here, '../../build-web');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');



let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page of the game with a stored progress, waiting until its mirror shows buttons.
async function open(browser, base, query, prefs) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}, deviceScaleFactor: 1});
  await context.addInitScript((p) => {
    for (const [k, v] of Object.entries(p)) localStorage.setItem('operator-isle:' + k, String(v));
  }, prefs);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${base}/index.html?seed=1&${query}`);
  await page.waitForFunction(() => document.querySelectorAll('#access-buttons button').length > 0,
    null, {timeout: 60000});
  const cdp = await context.newCDPSession(page);
  return {page, context, cdp, errors};
}

// The names of the buttons in the accessibility tree, in its order.
async function axButtons(cdp) {
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  return nodes.filter((n) => !n.ignored && n.role && n.role.value === 'button').map((n) => n.name.value);
}

const focusedName = (page) => page.evaluate(() => document.activeElement && document.activeElement.textContent);
const liveWords = (page) => page.evaluate(() => document.getElementById('access-said').textContent.trim());

// Every polite word said from now on, as the page's live region showed it.
async function listen(page) {
  await page.evaluate(() => {
    window.__said = [];
    new MutationObserver(() => {
      const t = document.getElementById('access-said').textContent.trim();
      if (t) window.__said.push(t);
    }).observe(document.getElementById('access-said'), {childList: true, characterData: true, subtree: true});
  });
}
const said = (page) => page.evaluate(() => window.__said.slice());

async function waitFor(fn, ms = 8000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v || Date.now() > end) return v;
    await sleep(50);
  }
}

async function key(page, k) {
  await page.keyboard.press(k);
  await sleep(80);  // a few frames
}

// Tab until the focused button's name starts with prefix; false after a round.
async function tabTo(page, prefix) {
  for (let i = 0; i < 100; i++) {
    const n = await focusedName(page);
    if (n && n.startsWith(prefix)) return true;
    await key(page, 'Tab');
  }
  return false;
}

async function axe(page, what) {
  await page.evaluate(axeSource);
  const r = await page.evaluate(() => window.axe.run(document));
  const v = r.violations.map((x) => `${x.id} (${x.nodes.length})`);
  check(v.length === 0, `axe-core on ${what}: ${v.length ? v.join(', ') : 'no violation'}`);
}

// --- the words a player hears make the level solvable

// "Level 25. Make 115. Start with 7. Line 1: operator, 7, operator, 8. Line 2: operator, 3."
function readBoard(words) {
  const m = /Make (\S+)\. Start with (\S+)\.(.*)$/.exec(words);
  if (!m) return null;
  const tiles = [];  // [{line, index, number}]
  for (const l of m[3].matchAll(/Line (\d+): ([^.]*)\./g)) {
    const parts = l[2].split(', ');
    let index = 0;
    for (let i = 0; i < parts.length; i++)
      if (parts[i] === 'operator') tiles.push({line: +l[1], index: ++index, number: Number(parts[i + 1])});
  }
  return {target: Number(m[1]), start: Number(m[2]), tiles};
}

const opWords = ['plus', 'minus', 'times', 'divided by'];

// Left to right in single precision, as the game works the chain.
function solve(board) {
  const n = board.tiles.length;
  for (let code = 0; code < 4 ** n; code++) {
    let v = Math.fround(board.start);
    const ops = [];
    for (let i = 0, c = code; i < n; i++, c = Math.floor(c / 4)) {
      const op = c % 4, b = Math.fround(board.tiles[i].number);
      ops.push(op);
      v = Math.fround(op === 0 ? v + b : op === 1 ? v - b : op === 2 ? v * b : v / b);
    }
    if (v === Math.fround(board.target)) return ops;
  }
  return null;
}

async function playByEar(browser, base, level) {
  const {page, context, cdp, errors} = await open(browser, base, `scene=${level}`,
    {gamecount: 3, targetlevelnumber: level, totalcoins: 500});
  const intro = await waitFor(async () => {
    const w = await liveWords(page);
    return w.startsWith(`Level ${level}.`) ? w : '';
  });
  check(!!intro, `level ${level} says its board: "${intro}"`);
  await listen(page);
  const board = intro ? readBoard(intro) : null;
  const ops = board ? solve(board) : null;
  check(!!ops, `level ${level}: the words name every number and the target (solution ${ops})`);
  if (!ops) {
    await context.close();
    return;
  }
  await key(page, 'Tab');  // shows the focus
  if (level === 25) {
    // The mirror holds the game's focus order, and Tab walks it (from the first tile, round).
    const order = ['Pause', 'Challenge friends', 'Coins: 500', 'Operator 1 of line 1, not set',
      'Operator 2 of line 1, not set', 'Operator 1 of line 2, not set', 'Hint, 50 coins'];
    const tree = await axButtons(cdp);
    check(JSON.stringify(tree) === JSON.stringify(order), `level 25: the tree's buttons in reading order: ${tree}`);
    const walked = [];
    for (let i = 0; i < order.length; i++) {
      walked.push(await focusedName(page));
      await key(page, 'Tab');
    }
    const want = order.slice(3).concat(order.slice(0, 3));
    check(JSON.stringify(walked) === JSON.stringify(want), `level 25: Tab walks the same order: ${walked}`);
  }
  for (let i = 0; i < board.tiles.length; i++) {
    const t = board.tiles[i];
    const name = `Operator ${t.index} of line ${t.line}`;
    check(await tabTo(page, name), `level ${level}: Tab reaches "${name}"`);
    for (let k = 0; k <= ops[i]; k++) await key(page, k % 2 ? 'Space' : 'Enter');
    const want = `${name}, ${opWords[ops[i]]}`;
    check((await focusedName(page)) === want, `level ${level}: the button now reads "${want}"`);
    const heard = await waitFor(async () => (await said(page)).find((s) => s.startsWith(want + '. Line')));
    check(!!heard, `level ${level}: the live region says "${heard}"`);
  }
  const found = await waitFor(async () => (await said(page)).some((s) => s.includes('Treasure found!')));
  check(found, `level ${level}: "Treasure found!" is said`);
  const next = await waitFor(async () => (await axButtons(await context.newCDPSession(page))).includes('Next level'),
    10000);
  check(next, `level ${level}: the victory window's "Next level" is in the accessibility tree`);
  check((await focusedName(page)) === 'Next level', `level ${level}: the victory window takes the focus`);
  if (level === 2) await axe(page, 'the victory window');
  check(errors.length === 0, `level ${level}: no page error ${errors.join('; ')}`);
  await context.close();
}

async function menuByKeyboard(browser, base) {
  const {page, context, cdp, errors} = await open(browser, base, 'scene=Main_Menu',
    {gamecount: 3, targetlevelnumber: 37, totalcoins: 120});
  const lang = await page.evaluate(() => document.documentElement.lang);
  const title = await page.title();
  check(lang === 'en' && title === 'Operator Isle', `the page has a language (${lang}) and a title (${title})`);
  const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
  check(!/user-scalable\s*=\s*no|maximum-scale\s*=\s*1(\D|$)/.test(viewport), `the page may be zoomed: "${viewport}"`);
  const touch = await page.evaluate(() => getComputedStyle(document.getElementById('game')).touchAction);
  check(touch === 'none', `the canvas keeps pinch and scroll off the game (touch-action: ${touch})`);
  const buttons = await axButtons(cdp);
  for (const want of ['Play', 'Settings', 'Coins', 'Rate', 'How to', 'Exit'])
    check(buttons.includes(want), `the accessibility tree has the menu's "${want}" button`);
  await axe(page, 'the menu');
  await listen(page);
  await key(page, 'Tab');
  check((await focusedName(page)) === 'Play', 'the first key shows the focus on "Play"');
  // Each window: opened with Enter, its words said, its buttons in the tree, closed with Escape.
  const windows = [['Settings', 'Settings', 'Music, on'], ['Coins', 'Coins', 'Watch AD'],
    ['Rate', 'Rate us', 'Rate now'], ['How to', 'How to play', 'Replay the lesson'],
    ['Exit', 'Leaving?', 'Stay']];
  for (const [button, words, inside] of windows) {
    check(await tabTo(page, button), `Tab reaches "${button}"`);
    await key(page, 'Enter');
    const heard = await waitFor(async () => (await said(page)).some((s) => s.includes(words)));
    check(heard, `"${button}" opens its window, which says "${words}"`);
    const tree = await axButtons(cdp);
    check(tree.includes(inside) && !tree.includes('Play'),
      `the window's "${inside}" is in the tree, the menu behind it is not`);
    await key(page, 'Escape');
    await sleep(100);
    check((await focusedName(page)) === button, `Escape closes it; the focus is back on "${button}"`);
  }
  // The map: the focus lands on the current level.
  check(await tabTo(page, 'Play'), 'Tab comes round to "Play"');
  await key(page, 'Enter');
  const landed = await waitFor(async () => (await focusedName(page)) === 'Level 37, current');
  check(landed, 'the map opens with the focus on "Level 37, current"');
  const map = await axButtons(cdp);
  check(map.includes('Level 38, locked') && map.includes('Level 36, completed') && map.includes('Menu'),
    'the map\'s buttons say each level\'s state');
  check(map.includes('Daily puzzle'), 'the map\'s bottom beam has the "Daily puzzle" button');
  await axe(page, 'the map');
  await key(page, 'Enter');
  const level = await waitFor(async () => (await liveWords(page)).startsWith('Level 37.'));
  check(level, 'Enter on the current level opens it');
  await axe(page, 'a level');
  check(errors.length === 0, `menu: no page error ${errors.join('; ')}`);
  await context.close();
}

// The day's puzzle (on the browser's own today): its board said with its day, the
// calendar by keyboard, taking the focus on the board's day and giving it back.
async function dailyByKeyboard(browser, base) {
  const {page, context, cdp, errors} = await open(browser, base, 'scene=Daily',
    {gamecount: 3, targetlevelnumber: 5, totalcoins: 500});
  const heard = await waitFor(async () => (await liveWords(page)).startsWith('Daily puzzle, '));
  check(heard, `the day's board is said with its day: "${(await liveWords(page)).slice(0, 40)}"`);
  const tree = await axButtons(cdp);
  check(tree.includes('Calendar of daily puzzles') && tree.includes('Hint, 50 coins'),
    'the daily scene has its calendar button and the level\'s hint');
  await axe(page, 'the day\'s puzzle');
  check(await tabTo(page, 'Calendar of daily puzzles'), 'Tab reaches "Calendar of daily puzzles"');
  await key(page, 'Enter');
  const onDay = await waitFor(async () => ((await focusedName(page)) || '').endsWith(', today, on the board'));
  check(onDay, `the calendar takes the focus on today: "${await focusedName(page)}"`);
  const days = await axButtons(cdp);
  check(days.includes('Close') && !days.includes('Calendar of daily puzzles'),
    'the calendar\'s buttons are in the tree, the board behind it is not');
  await axe(page, 'the calendar window');
  await key(page, 'Escape');
  await sleep(100);
  check((await focusedName(page)) === 'Calendar of daily puzzles', 'Escape closes it; the focus is back');
  check(errors.length === 0, `daily: no page error ${errors.join('; ')}`);
  await context.close();
}

const server = await serveFolders([['/', web]]);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({executablePath: chromiumPath(), args: ['--no-sandbox']});
try {
  await menuByKeyboard(browser, base);
  await playByEar(browser, base, 2);
  await playByEar(browser, base, 25);
  await dailyByKeyboard(browser, base);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `access test: ${failures} failed` : 'access test: passed');
process.exit(failures ? 1 : 0);
