// Packs the browser build's assets in the order a start needs them (the web
// build runs it; page.js reads the packs):
//
//   first.pack   what the splash draws: the levels, the title font, the splash's pictures
//   more.pack    the body font and every other picture, the menu's marked to come first
//   sounds.pack  the effects (the music comes as two files of its own)
//
// Fonts are cut down to the characters a text of the game may hold (Latin-1
// and the common punctuation) and sent as WOFF2 without their hinting
// instructions (the browser draws the same glyphs without them: the browser
// test's comparisons with the desktop come out the same to the pixel count); each SVG's root is given the
// form the page draws it in (a viewBox, stretched to any box), so the page only
// hands the bytes to an image. Each header also carries every picture's aspect
// and every sound's length in seconds, so the game knows them before the bytes
// arrive.
//
// A pack: 4 bytes little-endian N, N bytes of JSON {files: [{path, at, size,
// aspect?, soon?, across?}], and in the first: seconds: {clip: s}, later: [picture],
// laterFonts: [font]}, then the files' bytes.
//
//   node tools/web_pack.mjs ASSET_DIR OUT_DIR
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [assets, out] = process.argv.slice(2);
if (!assets || !out) throw new Error('usage: node tools/web_pack.mjs ASSET_DIR OUT_DIR');

// The splash's pictures, then the menu's and its windows'.
export const splashArt = ['splash_bg', 'logo_game', 'logo_studio'];
// The splash's backdrop, drawn across the screen's whole width: the page makes
// its bitmap while the program streams (page.js).
export const splashBackdrop = 'splash_bg';
export const menuArt = ['btn_play', 'btn_round', 'btn_small', 'btn_wide', 'chest_open', 'coin', 'deck_bg',
  'icon_close', 'icon_coins', 'icon_exit', 'icon_music', 'icon_privacy', 'icon_rate', 'icon_resume', 'icon_settings',
  'icon_social', 'icon_sound', 'icon_tutorial', 'icon_video', 'panel', 'pill_coin', 'pirate', 'pirate_eyes_closed',
  'price_badge', 'star_rate', 'tick', 'tick_box', 'title_ribbon', 'title_sign', 'icon_music_off', 'icon_sound_off'];
const musicClips = ['menu_music', 'level_music'];
// Basic Latin, Latin-1, general punctuation, the euro, the trade mark, arrows and the minus sign.
const glyphs = 'U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212';

