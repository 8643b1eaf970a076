// Serves the site folder tools/web.sh makes (build-web/site) the way a static
// host does: the precompressed copy the browser accepts (.br, else .gz, else the
// file as it is), files with a hash in their names cached for a year, the page,
// its manifest and the service worker looked at again every time.
//
//   node tools/serve-web.mjs [DIR] [PORT]     (tools/serve-web.sh runs it)
import {existsSync, readFileSync, statSync} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json',
};

// The file under `dir` for a request path, or null (outside it, or no such file).
function fileFor(dir, urlPath) {
  let rel = decodeURIComponent(urlPath);
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(dir, '.' + rel);
  if (file !== dir && !file.startsWith(dir + path.sep)) return null;
  return existsSync(file) && statSync(file).isFile() ? file : null;
}

function accepts(req, coding) {
  return (req.headers['accept-encoding'] || '').split(',').some((p) => {
    const [name, q] = p.trim().split(';q=');
    return name.trim() === coding && (q === undefined || Number(q) > 0);
  });
}

// A request handler for the site in `dir`; `extra` are [prefix, dir] pairs served
// before it as they are (the tests' scripts).
export function siteHandler(dir, extra = []) {
  dir = path.resolve(dir);
  return (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let root = dir, p = url.pathname;
    for (const [prefix, d] of extra) {
      if (p.startsWith(prefix)) { root = path.resolve(d); p = '/' + p.slice(prefix.length); break; }
    }
    const file = (req.method === 'GET' || req.method === 'HEAD') ? fileFor(root, p) : null;
    if (!file) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      return;
    }
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Vary': 'Accept-Encoding'};
    headers['Cache-Control'] = /\.[0-9a-f]{12}\.[a-z]+$/.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache';
    let body = file;
    if (accepts(req, 'br') && existsSync(file + '.br')) { body = file + '.br'; headers['Content-Encoding'] = 'br'; }
    else if (accepts(req, 'gzip') && existsSync(file + '.gz')) { body = file + '.gz'; headers['Content-Encoding'] = 'gzip'; }
    let bytes;
    try {
      bytes = readFileSync(body);
    } catch (e) {
      // Gone since it was found (a new version being written): as if never there.
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      return;
    }
    headers['Content-Length'] = bytes.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : bytes);
  };
}

// Listens on 127.0.0.1:port (0: any free port); resolves to the server.
export function serveSite(dir, port = 0, extra = []) {
  const server = http.createServer(siteHandler(dir, extra));
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const dir = path.resolve(process.argv[2] || path.join(here, '../build-web/site'));
  if (!existsSync(path.join(dir, 'index.html'))) {
    console.error(`${dir} holds no site: run tools/web.sh first`);
    process.exit(1);
  }
  const server = await serveSite(dir, Number(process.argv[3] || process.env.PORT || 8080));
  console.log(`serving ${dir} on http://localhost:${server.address().port}/`);
}
