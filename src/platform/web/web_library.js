// The browser side of the web back end (linked with --js-library): the canvas,
// cached bitmaps of art and text, input events, Web Audio and the device services.
// The C++ side (web_backend.cpp, web_services.cpp) decides what to draw and where;
// these functions only carry it out.

mergeInto(LibraryManager.library, {
  $OI__deps: ['$FS'],
  $OI: {
    canvas: null,
    ctx: null,
    events: null,          // [kind, x, y] waiting for the next frame
    // id -> {image, w, h, tints: Map, bytes, used, key, ids}, least recently used
    // first; bytes counts the bitmap and its tinted copies, used the frame that last drew it.
    bitmaps: null,
    spriteIds: null,  // "name|w|h" -> id
    textIds: null,    // text key -> id
    nextId: 1,
    // The bitmaps of art and text are kept within this many bytes: the least
    // recently used go first, but never one the frame being drawn has used.
    budget: 40 * 1024 * 1024,
    bytes: 0,
    frame: 0,
    // Pixels of new art bitmaps a frame makes before it draws the nearest size it
    // has of a picture instead: a window opening makes a dozen pictures at once,
    // which spread over a few frames keep each one short. Past the budget, one
    // steady picture a frame is made in bands of rows over several frames
    // (pending, by key, until whole); a scaling one waits for its next size.
    makeBudget: 192 * 1024,
    made: 0,
    banding: false,
    // Past this many pixels of pictures new in every size, a frame is held: not
    // drawn, so the canvas keeps the last whole frame (a new scene's first frame
    // makes all its pictures), and short tasks between frames make the rest, as
    // much again each, a picture larger than that in bands of rows; the frame
    // after them draws it all. A scene's first frame, which also starts all its
    // objects, leaves every new picture to those tasks. Pictures made where a
    // frame may be held are rastered there and then (the browser would otherwise
    // raster them all in the frame that first draws them). Never the first frame,
    // a frame after a resize (which clears the canvas), more than maxHeldFrames in
    // a row, or in a script run. Each new picture or band counts pictureCost
    // pixels more (a bitmap of its own, its vectors drawn and read back: a dozen
    // small icons cost as much as a large one).
    holdBudget: 320 * 1024,
    pictureCost: 40 * 1024,
    maxHeldFrames: 24,
    cost: 0,
    sceneStart: false,
    wanted: null,     // key -> {name, svg, w, h, frame}: pictures held frames left to the tasks
    ahead: null,      // key -> {name, w, h}: pictures a scene to come will draw (oi_sprite_ahead)
    textsAhead: null, // key -> {text, font, px, wrap, align, rgb}: its texts (oi_text_ahead)
    readyWaits: null, // keys of bitmaps the page is making that a held frame waits for
    aheadSoon: false, // a task making them is on its way
    making: false,    // a making task is on its way
    held: false,
    heldFrames: 0,
    shownFrames: 0,
    resizedAt: -1,
    sceneMarked: true,
    pending: null,
    online: true,
    audio: null,           // the AudioContext, made on the first tap or key
    clips: null,      // name -> AudioBuffer
    voices: null,     // voice -> {source, gain}
    music: null,      // looping voices asked for before sound could start
    audible: false,        // false in scripted runs: voices are only tracked
    scratch: null,
    leftOut: false,   // this frame left out a picture or a text still on its way
    standIn: false,   // this frame drew a picture at another size than its steady one
    drawn: null,      // when a test asks: where the last frame put its pictures and texts
    scene: '',        // the scene shown, and whether a frame has shown it whole
    sceneWhole: true,
    loop: 0,          // the running frame loop's number; a loop whose number is past stops
    // The canvas's drawing context: the page asks for it with these too, when it
    // sizes the canvas ahead of the first frame (page.js).
    contextOptions: {alpha: false},

    init: function () {
      if (OI.canvas) return;
      // (Made here: the library's initial values are written out as plain text.)
      OI.events = [];
      OI.bitmaps = new Map();
      OI.spriteIds = new Map();
      OI.textIds = new Map();
      OI.voices = new Map();
      OI.music = new Map();
      OI.canvas = Module['canvas'] || document.getElementById('game');
      OI.clips = Module['soundClips'] || new Map();
      OI.ctx = OI.canvas.getContext('2d', OI.contextOptions);
      OI.scratch = document.createElement('canvas');
      OI.pending = new Map();
      OI.wanted = new Map();
      OI.ahead = new Map();
      OI.textsAhead = new Map();
      OI.readyWaits = new Set();
      OI.online = navigator.onLine !== false;
      window.addEventListener('online', function () { OI.online = true; });
      window.addEventListener('offline', function () { OI.online = false; });
      var c = OI.canvas;
      var toPixels = function (e) {
        var r = c.getBoundingClientRect();
        var sx = r.width > 0 ? c.width / r.width : 1, sy = r.height > 0 ? c.height / r.height : 1;
        return [(e.clientX - r.left) * sx, (e.clientY - r.top) * sy];
      };
      // One pointer drives the game (the first finger, or the mouse's main button);
      // others are ignored until it lifts, as on the desktop.
      var active = null;
      c.addEventListener('pointerdown', function (e) {
        OI.startSound();
        if (active !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
        active = e.pointerId;
        try { c.setPointerCapture(e.pointerId); } catch (err) {}
        var p = toPixels(e);
        OI.events.push([1, p[0], p[1]]);
        e.preventDefault();
      });
      c.addEventListener('pointermove', function (e) {
        if (e.pointerId !== active) return;
        var p = toPixels(e);
        OI.events.push([2, p[0], p[1]]);
        e.preventDefault();
      });
      var up = function (e) {
        if (e.pointerId !== active) return;
        active = null;
        var p = toPixels(e);
        OI.events.push([3, p[0], p[1]]);
        e.preventDefault();
      };
      c.addEventListener('pointerup', up);
      c.addEventListener('pointercancel', up);
      // The wheel, or a touchpad's two-finger scroll, in notches: + scrolls up.
      c.addEventListener('wheel', function (e) {
        var p = toPixels(e);
        var per = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 : 100;
        OI.events.push([8, p[0], p[1], -e.deltaY / per]);
        e.preventDefault();
      }, {passive: false});
      c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
      window.addEventListener('keydown', function (e) {
        OI.startSound();
        if (e.key === 'Escape' && !e.repeat) { OI.events.push([4, 0, 0]); e.preventDefault(); }
      });
      window.addEventListener('keyup', function (e) {
        if (e.key === 'Escape') { OI.events.push([5, 0, 0]); e.preventDefault(); }
      });
      // The browser's back gesture is the game's back key: one history entry stands
      // in front of the page and is put back after every back.
      if (!Module['scripted']) {
        history.pushState({game: true}, '');
        OI.pushed = true;
        window.addEventListener('popstate', function () {
          if (OI.leaving) {
            // Leaving an installed app: on past the page's own first entry.
            if (OI.leaving === 'app') { OI.leaving = 'gone'; history.back(); }
            return;
          }
          OI.events.push([4, 0, 0]);
          OI.events.push([5, 0, 0]);
          history.pushState({game: true}, '');
        });
      }
      document.addEventListener('visibilitychange', function () {
        OI.events.push([document.hidden ? 6 : 7, 0, 0]);
      });
    },

    // --- sound
    startSound: function () {
      if (OI.audio || !OI.audible) return;
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      OI.audio = new Ctx();
      OI.audio.resume();
      OI.startWaiting(null);
    },
    // Starts the looping voices that wait (for the first tap, or for their clip
    // to arrive after the first frame): all of them, or those of one clip.
    startWaiting: function (clip) {
      if (!OI.audio) return;
      OI.music.forEach(function (m, voice) {
        if ((clip === null || m.clip === clip) && OI.clips.has(m.clip)) {
          OI.music.delete(voice);
          OI.startVoice(voice, m.clip, true, m.volume);
        }
      });
    },
    startVoice: function (voice, clip, loop, volume) {
      var buffer = OI.clips.get(clip);
      if (!buffer || !OI.audio) return;
      var source = OI.audio.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      var gain = OI.audio.createGain();
      gain.gain.value = volume;
      source.connect(gain);
      gain.connect(OI.audio.destination);
      source.onended = function () { OI.voices.delete(voice); };
      source.start();
      OI.voices.set(voice, {source: source, gain: gain});
    },

    // --- pictures
    // The page decodes the pictures (page.js), so a bitmap at any size can be
    // drawn at once, from the picture's own vectors.
    svg: function (name) {
      var art = Module['art'];
      return (art && art.get(name)) || null;
    },
    newBitmap: function (image, w, h, key, ids) {
      var id = OI.nextId++;
      var bytes = w * h * 4;
      OI.bitmaps.set(id, {image: image, w: w, h: h, tints: null, bytes: bytes, used: OI.frame, key: key, ids: ids});
      ids.set(key, id);
      OI.bytes += bytes;
      OI.trim();
      return id;
    },
    // Drops the least recently used bitmaps until the rest fit the budget, or
    // only those this frame has used are left.
    trim: function () {
      while (OI.bytes > OI.budget) {
        var first = OI.bitmaps.entries().next().value;
        if (!first || first[1].used === OI.frame) return;
        OI.bitmaps.delete(first[0]);
        first[1].ids.delete(first[1].key);
        OI.bytes -= first[1].bytes;
      }
    },
    // The bitmap's id, marked as used by this frame (most recently used).
    touch: function (ids, key) {
      var id = ids.get(key);
      var b = OI.bitmaps.get(id);
      OI.bitmaps.delete(id);
      OI.bitmaps.set(id, b);
      b.used = OI.frame;
      return id;
    },
    tinted: function (b, rgb) {
      if (rgb === 0xffffff) return b.image;
      if (!b.tints) b.tints = new Map();
      var t = b.tints.get(rgb);
      if (t) return t;
      b.bytes += b.w * b.h * 4;
      OI.bytes += b.w * b.h * 4;
      OI.trim();
      t = document.createElement('canvas');
      t.width = b.w;
      t.height = b.h;
      var g = t.getContext('2d');
      g.drawImage(b.image, 0, 0);
      g.globalCompositeOperation = 'multiply';
      g.fillStyle = '#' + ('000000' + rgb.toString(16)).slice(-6);
      g.fillRect(0, 0, b.w, b.h);
      g.globalCompositeOperation = 'destination-in';
      g.drawImage(b.image, 0, 0);
      b.tints.set(rgb, t);
      return t;
    },

    // One making task's worth of the pictures in `pictures` (key -> {name, w,
    // h}), in order: up to a frame's budget of them (at least a band); each made
    // whole leaves the map. svgOf gives a picture's decoded art, null to leave it
    // for a later task, or undefined to drop it. Whether anything was made.
    makeFrom: function (pictures, svgOf) {
      OI.cost = 0;
      var it = pictures.entries();
      for (var next = it.next(); !next.done; next = it.next()) {
        var key = next.value[0], want = next.value[1];
        var svg = OI.spriteIds.has(key) ? undefined : svgOf(want);
        if (svg === undefined) {
          pictures.delete(key);
          continue;
        }
        if (svg === null) continue;
        if (OI.cost > 0 && OI.cost + want.w * want.h + OI.pictureCost > OI.holdBudget) break;
        if (OI.band(svg, key, want.w, want.h, OI.holdBudget - OI.cost, true)) pictures.delete(key);
        if (OI.cost >= OI.holdBudget) break;
      }
      var any = OI.cost > 0;
      OI.cost = 0;
      return any;
    },
    // One making task: the pictures held frames left (dropped when their art
    // changed meanwhile), then another task while some are left.
    makeWanted: function () {
      OI.making = false;
      OI.makeFrom(OI.wanted, function (want) { return OI.svg(want.name) === want.svg ? want.svg : undefined; });
      if (OI.wanted.size > 0) OI.makeSoon();
    },
    makeSoon: function () {
      if (OI.making) return;
      OI.making = true;
      // A message, not a timer: it comes as soon as the frame's task is over.
      if (!OI.channel) {
        OI.channel = new MessageChannel();
        OI.channel.port1.onmessage = function () {
          try {
            OI.makeWanted();
          } catch (err) {
            // The game waits for these pictures: never for ever.
            OI.wanted.clear();
            console.log('pictures not made: ' + err);
          }
        };
      }
      OI.channel.port2.postMessage(0);
    },
    // The pictures a scene to come will draw, made ahead: a band of them (as
    // much as a making task's budget) in a task after a frame, while nothing
    // else is being made, so that the frames around it keep their pace. A
    // picture still being decoded is decoded first, and waits; one gone from the
    // art, or made meanwhile, is dropped.
    makeAheadSoon: function () {
      if (OI.aheadSoon || (OI.ahead.size === 0 && OI.textsAhead.size === 0)) return;
      OI.aheadSoon = true;
      var went = false;
      var go = function () {
        if (went) return;
        went = true;
        OI.aheadSoon = false;
        try {
          OI.makeAhead();
        } catch (err) {
          OI.ahead.clear();
          OI.textsAhead.clear();
          console.log('pictures not made ahead: ' + err);
        }
      };
      // After the next frame; a hidden page, which draws none, goes on anyway.
      requestAnimationFrame(function () { setTimeout(go, 0); });
      setTimeout(go, 250);
    },
    makeAhead: function () {
      if (OI.wanted.size > 0 || OI.making) return OI.makeAheadSoon();
      var later = Module['artLater'];
      var any = OI.makeFrom(OI.ahead, function (want) {
        var svg = OI.svg(want.name);
        if (svg) return svg;
        if (!later || !later.has(want.name)) return undefined;
        // Decoded next, before the pictures no frame is about to draw.
        if (Module['wantArt']) Module['wantArt'](want.name);
        return null;
      });
      // The texts once no picture is made in a task (one task, one budget).
      if (!any) any = OI.makeTextsAhead();
      // Only pictures still being decoded, or texts whose fonts are on their way,
      // left: tried again a while later.
      if (OI.ahead.size > 0 || OI.textsAhead.size > 0) {
        if (any) OI.makeAheadSoon();
        else setTimeout(OI.makeAheadSoon, 100);
      }
    },
    // What a text's bitmap is cached by.
    textKey: function (text, font, px, wrap, align, rgb) {
      return [text, font, px, wrap, align, rgb].join('\u0001');
    },
    // A text's bitmap, made now and cached under key; its id.
    makeText: function (text, font, px, wrap, align, rgb, key) {
      var g = OI.scratch.getContext('2d');
      g.font = px + 'px ' + OI.fontFamily(font);
      var lines = OI.wrapLines(g, text, wrap);
      var m = g.measureText('Hg');
      var ascent = Math.ceil(m.fontBoundingBoxAscent || px * 0.8);
      var descent = Math.ceil(m.fontBoundingBoxDescent || px * 0.2);
      var skip = ascent + descent;
      var widths = lines.map(function (l) { return Math.ceil(g.measureText(l).width); });
      var w = Math.max(1, Math.max.apply(null, widths));
      var h = Math.max(1, skip * lines.length);
      var bmp = document.createElement('canvas');
      bmp.width = w;
      bmp.height = h;
      var t = bmp.getContext('2d');
      t.font = g.font;
      t.fillStyle = '#' + ('000000' + rgb.toString(16)).slice(-6);
      t.textBaseline = 'alphabetic';
      lines.forEach(function (l, i) {
        var x = align === 0 ? 0 : align === 1 ? (w - widths[i]) / 2 : w - widths[i];
        t.fillText(l, x, i * skip + ascent);
      });
      return OI.newBitmap(bmp, w, h, key, OI.textIds);
    },
    // Texts a scene to come will draw: as many as a making task's budget, each
    // counted as a picture of its size. One whose font is still on its way waits.
    makeTextsAhead: function () {
      var cost = 0, fontsLater = Module['fontsLater'];
      var it = OI.textsAhead.entries();
      for (var next = it.next(); !next.done && cost < OI.holdBudget; next = it.next()) {
        var key = next.value[0], t = next.value[1];
        if (fontsLater && fontsLater.has(t.font)) continue;
        OI.textsAhead.delete(key);
        if (OI.textIds.has(key)) continue;
        var b = OI.bitmaps.get(OI.makeText(t.text, t.font, t.px, t.wrap, t.align, t.rgb, key));
        cost += b.w * b.h + OI.pictureCost;
      }
      return cost > 0;
    },
    // Whether a held frame waits for a bitmap the page is still making.
    waitsForPage: function () {
      var coming = Module['readyArtComing'];
      if (!coming || OI.readyWaits.size === 0) return false;
      var waits = false;
      OI.readyWaits.forEach(function (key) { if (coming.has(key)) waits = true; });
      return waits;
    },
    // Whether this frame may be held for its pictures (see holdBudget): not one
    // that has just resized the canvas, which would show it cleared, unless no
    // frame has been shown yet (the page's loading screen stays until one is).
    mayHold: function () {
      return !Module['scripted'] && OI.heldFrames < OI.maxHeldFrames &&
        (OI.shownFrames === 0 || OI.resizedAt !== OI.frame);
    },
    // Has the browser raster what a bitmap's context was given to draw, from
    // row y on, now rather than when the bitmap is first drawn (reading one of
    // its pixels needs it drawn).
    raster: function (g, y) { g.getImageData(0, y, 1, 1); },
    // The next rows of a picture made in bands (about budget pixels of it, at
    // least one row), rastered now when asked; its id once it is whole, else 0.
    band: function (svg, key, w, h, budget, raster) {
      var p = OI.pending.get(key);
      if (!p) {
        var c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        p = {bmp: c, g: c.getContext('2d'), done: 0, frame: OI.frame};
        OI.pending.set(key, p);
      }
      p.frame = OI.frame;
      var rows = Math.min(h - p.done, Math.max(1, Math.floor(budget / w)));
      p.g.save();
      p.g.beginPath();
      p.g.rect(0, p.done, w, rows);
      p.g.clip();
      p.g.drawImage(svg.image, 0, 0, w, h);
      p.g.restore();
      if (raster) OI.raster(p.g, p.done);
      p.done += rows;
      OI.made += rows * w;
      OI.cost += rows * w + OI.pictureCost;
      if (p.done < h) return 0;
      OI.pending.delete(key);
      return OI.newBitmap(p.bmp, w, h, key, OI.spriteIds);
    },

    // The key of the cached bitmap of a picture closest in size to w x h (a
    // larger one before a smaller), or null.
    nearest: function (name, w, h) {
      var prefix = name + '|', best = null, bestScore = Infinity;
      OI.spriteIds.forEach(function (id, key) {
        if (key.lastIndexOf(prefix, 0) !== 0) return;
        var b = OI.bitmaps.get(id);
        var ratio = Math.log(Math.max(b.w / w, b.h / h));
        var score = ratio >= 0 ? ratio : -2 * ratio;
        if (score < bestScore) {
          bestScore = score;
          best = key;
        }
      });
      return best;
    },
    // --- text
    fontFamily: function (font) { return '"oi-' + font + '"'; },
    wrapLines: function (g, text, wrap) {
      var out = [];
      text.split('\n').forEach(function (para) {
        if (wrap <= 0) { out.push(para); return; }
        var words = para.split(' ');
        var line = '';
        words.forEach(function (word) {
          var tryLine = line === '' ? word : line + ' ' + word;
          if (line !== '' && g.measureText(tryLine).width > wrap) {
            out.push(line);
            line = word;
          } else {
            line = tryLine;
          }
        });
        out.push(line);
      });
      return out;
    },
  },

  oi_web_init: function (audible) {
    OI.audible = !!audible;
    OI.init();
    // A clip fetched after the first frame starts the loops waiting for it.
    Module['clipArrived'] = function (name) { OI.startWaiting(name); };
    // Whether pictures the game is waiting for are being made, or made and not
    // drawn yet (the page leaves decoding others until they are drawn).
    Module['picturesWaiting'] = function () { return OI.wanted.size > 0 || OI.heldFrames > 0; };
  },

  // Sets the canvas's pixel size to its shown size on this screen.
  oi_canvas_size: function (wPtr, hPtr) {
    var c = OI.canvas;
    var dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(c.clientWidth * dpr)), h = Math.max(1, Math.round(c.clientHeight * dpr));
    if (c.width !== w || c.height !== h) OI.resizedAt = OI.frame + 1;
    if (c.width !== w) c.width = w;
    if (c.height !== h) c.height = h;
    HEAP32[wPtr >> 2] = c.width;
    HEAP32[hPtr >> 2] = c.height;
  },

  // Takes the next waiting event: its kind (0 none, 1 down, 2 move, 3 up, 4 back
  // down, 5 back up, 6 hidden, 7 shown, 8 wheel), its position in canvas pixels
  // and a wheel's notches.
  oi_next_event: function (xPtr, yPtr, notchesPtr) {
    var e = OI.events.shift();
    if (!e) return 0;
    HEAPF32[xPtr >> 2] = e[1];
    HEAPF32[yPtr >> 2] = e[2];
    HEAPF32[notchesPtr >> 2] = e[3] || 0;
    return e[0];
  },

  // A frame begins: what it draws is kept in the caches until the next one.
  oi_begin_frame: function () {
    OI.frame++;
    OI.made = 0;
    OI.cost = 0;
    OI.banding = false;
    // What held frames left and the last two frames no longer asked for is not made.
    OI.wanted.forEach(function (want, key) { if (want.frame + 2 < OI.frame) OI.wanted.delete(key); });
    OI.leftOut = false;
    OI.standIn = false;
    OI.held = false;
    if (OI.drawn) OI.drawn = [];
    // A picture asked for no more (the animation moved on) is not finished.
    OI.pending.forEach(function (p, key) { if (p.frame + 30 < OI.frame) OI.pending.delete(key); });
  },

  oi_clear: function (r, g, b) {
    var ctx = OI.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    ctx.fillRect(0, 0, OI.canvas.width, OI.canvas.height);
  },

  // Limits drawing to a rectangle of pixels (the whole frame when w is 0).
  oi_clip: function (x, y, w, h) {
    var ctx = OI.ctx;
    ctx.restore();
    ctx.save();
    if (w > 0) {
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
    }
  },

  // A rectangle centred at (cx, cy), turned by deg degrees counter-clockwise.
  oi_fill: function (cx, cy, w, h, deg, r, g, b, a) {
    var ctx = OI.ctx;
    ctx.globalAlpha = a;
    ctx.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    if (deg === 0) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
    } else {
      var rad = -deg * Math.PI / 180;
      ctx.setTransform(Math.cos(rad), Math.sin(rad), -Math.sin(rad), Math.cos(rad), cx, cy);
      cx = 0;
      cy = 0;
    }
    ctx.fillRect(cx - w / 2, cy - h / 2, w, h);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  },

  // The bitmap of an SVG picture at w x h pixels (its id), -2 while the picture
  // is still being decoded, -3 when the frame is held for it (made in a later
  // frame), or -1 when it is missing or unreadable; exact: w x h is its steady
  // drawn size. Past the frame's making budget it may be another size of the picture.
  oi_sprite: function (namePtr, w, h, exact) {
    var name = UTF8ToString(namePtr);
    var key = name + '|' + w + '|' + h;
    if (OI.spriteIds.has(key)) return OI.touch(OI.spriteIds, key);
    var ready = Module['readyArt'] && Module['readyArt'].get(key);
    if (ready) {
      // Made by the page while the program streamed (the splash's backdrop).
      Module['readyArt'].delete(key);
      OI.readyWaits.delete(key);
      return OI.newBitmap(ready, w, h, key, OI.spriteIds);
    }
    var coming = Module['readyArtComing'];
    if (coming && coming.has(key) && OI.mayHold()) {
      // Still being made by the page: the frame waits for it.
      OI.readyWaits.add(key);
      OI.held = true;
      return -3;
    }
    var svg = OI.svg(name);
    if (!svg) {
      // Still being decoded (the first scenes' pictures come first): nothing yet.
      var later = Module['artLater'];
      if (!later || !later.has(name)) return -1;
      OI.leftOut = true;
      if (Module['wantArt']) Module['wantArt'](name);
      return -2;
    }
    var left = OI.makeBudget - OI.made;
    if (w * h > left) {
      var near = OI.nearest(name, w, h);
      if (near && (!exact || OI.banding)) {
        if (exact) OI.standIn = true;
        return OI.touch(OI.spriteIds, near);
      }
      if (near) {
        // Some rows now (at least a quarter of a frame's budget, so that it
        // comes), the nearest size drawn meanwhile.
        OI.banding = true;
        var id = OI.band(svg, key, w, h, Math.max(left, OI.makeBudget / 4), OI.mayHold());
        if (id) return id;
        OI.standIn = true;
        return OI.touch(OI.spriteIds, near);
      }
    }
    var mayHold = OI.mayHold();
    if (mayHold && (OI.sceneStart || OI.cost + w * h + OI.pictureCost > OI.holdBudget)) {
      OI.held = true;
      OI.wanted.set(key, {name: name, svg: svg, w: w, h: h, frame: OI.frame});
      return -3;
    }
    OI.made += w * h;
    OI.cost += w * h + OI.pictureCost;
    var bmp = document.createElement('canvas');
    bmp.width = w;
    bmp.height = h;
    var g = bmp.getContext('2d');
    g.drawImage(svg.image, 0, 0, w, h);
    if (mayHold) OI.raster(g, 0);
    return OI.newBitmap(bmp, w, h, key, OI.spriteIds);
  },

  // A text a scene to come will draw (as oi_text sets it): made ahead of need,
  // between frames (see makeAhead), unless it is made already.
  oi_text_ahead: function (textPtr, fontPtr, px, wrap, align, rgb) {
    if (Module['scripted']) return;
    var text = UTF8ToString(textPtr), font = UTF8ToString(fontPtr);
    var key = OI.textKey(text, font, px, wrap, align, rgb);
    if (OI.textIds.has(key) || OI.textsAhead.has(key)) return;
    OI.textsAhead.set(key, {text: text, font: font, px: px, wrap: wrap, align: align, rgb: rgb});
    OI.makeAheadSoon();
  },

  // A picture a scene to come will draw at w x h pixels: made ahead of need,
  // between frames (see makeAhead), unless it is made already.
  oi_sprite_ahead: function (namePtr, w, h) {
    if (Module['scripted']) return;
    var name = UTF8ToString(namePtr);
    var key = name + '|' + w + '|' + h;
    if (OI.spriteIds.has(key) || OI.ahead.has(key)) return;
    OI.ahead.set(key, {name: name, w: w, h: h});
    OI.makeAheadSoon();
  },

  // Writes the box of the largest wholly opaque rectangle of a picture as
  // fractions of its size (x0, y0, x1, y1) and returns 1, or 0 when it has none
  // (found by the page when it decodes the picture).
  oi_opaque_core: function (namePtr, out) {
    var svg = OI.svg(UTF8ToString(namePtr));
    var core = svg && svg.core;
    if (!core) return 0;
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = core[i];
    return 1;
  },

  oi_svg_aspect: function (namePtr) {
    var svg = OI.svg(UTF8ToString(namePtr));
    return svg ? svg.aspect : 0;
  },

  // Draws a bitmap into the rectangle (x, y, w, h) turned by deg degrees
  // counter-clockwise about the point (px, py) of the rectangle, mirrored as asked,
  // multiplied by the colour rgb and with opacity a.
  oi_draw: function (id, x, y, w, h, deg, px, py, flipX, flipY, rgb, a) {
    var b = OI.bitmaps.get(id);
    if (!b) return;
    var ctx = OI.ctx;
    ctx.globalAlpha = a;
    var image = OI.tinted(b, rgb);
    if (deg === 0 && !flipX && !flipY) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.drawImage(image, x, y, w, h);
      return;
    }
    var rad = -deg * Math.PI / 180;
    ctx.setTransform(1, 0, 0, 1, x + px, y + py);
    ctx.rotate(rad);
    ctx.scale(flipX ? -1 : 1, flipY ? -1 : 1);
    ctx.drawImage(image, flipX ? px - w : -px, flipY ? py - h : -py, w, h);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  },

  // The widest line of a text at a font and pixel size.
  oi_text_width: function (textPtr, fontPtr, px) {
    var g = OI.scratch.getContext('2d');
    g.font = px + 'px ' + OI.fontFamily(UTF8ToString(fontPtr));
    var widest = 0;
    UTF8ToString(textPtr).split('\n').forEach(function (line) {
      widest = Math.max(widest, Math.ceil(g.measureText(line).width));
    });
    return widest;
  },

  // The bitmap of a text in a colour (lines broken at wrap pixels when wrap > 0,
  // aligned 0 left, 1 centre, 2 right); writes its size and returns its id, or 0
  // while its font is still on its way (a text set in another font would stay so).
  oi_text: function (textPtr, fontPtr, px, wrap, align, rgb, wPtr, hPtr) {
    var text = UTF8ToString(textPtr), font = UTF8ToString(fontPtr);
    var fontsLater = Module['fontsLater'];
    if (fontsLater && fontsLater.has(font)) {
      OI.leftOut = true;
      HEAP32[wPtr >> 2] = 0;
      HEAP32[hPtr >> 2] = 0;
      return 0;
    }
    var key = OI.textKey(text, font, px, wrap, align, rgb);
    var id = OI.textIds.has(key) ? OI.touch(OI.textIds, key) : OI.makeText(text, font, px, wrap, align, rgb, key);
    var b = OI.bitmaps.get(id);
    HEAP32[wPtr >> 2] = b.w;
    HEAP32[hPtr >> 2] = b.h;
    return id;
  },

  // Reads a rectangle of the canvas as RGBA rows from the top into out.
  oi_read_pixels: function (x, y, w, h, out) {
    var data = OI.ctx.getImageData(x, y, w, h).data;
    HEAPU8.set(data, out);
    return 1;
  },

  // Encodes RGBA rows as a PNG; returns its length and writes a malloc'd buffer.
  oi_encode_png: function (w, h, rgba, outPtr) {
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var g = c.getContext('2d');
    var img = g.createImageData(w, h);
    img.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
    g.putImageData(img, 0, 0);
    var b64 = c.toDataURL('image/png').split(',')[1];
    var bin = atob(b64);
    var buf = _malloc(bin.length);
    for (var i = 0; i < bin.length; i++) HEAPU8[buf + i] = bin.charCodeAt(i);
    HEAP32[outPtr >> 2] = buf;
    return bin.length;
  },

  // --- sound: voices are tracked by the C++ side; these make them heard.
  // A clip's length in seconds, known from the first pack before the clip itself
  // arrives (the sounds come after the first frame); -1 for one that does not exist.
  oi_clip_seconds: function (namePtr) {
    var name = UTF8ToString(namePtr);
    var b = OI.clips.get(name);
    if (b) return b.duration;
    var known = Module['clipSeconds'];
    return known && Object.prototype.hasOwnProperty.call(known, name) ? known[name] : -1;
  },
  oi_sound_play: function (voice, namePtr, loop, volume) {
    if (!OI.audible) return;
    var clip = UTF8ToString(namePtr);
    if (!OI.audio || !OI.clips.has(clip)) {
      // Browsers start sound only after a tap, and the music comes after the first
      // frame: a loop waits for both, an effect is lost.
      if (loop) OI.music.set(voice, {clip: clip, volume: volume});
      return;
    }
    OI.startVoice(voice, clip, !!loop, volume);
  },
  oi_sound_stop: function (voice) {
    OI.music.delete(voice);
    var v = OI.voices.get(voice);
    if (!v) return;
    OI.voices.delete(voice);
    try { v.source.stop(); } catch (err) {}
  },
  oi_sound_pause: function (paused) {
    if (!OI.audio) return;
    if (paused) OI.audio.suspend(); else OI.audio.resume();
  },

  // A scene's first frame drawn (not held): a mark on the page's performance
  // timeline, and another at its first frame with nothing left out.
  oi_scene_shown: function (namePtr) {
    OI.scene = UTF8ToString(namePtr);
    OI.sceneStart = true;
    OI.sceneMarked = false;
    OI.sceneWhole = false;
  },
  // Whether pictures a held frame left are still being made: the game then
  // waits with its next frame, so that the making tasks have the time.
  oi_pictures_waiting: function () { return OI.wanted.size > 0 || OI.waitsForPage() ? 1 : 0; },
  // Whether this frame is held (not drawn; see holdBudget), asked once its
  // pictures are made and before anything is drawn.
  oi_frame_held: function () {
    OI.sceneStart = false;
    if (!OI.held) {
      OI.heldFrames = 0;
      if (OI.shownFrames++ === 0 && Module['firstFrameShown']) Module['firstFrameShown']();
      return 0;
    }
    OI.heldFrames++;
    OI.leftOut = true;
    if (OI.wanted.size > 0) OI.makeSoon();
    return 1;
  },
  // For tests, which set OI.drawn to an array: each picture and text of the last
  // frame, its box and where it was drawn, in canvas pixels ([x, y, w, h]).
  oi_recording: function () { return OI.drawn ? 1 : 0; },
  oi_drawn: function (kind, namePtr, bx, by, bw, bh, x, y, w, h) {
    OI.drawn.push({kind: kind ? 'text' : 'picture', name: UTF8ToString(namePtr), box: [bx, by, bw, bh],
      drawn: [x, y, w, h]});
  },
  // Whether the frame drawn is all there is to it: nothing left out, no picture
  // at a stand-in size, not held.
  oi_frame_whole: function () { return OI.held || OI.leftOut || OI.standIn ? 0 : 1; },
  oi_end_frame: function () {
    if (OI.held) return;
    if (!OI.sceneMarked) {
      OI.sceneMarked = true;
      try { performance.mark('oi-scene:' + OI.scene); } catch (err) {}
    }
    if (OI.sceneWhole || OI.leftOut) return;
    OI.sceneWhole = true;
    try { performance.mark('oi-scene-whole:' + OI.scene); } catch (err) {}
  },

  // --- the frame loop: the program's frame function once a display frame, from
  // the next one on, until it is stopped or the program aborts (an exception
  // out of a frame ends the loop, as nothing after it could be trusted).
  oi_run_frames__deps: ['$OI', '$callUserCallback'],
  oi_run_frames: function (fn) {
    var loop = ++OI.loop;
    var tick = function () {
      if (ABORT || loop !== OI.loop) return;
      callUserCallback(function () { {{{ makeDynCall('v', 'fn') }}}(); });
      if (!ABORT && loop === OI.loop) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  },
  oi_stop_frames__deps: ['$OI'],
  oi_stop_frames: function () { OI.loop++; },
  // Runs fn in a task of its own, after what the page has to do now (a frame
  // drawn is shown first).
  oi_next_task__deps: ['$callUserCallback'],
  oi_next_task: function (fn) {
    setTimeout(function () {
      if (!ABORT) callUserCallback(function () { {{{ makeDynCall('v', 'fn') }}}(); });
    }, 0);
  },

  // --- quitting. An installed app (its own window) leaves through history, as
  // the system's back does; where nothing lies behind it, or in a browser's tab,
  // which a page cannot close, the page shows its closing screen instead.
  oi_leave: function () {
    if (OI.leaving) return;
    var standalone = ['standalone', 'fullscreen', 'minimal-ui'].some(function (m) {
      return window.matchMedia && matchMedia('(display-mode: ' + m + ')').matches;
    }) || navigator.standalone === true;
    var closing = function () { if (Module['showClosed']) Module['showClosed'](); };
    OI.leaving = standalone ? 'app' : 'tab';
    if (!OI.pushed) { closing(); return; }
    if (standalone) {
      history.back();
      // Still here: nothing lay behind the page.
      setTimeout(function () { if (document.visibilityState === 'visible') closing(); }, 800);
    } else {
      // Our entry is taken back, so the next back leaves the page.
      history.back();
      closing();
    }
  },

  // --- device services
  oi_online: function () { return OI.online ? 1 : 0; },
  oi_today: function () {
    var d = new Date();
    return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
  },

  oi_open_url: function (urlPtr) {
    window.open(UTF8ToString(urlPtr), '_blank', 'noopener');
  },

  // Shares the text, with the files (paths one a line) where the browser can
  // share them; otherwise the text goes to the clipboard and each file is offered
  // as a download.
  oi_share: function (subjectPtr, textPtr, pathsPtr, typesPtr) {
    var subject = UTF8ToString(subjectPtr), text = UTF8ToString(textPtr);
    var paths = UTF8ToString(pathsPtr).split('\n').filter(function (p) { return p !== ''; });
    var types = UTF8ToString(typesPtr).split('\n');
    var files = [];
    paths.forEach(function (p, i) {
      try {
        var name = p.split('/').pop();
        var type = types[i] || (/\.png$/i.test(name) ? 'image/png' : 'application/octet-stream');
        files.push(new File([FS.readFile(p)], name, {type: type}));
      } catch (err) {}
    });
    var fallback = function () {
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(subject + '\n' + text).catch(function () {});
      files.forEach(function (f) {
        var a = document.createElement('a');
        a.href = URL.createObjectURL(f);
        a.download = f.name;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
      });
    };
    var withFiles = files.length > 0 && navigator.canShare && navigator.canShare({files: files});
    if (navigator.share && (withFiles || files.length === 0)) {
      var data = {title: subject, text: text};
      if (withFiles) data.files = files;
      navigator.share(data).catch(function (err) { if (!err || err.name !== 'AbortError') fallback(); });
      return;
    }
    fallback();
  },

  // --- preferences: the page's store shared by every tab (web/store.js).
  // The value of a key as this tab knows it; *found is 0 when it has none.
  oi_pref_get: function (keyPtr, foundPtr) {
    var v = window.OIStore ? OIStore.get(UTF8ToString(keyPtr)) : undefined;
    HEAP32[foundPtr >> 2] = v === undefined ? 0 : 1;
    return v === undefined ? 0 : v;
  },
  oi_pref_set: function (keyPtr, value) {
    if (window.OIStore) OIStore.set(UTF8ToString(keyPtr), value);
  },
  // Runs the game's change `handle` on the copy now and on the stored value in
  // the store's turn; the change is released when the turn is over.
  oi_pref_modify: function (keyPtr, handle) {
    var change = function (v) { return Module['_oi_pref_change'](handle, v); };
    var release = function () { Module['_oi_pref_release'](handle); };
    if (!window.OIStore) { var v = change(0); release(); return v; }
    return OIStore.modify(UTF8ToString(keyPtr), change, release);
  },
  oi_pref_refused: function () { return window.OIStore && OIStore.refused ? 1 : 0; },
});

// Every function above uses the shared state.
Object.keys(LibraryManager.library).forEach(function (name) {
  if (name.indexOf('oi_') === 0 && !LibraryManager.library[name + '__deps'])
    LibraryManager.library[name + '__deps'] = ['$OI', '$FS'];
});