// The root <svg ...> tag rewritten: a viewBox (from its size when it has none),
// stretched to fill whatever box it is drawn in, its size the viewBox's. Returns
// {bytes, aspect}; aspect 0 for a file with no readable root or size.
export function drawableSvg(text) {
  const m = /<svg\b[^>]*>/.exec(text);
  if (!m) return {bytes: Buffer.from(text), aspect: 0};
  const tag = m[0];
  const attr = (n) => { const a = new RegExp(`\\s${n}\\s*=\\s*("([^"]*)"|'([^']*)')`).exec(tag); return a ? (a[2] ?? a[3]) : null; };
  let box = attr('viewBox');
  const w0 = parseFloat(attr('width')), h0 = parseFloat(attr('height'));
  if (!box && w0 > 0 && h0 > 0) box = `0 0 ${w0} ${h0}`;
  const v = (box || '').replace(/,/g, ' ').trim().split(/\s+/).map(parseFloat);
  const aspect = v.length === 4 && v[2] > 0 && v[3] > 0 ? v[2] / v[3] : 0;
  let t = tag.replace(/\s(viewBox|preserveAspectRatio|width|height)\s*=\s*("[^"]*"|'[^']*')/g, '');
  const set = [];
  if (box) set.push(`viewBox="${box}"`);
  set.push('preserveAspectRatio="none"');
  if (aspect > 0) set.push(`width="${v[2]}" height="${v[3]}"`);
  t = t.replace(/^<svg\b/, '<svg ' + set.join(' '));
  return {bytes: Buffer.from(text.slice(0, m.index) + t + text.slice(m.index + tag.length)), aspect};
}

// A sound's length in seconds: Ogg Vorbis from its last page's granule position
// and its rate, WAV from its data size and byte rate; 0 when unreadable.
export function soundSeconds(b) {
  if (b.length > 44 && b.toString('latin1', 0, 4) === 'RIFF' && b.toString('latin1', 8, 12) === 'WAVE') {
    let at = 12, rate = 0, data = 0;
    while (at + 8 <= b.length) {
      const id = b.toString('latin1', at, at + 4), len = b.readUInt32LE(at + 4);
      if (id === 'fmt ' && len >= 16) rate = b.readUInt32LE(at + 16);
      if (id === 'data') data = Math.min(len, b.length - at - 8);
      at += 8 + len + (len & 1);
    }
    return rate > 0 ? data / rate : 0;
  }
  const ident = b.indexOf('\x01vorbis', 0, 'latin1');
  const last = b.lastIndexOf('OggS', b.length - 27, 'latin1');
  if (ident < 0 || last < 0 || ident + 16 > b.length) return 0;
  const rate = b.readUInt32LE(ident + 12);
  const granule = Number(b.readBigUInt64LE(last + 6));
  return rate > 0 && granule > 0 ? granule / rate : 0;
}

function subsetFont(file, tmp) {
  const to = path.join(tmp, path.basename(file).replace(/\.[ot]tf$/, '.woff2'));
  const r = spawnSync('pyftsubset', [file, `--unicodes=${glyphs}`, '--flavor=woff2', '--no-hinting', `--output-file=${to}`],
    {encoding: 'utf8'});
  if (r.status !== 0) throw new Error(`pyftsubset failed on ${file} (tools/setup.sh installs fonttools): ${r.stderr || r.error}`);
  return readFileSync(to);
}

function writePack(file, entries, extra) {
  let at = 0;
  const files = entries.map((e) => {
    const f = {path: e.path, at, size: e.bytes.length};
    if (e.aspect !== undefined) f.aspect = e.aspect;
    if (e.soon) f.soon = true;
    if (e.across) f.across = true;
    at += e.bytes.length;
    return f;
  });
  const head = Buffer.from(JSON.stringify({files, ...extra}));
  const n = Buffer.alloc(4);
  n.writeUInt32LE(head.length);
  writeFileSync(file, Buffer.concat([n, head, ...entries.map((e) => e.bytes)]));
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  const tmp = mkdtempSync(path.join(os.tmpdir(), 'oi-pack-'));
  try {
    const art = (name) => {
      const p = path.join(assets, 'art', name + '.svg');
      const d = drawableSvg(readFileSync(p, 'utf8'));
      return {path: `art/${name}.svg`, bytes: d.bytes, aspect: d.aspect};
    };
    const allArt = readdirSync(path.join(assets, 'art')).filter((n) => n.endsWith('.svg')).map((n) => n.slice(0, -4)).sort();
    const font = (name) => ({path: `fonts/${name}.woff2`, bytes: subsetFont(path.join(assets, 'fonts', name + '.ttf'), tmp)});
    const fonts = readdirSync(path.join(assets, 'fonts')).filter((n) => /\.[ot]tf$/.test(n)).map((n) => n.slice(0, -4));
    const seconds = {};
    const sounds = [];
    for (const n of readdirSync(path.join(assets, 'sounds')).filter((f) => /\.(ogg|wav)$/.test(f)).sort()) {
      const bytes = readFileSync(path.join(assets, 'sounds', n));
      const clip = n.replace(/\.(ogg|wav)$/, '');
      seconds[clip] = soundSeconds(bytes);
      if (!musicClips.includes(clip)) sounds.push({path: `sounds/${n}`, bytes});
    }
    const first = [{path: 'levels.json', bytes: readFileSync(path.join(assets, 'levels.json'))},
      ...fonts.filter((f) => f === 'title').map(font), ...splashArt.filter((a) => allArt.includes(a))
        .map((a) => (a === splashBackdrop ? {...art(a), across: true} : art(a)))];
    const more = [...fonts.filter((f) => f !== 'title').map(font),
      ...menuArt.filter((a) => allArt.includes(a)).map((a) => ({...art(a), soon: true})),
      ...allArt.filter((a) => !splashArt.includes(a) && !menuArt.includes(a)).map(art)];
    // The first pack names what is still to come, so that the game waits for it
    // rather than calling it missing.
    writePack(path.join(out, 'first.pack'), first, {seconds,
      later: more.filter((e) => e.path.startsWith('art/')).map((e) => e.path.slice(4, -4)),
      laterFonts: more.filter((e) => e.path.startsWith('fonts/')).map((e) => e.path.slice(6, -6))});
    writePack(path.join(out, 'more.pack'), more, {});
    writePack(path.join(out, 'sounds.pack'), sounds, {});
  } finally {
    rmSync(tmp, {recursive: true, force: true});
  }
}
