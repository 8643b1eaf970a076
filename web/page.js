// Starts the game in the page: shows the download's progress, loads the game's
// fonts and sounds out of its assets, and passes the address's settings to it:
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

  function loadFonts() {
    var dir = '/assets/fonts';
    var names = FS.readdir(dir).filter(function (n) { return /\.ttf$/.test(n); });
    return Promise.all(names.map(function (n) {
      var face = new FontFace('oi-' + n.replace(/\.ttf$/, ''), FS.readFile(dir + '/' + n).buffer);
      return face.load().then(function (f) { document.fonts.add(f); });
    }));
  }

  // The pictures the splash, the menu and its windows show: decoded before the
  // first frame. The others are decoded after it, a few at a time between frames,
  // long before a player reaches the map or a level; one drawn sooner is left out
  // of the frames until it is ready.
  var firstArt = ['splash_bg', 'logo_game', 'logo_studio', 'btn_play', 'btn_round', 'btn_small', 'btn_wide',
    'chest_open', 'coin', 'deck_bg', 'icon_close', 'icon_coins', 'icon_exit', 'icon_music', 'icon_privacy',
    'icon_rate', 'icon_resume', 'icon_settings', 'icon_social', 'icon_sound', 'icon_tutorial', 'icon_video',
    'panel', 'pill_coin', 'pirate', 'pirate_eyes_closed', 'price_badge', 'star_rate', 'tick', 'tick_box',
    'title_ribbon', 'title_sign', 'icon_music_off', 'icon_sound_off'];

  // One SVG picture, decoded as a vector image that the game then draws into
  // bitmaps at whatever size it needs, stretched to fill them.
  function decodeArt(n) {
    var dir = '/assets/art';
    var name = n.replace(/\.svg$/, '');
    var doc = new DOMParser().parseFromString(FS.readFile(dir + '/' + n, {encoding: 'utf8'}), 'image/svg+xml');
    var root = doc.documentElement;
    if (!root || root.nodeName !== 'svg') {
      console.log('unreadable sprite ' + name);
      Module.artLater.delete(name);
      return Promise.resolve();
    }
    var box = root.getAttribute('viewBox');
    var w0 = parseFloat(root.getAttribute('width')), h0 = parseFloat(root.getAttribute('height'));
    if (!box && w0 > 0 && h0 > 0) box = '0 0 ' + w0 + ' ' + h0;
    var v = (box || '').replace(/,/g, ' ').trim().split(/\s+/).map(parseFloat);
    var aspect = v.length === 4 && v[2] > 0 && v[3] > 0 ? v[2] / v[3] : 0;
    if (box) root.setAttribute('viewBox', box);
    root.setAttribute('preserveAspectRatio', 'none');
    if (aspect > 0) {
      // A generous intrinsic size; the picture is drawn from its vectors at any size.
      root.setAttribute('width', String(v[2]));
      root.setAttribute('height', String(v[3]));
    }
    var url = URL.createObjectURL(new Blob([new XMLSerializer().serializeToString(root)], {type: 'image/svg+xml'}));
    var img = new Image();
    img.src = url;
    return img.decode().then(function () {
      Module.art.set(name, {image: img, aspect: aspect});
    }).catch(function () { console.log('unreadable sprite ' + name); }).then(function () {
      Module.artLater.delete(name);
    });
  }

  var laterArt = [];
  function loadArt() {
    var names = FS.readdir('/assets/art').filter(function (n) { return /\.svg$/.test(n); });
    var first = new Set(firstArt);
    // A script checks every picture from its first frame: all come first.
    var now = names.filter(function (n) { return !!script || first.has(n.replace(/\.svg$/, '')); });
    laterArt = names.filter(function (n) { return now.indexOf(n) < 0; });
    laterArt.forEach(function (n) { Module.artLater.add(n.replace(/\.svg$/, '')); });
    return Promise.all(now.map(decodeArt));
  }

  function loadLaterArt() {
    var next = laterArt.splice(0, 4);
    if (!next.length) return;
    Promise.all(next.map(decodeArt)).then(function () { setTimeout(loadLaterArt, 0); });
  }

  function loadSounds() {
    var dir = '/assets/sounds';
    var clips = Module.soundClips;
    var names = [];
    try { names = FS.readdir(dir).filter(function (n) { return /\.(wav|ogg)$/.test(n); }); } catch (e) {}
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Offline) return Promise.resolve();
    var ctx = new Offline(1, 1, 44100);
    return Promise.all(names.map(function (n) {
      var bytes = FS.readFile(dir + '/' + n);
      return ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
        .then(function (buf) { clips.set(n.replace(/\.(wav|ogg)$/, ''), buf); })
        .catch(function () { console.log('unreadable sound ' + n); });
    }));
  }

  // The player's store, or with a script a store of its own, emptied first (a
  // script starts from a fresh device) unless ?prefs=player asks for the player's.
  function openStore() {
    var player = !script || params.get('prefs') === 'player';
    return OIStore.open(player ? 'operator-isle' : 'operator-isle-script', player ? 'operator-isle:' : '')
      .then(function () { if (!player) return OIStore.clear(); });
  }

  // The music: not in the game's package, fetched once the first frame is up and
  // decoded off the main thread; a loop asked for before it arrives starts then.
  var lateSounds = ['menu_music', 'level_music'];
  function loadLateSounds() {
    var Ctx = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Ctx) return;
    var ctx = new Ctx(1, 1, 44100);
    lateSounds.forEach(function (name) {
      fetch(Module.locateFile(name + '.ogg', '')).then(function (r) {
        if (!r.ok) throw new Error(r.status);
        return r.arrayBuffer();
      }).then(function (bytes) { return ctx.decodeAudioData(bytes); }).then(function (buf) {
        Module.soundClips.set(name, buf);
        if (Module.clipArrived) Module.clipArrived(name);
      }).catch(function () { console.log('unreadable sound ' + name + '.ogg'); });
    });
  }

  function scriptText() {
    if (!script) return Promise.resolve(null);
    return fetch(script, {cache: 'no-store'}).then(function (r) {
      if (!r.ok) throw new Error('cannot fetch the script ' + script);
      return r.text();
    });
  }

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
    if (!script) loadLateSounds();
    loadLaterArt();
    if (worker && location.protocol !== 'file:')
      // A new version, if any, installs beside this one and waits for the next start.
      worker.getRegistration().then(function (reg) { return reg ? reg.update() : worker.register('sw.js'); })
        .catch(function (e) { console.log('no offline play: ' + e); });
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
    canvas: document.getElementById('game'),
    // This version's files, by the names the site gave them (tools/web_site.mjs).
    locateFile: function (p, dir) { return (dir || '') + ((window.OI_FILES && OI_FILES[p]) || p); },
    noInitialRun: true,
    scripted: !!script,
    soundClips: new Map(),
    lateClips: new Set(lateSounds),
    art: new Map(),
    artLater: new Set(),
    print: function (t) { console.log(t); },
    printErr: function (t) { console.log(t); },
    setStatus: function (t) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(t || '');
      if (m && +m[2] > 0) fill.style.width = Math.min(100, 100 * m[1] / m[2]) + '%';
    },
    onRuntimeInitialized: function () {
      fill.style.width = '100%';
      Promise.all([loadFonts(), loadArt(), loadSounds(), scriptText(), openStore()]).then(function (done) {
        var args = [];
        var text = done[3];
        if (text !== null) {
          FS.writeFile('/script.txt', text);
          args.push('--script', '/script.txt');
        }
        if (params.get('seed')) args.push('--seed', params.get('seed'));
        if (params.get('scene')) args.push('--scene', params.get('scene'));
        loading.style.display = 'none';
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
