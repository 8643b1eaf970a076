// The browser build of daily_boards (web/CMakeLists.txt) in headless Chromium.
//
//   node tests/web/daily.mjs --compare FILE [--from D --to D] [--web BUILD_DIR]
//       prints the day's boards of the range in the page and compares them with
//       FILE (the desktop's daily_boards output), byte for byte; exits 1 on any
//       difference.
//   node tests/web/daily.mjs --bench [--rounds N] [--slowdown N] [--from D --to D]
//       times generation with the CPU slowed (4x unless told): per round, a fresh
//       browser for one board of each weekday and of the slowest days (the first
//       board a player's page makes, with nothing compiled yet: the browser
//       compiles each function at its first call), then the whole range in one
//       page. The page's clock counts in steps of 0.1 ms. Prints the
//       medians over the rounds (--json FILE keeps every round's figures).
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

import {chromiumPath, serveFolders} from './local_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function parseArgs(argv) {
  const a = {from: '2027-01-01', to: '2036-12-28', rounds: 3, slowdown: 4,
    web: path.resolve(here, '../../build-web'), compare: null, bench: false, json: null};
  for (let i = 0; i < argv.length; i++) {
    const k = argv[i];
    if (k === '--compare') a.compare = argv[++i];
    else if (k === '--bench') a.bench = true;
    else if (k === '--from') a.from = argv[++i];
    else if (k === '--to') a.to = argv[++i];
    else if (k === '--rounds') a.rounds = Number(argv[++i]);
    else if (k === '--slowdown') a.slowdown = Number(argv[++i]);
    else if (k === '--web') a.web = path.resolve(argv[++i]);
    else if (k === '--json') a.json = argv[++i];
    else throw new Error(`unknown option ${k}`);
  }
  if (!a.compare && !a.bench) throw new Error('give --compare FILE or --bench');
  return a;
}

// daily_boards with `args` in a fresh page, the CPU slowed `slowdown` times.
async function run(browser, base, args, slowdown) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(e.message));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
  try {
    const query = args.map((v) => `arg=${encodeURIComponent(v)}`).join('&');
    await page.goto(`${base}/index.html?${query}`);
    await page.waitForFunction(() => window.__daily.exit !== null, null, {timeout: 600000});
    const out = await page.evaluate(() => window.__daily);
    if (out.exit !== 0 || pageErrors.length) {
      throw new Error(`daily_boards ${args.join(' ')} exited ${out.exit}: ${[...out.errors, ...pageErrors].join('; ')}`);
    }
    return out.lines;
  } finally {
    await context.close();
  }
}

// "boards N median A ms worst B ms (DATE) p99 C ms first D ms worst-after-first E ms whole F ms ..."
function figures(line) {
  const m = /median ([\d.]+) ms worst ([\d.]+) ms \(([\d-]+)\) p99 ([\d.]+) ms first ([\d.]+) ms worst-after-first ([\d.]+) ms whole ([\d.]+) ms/.exec(line);
  if (!m) throw new Error(`unexpected timing line: ${line}`);
  return {median: +m[1], worst: +m[2], worstDate: m[3], p99: +m[4], first: +m[5], later: +m[6], whole: +m[7]};
}

const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor((s.length - 1) / 2)]; };

// One date of each weekday (2027-01-04 is a Monday), then the two slowest days of
// 2027-01-01 .. 2036-12-28 on the desktop (Sundays that try the most proposals).
const kWeek = ['2027-01-04', '2027-01-05', '2027-01-06', '2027-01-07', '2027-01-08', '2027-01-09', '2027-01-10',
  '2027-04-25', '2031-12-07'];

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const server = await serveFolders([['/build/', args.web + path.sep], ['/', path.join(here, 'daily') + path.sep]]);
  const base = `http://127.0.0.1:${server.address().port}`;
  const launch = () => chromium.launch({executablePath: chromiumPath(),
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking']});
  const browser = await launch();
  let status = 0;
  try {
    if (args.compare) {
      const lines = await run(browser, base, [args.from, args.to], 1);
      const got = lines.map((l) => l + '\n').join('');
      const want = readFileSync(args.compare, 'utf8');
      if (got === want) {
        console.log(`daily boards: Chromium and the desktop agree on ${lines.length} dates, byte for byte`);
      } else {
        const g = got.split('\n'), w = want.split('\n');
        const i = g.findIndex((l, k) => l !== w[k]);
        console.error(`daily boards differ first at line ${i + 1}:\n  Chromium: ${g[i]}\n  desktop:  ${w[i]}`);
        status = 1;
      }
    }
    if (args.bench) {
      const rounds = [];
      for (let r = 1; r <= args.rounds; r++) {
        console.error(`daily bench: round ${r} of ${args.rounds}`);
        const cold = [];
        // A browser of its own for each: one process keeps the code it compiled for
        // a page and hands it to the next page of the same program.
        for (const d of kWeek) {
          const fresh = await launch();
          try {
            cold.push(figures((await run(fresh, base, ['--time', d, d], args.slowdown))[0]).worst);
          } finally {
            await fresh.close();
          }
        }
        const range = figures((await run(browser, base, ['--time', args.from, args.to], args.slowdown))[0]);
        rounds.push({cold, range});
      }
      const ms = (v) => `${v.toFixed(2)} ms`;
      console.log(`| Chromium, CPU ${args.slowdown}x slower | median of ${args.rounds} rounds |`);
      console.log('|---|---:|');
      kWeek.forEach((d, i) => console.log(`| first board of a fresh browser, ${d} | ${ms(median(rounds.map((r) => r.cold[i])))} |`));
      console.log(`| first board of a fresh browser, slowest of these | ${ms(median(rounds.map((r) => Math.max(...r.cold))))} |`);
      console.log(`| ${args.from} .. ${args.to} in one page: median board | ${ms(median(rounds.map((r) => r.range.median)))} |`);
      console.log(`| ... p99 board | ${ms(median(rounds.map((r) => r.range.p99)))} |`);
      console.log(`| ... slowest board | ${ms(median(rounds.map((r) => r.range.worst)))} (${rounds.map((r) => r.range.worstDate).join(', ')}) |`);
      console.log(`| ... slowest board after the page's first | ${ms(median(rounds.map((r) => r.range.later)))} |`);
      if (args.json) writeFileSync(args.json, JSON.stringify(rounds));
    }
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(status);
}

main().catch((e) => { console.error(e); process.exit(1); });
