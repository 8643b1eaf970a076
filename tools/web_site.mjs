// Makes the folder that is served (tools/web.sh runs it): the page, its web app
// files and the game's files from build-web/, the large ones under names that
// carry a hash of their contents, a service worker that knows them, and beside
// every file that compresses a .br and a .gz copy for tools/serve-web.sh (or any
// static host) to send by the browser's Accept-Encoding.
//
//   node tools/web_site.mjs BUILD_DIR SITE_DIR
import {createHash} from 'node:crypto';
import {copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [build, site] = process.argv.slice(2);
if (!build || !site) throw new Error('usage: node tools/web_site.mjs BUILD_DIR SITE_DIR');

// Files a page of one version asks for by name, renamed NAME.HASH.EXT so that a
// browser never pairs one version's file with another's.
const hashed = ['operator-isle.js', 'operator-isle.wasm', 'first.pack', 'more.pack', 'sounds.pack', 'menu_music.ogg',
  'level_music.ogg', 'page.js', 'store.js'];
// Files found at fixed addresses: the page itself, what the system reads to
// install it, and the service worker.
const fixed = ['index.html', 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png',
  'icon-maskable-192.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];

rmSync(site, {recursive: true, force: true});
mkdirSync(site, {recursive: true});
const names = {};
for (const f of hashed) {
  const from = path.join(build, f);
  if (!existsSync(from)) continue;
  const bytes = readFileSync(from);
  const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 12);
  const ext = path.extname(f);
  names[f] = `${f.slice(0, -ext.length)}.${hash}${ext}`;
  writeFileSync(path.join(site, names[f]), bytes);
}
for (const f of fixed) if (existsSync(path.join(build, f)) && f !== 'index.html') copyFileSync(path.join(build, f), path.join(site, f));

// The page names this version's files; the game finds its .wasm and .data through
// the map (Module.locateFile in page.js).
let html = readFileSync(path.join(build, 'index.html'), 'utf8');
for (const f of ['store.js', 'page.js', 'operator-isle.js']) html = html.replace(`src="${f}"`, `src="${names[f]}"`);
const map = `<script>var OI_FILES = ${JSON.stringify(names)};</script>\n`;
html = html.replace('<script src="', map + '<script src="');
// The wasm and the splash's pack are fetched at once, beside the scripts; the
// wasm is compiled as it streams in.
html = html.replace('</head>', `<link rel="preload" href="${names['operator-isle.wasm']}" as="fetch" type="application/wasm" crossorigin>\n` +
  `<link rel="preload" href="${names['first.pack']}" as="fetch" crossorigin>\n</head>`);
writeFileSync(path.join(site, 'index.html'), html);

// The service worker: its version is the hash of every file it precaches.
const precache = ['./', ...Object.values(names), ...fixed.filter((f) => f !== 'index.html' && existsSync(path.join(site, f)))];
const version = createHash('sha256').update(precache.join('\n') + html).digest('hex').slice(0, 12);
const sw = readFileSync(path.join(build, 'sw.js'), 'utf8')
  .replace("'__VERSION__'", JSON.stringify(version))
  .replace("['__FILES__']", JSON.stringify(precache));
writeFileSync(path.join(site, 'sw.js'), sw);

// Compressed copies, kept only where they are smaller.
let raw = 0, br = 0;
for (const f of readdirSync(site)) {
  const file = path.join(site, f);
  const bytes = readFileSync(file);
  raw += bytes.length;
  if (/\.png$/.test(f)) { br += bytes.length; continue; }
  const b = brotliCompressSync(bytes, {params: {[constants.BROTLI_PARAM_QUALITY]: 11,
    [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
  const g = gzipSync(bytes, {level: 9});
  if (b.length < bytes.length) writeFileSync(file + '.br', b);
  if (g.length < bytes.length) writeFileSync(file + '.gz', g);
  br += Math.min(b.length, bytes.length);
}
console.log(`${site}: version ${version}, ${raw} bytes, ${br} with brotli`);
