// Starts the game in the page: fetches the game's assets in the order a start
// needs them (the splash's first, the menu's while the splash shows, the sounds
// last), has the browser decode them, and passes the address's settings to it:
//   ?script=PATH  run a scenario script (fetched from PATH) and report on the console
//   ?seed=N       the random seed       ?scene=NAME  start in that scene
//   ?prefs=player a script plays on the player's stored progress
'use strict';
(function () {
  var params = new URLSearchParams(location.search);
  var script = params.get('script');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var loading = document.getElementById('loading');

  function fail(what) {
    loading.className = 'failed';
    loading.style.display = 'flex';
    status.textContent = what;
    console.log('page error: ' + what);
  }

  // This version's name of a file (tools/web_site.mjs gives the large ones a hash).
  function located(p) { return (window.OI_FILES && OI_FILES[p]) || p; }

  // The assets come in three packs (tools/web_pack.mjs): first.pack with what the
  // splash draws, more.pack with the body font and the other pictures, and
  // sounds.pack with the effects; the two music loops are files of their own.
  // Each is fetched once; its files are views into its bytes.
  var packs = {};
  function fetchPack(name) {
    if (!packs[name]) {
      packs[name] = fetch(located(name)).then(function (r) {
        if (!r.ok) throw new Error('cannot fetch ' + name + ' (' + r.status + ')');
        return r.arrayBuffer();
      }).then(function (buf) {
        var n = new DataView(buf).getUint32(0, true);
        var head = JSON.parse(new TextDecoder().decode(new Uint8Array(buf, 4, n)));
        head.files.forEach(function (f) { f.bytes = new Uint8Array(buf, 4 + n + f.at, f.size); });
        return head;
      });
    }
    return packs[name];
  }
  var stem = function (p) { return p.replace(/^.*\//, '').replace(/\.[^.]*$/, ''); };

  // Fonts still on their way: a text in one of them waits (web_library.js).
  var fontsLater = new Set();
  function loadFont(f) {
    var name = stem(f.path);
    var face = new FontFace('oi-' + name, f.bytes);
    return face.load().then(function (loaded) { document.fonts.add(loaded); })
      .catch(function () { console.log('unreadable font ' + f.path); })
      .then(function () { fontsLater.delete(name); });
  }

  // The largest wholly opaque rectangle of a picture as fractions of its size
  // (x0, y0, x1, y1), or null: found once, from a 128-pixel bitmap of it, one of
  // its pixels in from each side inside the picture, so that it holds at any
  // size the picture is drawn. The renderer leaves out what lies under it.
  var coreCanvas = null;
  function opaqueCore(image, aspect) {
    aspect = aspect > 0 ? aspect : 1;
    var w = aspect >= 1 ? 128 : Math.max(8, Math.round(128 * aspect));
    var h = aspect >= 1 ? Math.max(8, Math.round(128 / aspect)) : 128;
    var c = coreCanvas || (coreCanvas = document.createElement('canvas'));
    c.width = w;
    c.height = h;
    var g = c.getContext('2d', {willReadFrequently: true});
    g.clearRect(0, 0, w, h);
    g.drawImage(image, 0, 0, w, h);
    var a = g.getImageData(0, 0, w, h).data;
    // Row by row, the height of the opaque run ending in each column; the
    // largest rectangle under those heights, by a stack of rising heights (kept
    // in typed arrays: a picture's search makes no garbage for the collector).
    var heights = new Int32Array(w), froms = new Int32Array(w + 1), talls = new Int32Array(w + 1);
    var best = 0, box = null;
    for (var y = 0; y < h; y++) {
      for (var x = 0; x < w; x++) heights[x] = a[(y * w + x) * 4 + 3] === 255 ? heights[x] + 1 : 0;
      var n = 0;
      for (x = 0; x <= w; x++) {
        var tall = x < w ? heights[x] : 0, from = x;
        while (n > 0 && talls[n - 1] >= tall) {
          n--;
          var area = talls[n] * (x - froms[n]);
          if (area > best) {
            best = area;
            box = [froms[n], y + 1 - talls[n], x, y + 1];
          }
          from = froms[n];
        }
        froms[n] = from;
        talls[n] = tall;
        n++;
      }
    }
    if (!box || box[2] - box[0] <= 2 || box[3] - box[1] <= 2) return null;
    // Opaque to the picture's own edge stays so at every size.
    return [box[0] === 0 ? 0 : (box[0] + 1) / w, box[1] === 0 ? 0 : (box[1] + 1) / h,
            box[2] === w ? 1 : (box[2] - 1) / w, box[3] === h ? 1 : (box[3] - 1) / h];
  }

  // A promise kept in a task of its own, as soon as the one running is over (a
  // message, which a hidden page does not slow down as it does timers).
  var tasks = null, taskQueue = [];
  function nextTask() {
    if (!tasks) {
      tasks = new MessageChannel();
      tasks.port1.onmessage = function () { taskQueue.shift()(); };
    }
    return new Promise(function (next) {
      taskQueue.push(next);
      tasks.port2.postMessage(0);
    });
  }

  // A picture's bytes as a data: address. (A blob: address costs the page a
  // round trip to the browser's blob registry, a millisecond or more a picture.)
  function svgAddress(bytes) {
    var text = '';
    for (var at = 0; at < bytes.length; at += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(at, Math.min(bytes.length, at + 8192)));
    return 'data:image/svg+xml;base64,' + btoa(text);
  }

  // One SVG picture (already in the form the page draws, with its aspect in the
  // pack), decoded as a vector image that the game then draws into bitmaps at
  // whatever size it needs, stretched to fill them. Its opaque core is found in
  // a task after the one that read it.
  function decodeArt(f) {
    var name = stem(f.path);
    var img = new Image();
    img.src = svgAddress(f.bytes);
    return img.decode().then(nextTask).then(function () {
      Module.art.set(name, {image: img, aspect: f.aspect || 0, core: opaqueCore(img, f.aspect || 0)});
    }).catch(function () { console.log('unreadable sprite ' + name); }).then(function () {
      Module.artLater.delete(name);
    });
  }

  var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
  var audioDecoder = null;
  // A sound, decoded off the main thread; a loop asked for before it arrived starts then.
  function decodeSound(name, bytes) {
    if (!Offline) return Promise.resolve();
    audioDecoder = audioDecoder || new Offline(1, 1, 44100);
    return audioDecoder.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
      .then(function (buf) {
        Module.soundClips.set(name, buf);
        if (Module.clipArrived) Module.clipArrived(name);
      }).catch(function () { console.log('unreadable sound ' + name); });
  }

  var isArt = function (f) { return /^art\/.*\.svg$/.test(f.path); };
  var isFont = function (f) { return /^fonts\//.test(f.path); };

  // The first pack: the splash's font and pictures are decoded as soon as it is
  // in (while the program still streams); it names the pictures and fonts to
  // come and the length of every sound.
  var firstPack = fetchPack('first.pack').then(function (p) {
    p.files.filter(isFont).forEach(function (f) { fontsLater.add(stem(f.path)); });
    (p.later || []).forEach(function (n) { Module.artLater.add(n); });
    (p.laterFonts || []).forEach(function (n) { fontsLater.add(n); });
    Module.clipSeconds = p.seconds || {};
    p.files.filter(isArt).forEach(function (f) { Module.artLater.add(stem(f.path)); });
    return Promise.all(p.files.filter(isFont).map(loadFont).concat(p.files.filter(isArt).map(decodeArt)))
      .then(function () { prepareAcross(p.files.filter(function (f) { return f.across; })); return p; });
  });

  // The canvas at the size the first frame gives it (as web_library.js's
  // oi_canvas_size does), with its drawing context and its pixels made: the
  // first frame then draws at once. Only once the program's library, which
  // names the context's options, is in, and while the program is still on its
  // way over the network (else the start is moments away, and this would only
  // stand in its way); not for a script, whose frames are its own size and which
  // sees every bitmap the game makes.
  function prepareCanvas() {
    var c = document.getElementById('game');
    var dpr = window.devicePixelRatio || 1;
    var cw = Math.round(c.clientWidth * dpr), ch = Math.round(c.clientHeight * dpr);
    if (script || started || !window.OI || !OI.contextOptions || !(cw > 0 && ch > 0) || !programComing()) return;
    if (c.width !== cw) c.width = cw;
    if (c.height !== ch) c.height = ch;
    c.getContext('2d', OI.contextOptions).fillRect(0, 0, 1, 1);  // black on black
  }

  // The splash's backdrop (marked across in its pack) is drawn across the whole
  // width of a canvas narrower than 9:16 (which keeps 1080 reference units of
  // width), at its own aspect. Its bitmap at that size is made as soon as the
  // pack is decoded (while the program still streams, on a first visit), in bands
  // of rows a task each, so that the first frame finds it made. The game takes a bitmap made ahead only at the very size it asks for
  // (web_library.js): on another shape of screen it is just not used. One the
  // game asks for while it is still being made (the program came quickly, from
  // the service worker say) holds the first frame until it is done; one it did
  // not ask for by then is let go.
  var readyArt = new Map();
  var readyComing = new Set();  // the keys of those still being made
  function programComing() {
    if (worker && worker.controller) return false;
    var name = '/' + located('operator-isle.wasm');
    return !performance.getEntriesByType('resource').some(function (e) {
      return e.name.slice(-name.length) === name;
    });
  }
  function prepareAcross(files) {
    var c = document.getElementById('game');
    var dpr = window.devicePixelRatio || 1;
    var cw = Math.round(c.clientWidth * dpr), ch = Math.round(c.clientHeight * dpr);
    if (script || started || !(cw > 0) || cw * 16 >= ch * 9) return;
    var flush = document.createElement('canvas');
    flush.width = flush.height = 1;
    var touch = flush.getContext('2d');
    files.forEach(function (f) {
      var art = Module.art.get(stem(f.path));
      if (!art || !(art.aspect > 0)) return;
      var w = cw, h = Math.round(cw / art.aspect);
      var bmp = document.createElement('canvas');
      bmp.width = w;
      bmp.height = h;
      var g = bmp.getContext('2d');
      var rows = Math.max(1, Math.ceil(h / 8)), done = 0;
      var key = stem(f.path) + '|' + w + '|' + h;
      readyComing.add(key);
      setTimeout(function band() {
        g.save();
        g.beginPath();
        g.rect(0, done, w, Math.min(rows, h - done));
        g.clip();
        g.drawImage(art.image, 0, 0, w, h);
        g.restore();
        touch.drawImage(bmp, 0, done, w, 1, 0, 0, 1, 1);  // drawn now, not at the first frame
        done += rows;
        if (done < h) return setTimeout(band, 0);
        readyComing.delete(key);
        if (!registered || (window.OI && OI.readyWaits && OI.readyWaits.has(key))) readyArt.set(key, bmp);
        setTimeout(prepareCanvas, 0);
      }, 0);
    });
  }

  // Pictures decoded while frames run go two at a time, each in a task of its
  // own, a frame between turns: each image is a small document of its own, read
  // as soon as it is given its bytes, and a queue of them decoded back to back
  // would hold the frames up for a while. While the game is making the bitmaps
  // of pictures it waits for (a new scene's), the turns wait.
  var queue = [], pumping = false;
  function nextTurn() {
    var went = false;
    var go = function () {
      if (went) return;
      went = true;
      if (Module.picturesWaiting && Module.picturesWaiting()) nextTurn(); else pump();
    };
    // After the next frame; a hidden page, which draws none, goes on anyway.
    requestAnimationFrame(function () { setTimeout(go, 0); });
    setTimeout(go, 100);
  }
  function pump() {
    var batch = queue.splice(0, 2);
    if (!batch.length) { pumping = false; return; }
    pumping = true;
    Promise.all(batch.map(function (d, i) {
      return (i === 0 ? Promise.resolve() : nextTask()).then(function () { return decodeArt(d.f); }).then(d.done);
    })).then(nextTurn);
  }
  function inTurn(files) {
    var p = Promise.all(files.map(function (f) {
      return new Promise(function (done) { queue.push({f: f, done: done}); });
    }));
    if (!pumping) pump();
    return p;
  }

  // The second pack: its fonts, then the menu's pictures in turns while the
  // splash shows, then the other pictures once the first frame is up (all at
  // once for a script, which checks every picture from its first frame).
  var laterArt = [];
  var morePack = null;
  // Without it the menu has neither its pictures nor its texts: a failed fetch
  // (the network gone for a moment) is tried again until it comes.
  function fetchMore() {
    return fetchPack('more.pack').catch(function (e) {
      if (script) throw e;
      console.log('more.pack: ' + (e && e.message || e) + ', trying again');
      delete packs['more.pack'];
      return new Promise(function (again) { setTimeout(again, 2000); }).then(fetchMore);
    });
  }
  function loadMore() {
    if (!morePack) morePack = fetchMore().then(function (p) {
      var art = p.files.filter(isArt);
      laterArt = script ? [] : art.filter(function (f) { return !f.soon; });
      var fonts = Promise.all(p.files.filter(isFont).map(loadFont));
      if (script) return Promise.all([fonts].concat(art.map(decodeArt)));
      return Promise.all([fonts, inTurn(art.filter(function (f) { return f.soon; }))]);
    });
    return morePack;
  }
  var laterStarted = false;
  function loadLaterArt() { inTurn(laterArt.splice(0)); }
  // A picture the game draws before it is ready goes to the front of the turns
  // (a scene started straight away, a level from the address, is not left
  // waiting behind the others).
  function wantArt(name) {
    for (var i = 0; i < queue.length; i++) {
      if (stem(queue[i].f.path) !== name) continue;
      if (i > 0) queue.unshift(queue.splice(i, 1)[0]);
      return;
    }
    for (var j = 0; j < laterArt.length; j++) {
      if (stem(laterArt[j].path) !== name) continue;
      queue.unshift({f: laterArt.splice(j, 1)[0], done: function () {}});
      if (!pumping) pump();
      return;
    }
  }

  // The sounds: the effects' pack and the two music loops, none of which can be
  // heard before the first tap.
  var musicClips = ['menu_music', 'level_music'];
  var soundsPack = null;
  function loadSounds() {
    if (!soundsPack) soundsPack = fetchPack('sounds.pack').then(function (p) {
      return Promise.all(p.files.map(function (f) { return decodeSound(stem(f.path), f.bytes); }));
    });
    return soundsPack;
  }
  function loadMusic() {
    return Promise.all(musicClips.map(function (name) {
      return fetch(located(name + '.ogg')).then(function (r) {
        if (!r.ok) throw new Error(r.status);
        return r.arrayBuffer();
      }).then(function (bytes) { return decodeSound(name, new Uint8Array(bytes)); })
        .catch(function () { console.log('unreadable sound ' + name + '.ogg'); });
    }));
  }

  // The player's store, or with a script a store of its own, emptied first (a
  // script starts from a fresh device) unless ?prefs=player asks for the player's.
  function openStore() {
    var player = !script || params.get('prefs') === 'player';
    return OIStore.open(player ? 'operator-isle' : 'operator-isle-script', player ? 'operator-isle:' : '')
      .then(function () { if (!player) return OIStore.clear(); });
  }

  var scriptFetch = null;
  function scriptText() {
    if (!script) return Promise.resolve(null);
    if (!scriptFetch) scriptFetch = fetch(script, {cache: 'no-store'}).then(function (r) {
      if (!r.ok) throw new Error('cannot fetch the script ' + script);
      return r.text();
    });
    return scriptFetch;
  }
  window.addEventListener('load', function () { setTimeout(prepareCanvas, 0); });
  // The store opens while the program downloads.
  var store = openStore();
  firstPack.then(function () { fill.style.width = '50%'; }, function () {});

  // The service worker keeps the site for offline play. A new version waiting
  // takes over at a start when this page is the only one open: the page then
  // starts again on it, before the game is under way.
  var worker = navigator.serviceWorker;
  if (worker && location.protocol !== 'file:') {
    var asked = false;
    worker.addEventListener('controllerchange', function () {
      if (asked && !started) location.reload();
    });
    worker.getRegistration().then(function (reg) {
      if (reg && reg.waiting && worker.controller) {
        asked = true;
        reg.waiting.postMessage('take-over-if-alone');
      }
    }).catch(function () {});
  }
  var started = false;
  var registered = false;
  function afterFirstFrame() {
    if (registered) return;
    registered = true;
    // What the first frame did not take (nor waits for).
    readyArt.forEach(function (bmp, key) {
      if (!(window.OI && OI.readyWaits && OI.readyWaits.has(key))) readyArt.delete(key);
    });

    // The other pictures, then the sounds, once the menu's pictures are in; the
    // service worker last, so that what it keeps comes from the browser's cache
    // rather than over the network a second time.
    loadMore().then(function () {
      if (!laterStarted) { laterStarted = true; loadLaterArt(); }
      return script ? null : Promise.all([loadSounds(), loadMusic()]);
    }).catch(function () {}).then(function () {
      if (worker && location.protocol !== 'file:')
        // A new version, if any, installs beside this one and waits for the next start.
        worker.getRegistration().then(function (reg) { return reg ? reg.update() : worker.register('sw.js'); })
          .catch(function (e) { console.log('no offline play: ' + e); });
    });
  }

  // The closing screen, once the game has stopped: the canvas goes, and a tap on
  // its button starts the game again.
  function showClosed() {
    Module.canvas.style.display = 'none';
    loading.style.display = 'none';
    var closed = document.getElementById('closed');
    closed.className = 'shown';
    var again = document.getElementById('again');
    again.onclick = function () { location.replace(location.pathname + location.search); };
    again.focus();
    console.log('page closed');
  }

  window.Module = {
    showClosed: showClosed,
    // The loading screen goes in the task that draws the game's first frame
    // (held until its pictures are made), so nothing blank shows between them.
    firstFrameShown: function () { loading.style.display = 'none'; },
    wantArt: wantArt,
    canvas: document.getElementById('game'),
    // This version's files, by the names the site gave them (tools/web_site.mjs).
    locateFile: function (p, dir) { return (dir || '') + located(p); },
    noInitialRun: true,
    scripted: !!script,
    soundClips: new Map(),
    clipSeconds: {},
    art: new Map(),
    artLater: new Set(),
    readyArt: readyArt,
    readyArtComing: readyComing,
    fontsLater: fontsLater,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.log(t); },
    onRuntimeInitialized: function () {
      fill.style.width = '100%';
      // The menu's font and pictures come while the splash shows; a script has
      // every asset before it starts.
      var more = loadMore();
      var waits = [firstPack, scriptText(), store];
      if (script) waits.push(more, loadSounds());
      Promise.all(waits).then(function (done) {
        var levels = done[0].files.filter(function (f) { return f.path === 'levels.json'; })[0];
        FS.mkdirTree('/assets');
        if (levels) FS.writeFile('/assets/levels.json', levels.bytes);
        var args = [];
        var text = done[1];
        if (text !== null) {
          FS.writeFile('/script.txt', text);
          args.push('--script', '/script.txt');
        }
        if (params.get('seed')) args.push('--seed', params.get('seed'));
        if (params.get('scene')) args.push('--scene', params.get('scene'));
        // (A script's frames are its own: its page shows the canvas at once.)
        if (script) loading.style.display = 'none';
        Module.canvas.focus();
        started = true;
        Module.callMain(args);
        // After the first frame (or a moment, where frames wait for the page to show).
        requestAnimationFrame(function () { setTimeout(afterFirstFrame, 0); });
        setTimeout(afterFirstFrame, 1500);
      }).catch(function (e) { fail(String(e && e.message || e)); });
    },
    onAbort: function (what) { fail('The game stopped: ' + what); },
  };
})();
