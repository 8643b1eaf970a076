// The page's accessible side of the game (linked with --js-library beside
// web_library.js): a hidden mirror of the buttons the keyboard focus reaches, in
// the same order and with the same names, so a screen reader's own navigation and
// activation work; a polite live region for what changed; the focus keys; and the
// browser's reduced-motion wish. The C++ side is web_access.cpp.

mergeInto(LibraryManager.library, {
  $OIA: {
    root: null,      // <main>: the heading, the mirror's list and the live region
    list: null,
    live: null,
    queue: [],       // [kind, a, b]: 1 key down, 2 key up, 3 activate, 4 focus
    revision: 0,     // of the names the mirror shows
    ring: false,     // the game's focus ring is shown: the mirror's focus follows it
    lastSaid: '',
    hide: function (el) {
      // Out of sight, in the accessibility tree.
      el.style.cssText = 'position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;' +
        'overflow:hidden;clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap;';
    },
    next: null,      // the mirror's next state, applied after the frame (oi_access_update)
    channel: null,
    apply: function () {
      var next = OIA.next, list = OIA.list;
      OIA.next = null;
      if (!next || !list) return;
      var want = next.names.length ? next.names.split('\n') : [];
      var focused = next.focused;
      OIA.revision = next.revision;
      OIA.ring = next.ring;
      var had = list.children.length;
      for (var i = 0; i < want.length; i++) {
        var b = i < had ? list.children[i] : null;
        if (!b) {
          b = document.createElement('button');
          b.type = 'button';
          b.tabIndex = -1;
          b.dataset.index = i;
          list.appendChild(b);
        }
        if (b.textContent !== want[i]) b.textContent = want[i];
      }
      while (list.children.length > want.length) list.removeChild(list.lastChild);
      // One button in the page's Tab order: the focused one (a roving focus).
      for (var j = 0; j < list.children.length; j++) list.children[j].tabIndex = j === focused ? 0 : -1;
      if (focused < 0 && list.children.length) list.children[0].tabIndex = 0;
      var target = focused >= 0 ? list.children[focused] : null;
      if (target && OIA.ring && document.activeElement !== target) {
        OIA.moving = true;
        target.focus({preventScroll: true});
        OIA.moving = false;
      }
      // Laid out now, in this task, rather than in the next frame's.
      void list.offsetHeight;
    },
    keyCode: function (e) {
      switch (e.key) {
        case 'Tab': return 9;
        case 'Enter': return 13;
        case ' ': case 'Spacebar': return 32;
        case 'ArrowLeft': return 0x10001;
        case 'ArrowRight': return 0x10002;
        case 'ArrowUp': return 0x10003;
        case 'ArrowDown': return 0x10004;
        case 'Shift': return 0x10010;
        default: return 0;
      }
    },
  },

  oi_access_init: function () {
    var main = document.createElement('main');
    main.id = 'access';
    OIA.hide(main);
    var h = document.createElement('h1');
    h.textContent = document.title || 'Operator Isle';
    main.appendChild(h);
    var list = document.createElement('div');
    list.id = 'access-buttons';
    main.appendChild(list);
    var live = document.createElement('div');
    live.id = 'access-said';
    live.setAttribute('role', 'status');
    live.setAttribute('aria-live', 'polite');
    main.appendChild(live);
    document.body.appendChild(main);
    OIA.root = main;
    OIA.list = list;
    OIA.live = live;
    var canvas = document.getElementById('game');
    if (canvas) {
      // The picture itself says nothing: its buttons are in the mirror.
      canvas.setAttribute('aria-hidden', 'true');
      canvas.removeAttribute('tabindex');
    }
    window.addEventListener('keydown', function (e) {
      var code = OIA.keyCode(e);
      if (!code || e.altKey || e.ctrlKey || e.metaKey) return;
      OIA.queue.push([1, code, 0]);
      if (code !== 0x10010) e.preventDefault();  // the game moves the focus, not the page
    });
    window.addEventListener('keyup', function (e) {
      var code = OIA.keyCode(e);
      if (!code) return;
      OIA.queue.push([2, code, 0]);
      if (code === 32 || code === 13) e.preventDefault();
    });
    list.addEventListener('click', function (e) {
      var b = e.target.closest ? e.target.closest('button') : null;
      if (!b) return;
      OIA.queue.push([3, +b.dataset.index, OIA.revision]);
    });
    list.addEventListener('focusin', function (e) {
      var b = e.target.closest ? e.target.closest('button') : null;
      if (b && !OIA.moving) OIA.queue.push([4, +b.dataset.index, OIA.revision]);
    });
  },

  // names: the buttons' names joined by "\n"; focused: the game's focus (-1 none).
  // The mirror is brought up to date in a task of its own after the frame's, laid
  // out there too: a scene's new buttons then cost its frames nothing.
  oi_access_update: function (revision, namesPtr, focused, ring) {
    if (!OIA.list) return;
    var soon = OIA.next !== null;
    OIA.next = {revision: revision, names: UTF8ToString(namesPtr), focused: focused, ring: !!ring};
    if (soon) return;
    if (!OIA.channel) {
      OIA.channel = new MessageChannel();
      OIA.channel.port1.onmessage = OIA.apply;
    }
    OIA.channel.port2.postMessage(0);
  },
  oi_access_say: function (textPtr) {
    var text = UTF8ToString(textPtr);
    if (!OIA.live) return;
    // The same words twice are still news: a changed text is what gets read.
    if (text === OIA.lastSaid) text += '\u00a0';
    OIA.lastSaid = text;
    OIA.live.textContent = text;
  },

  oi_access_next: function (aPtr, bPtr) {
    var e = OIA.queue.shift();
    if (!e) return 0;
    HEAP32[aPtr >> 2] = e[1];
    HEAP32[bPtr >> 2] = e[2];
    return e[0];
  },

  oi_reduced_motion: function () {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },
});

Object.keys(LibraryManager.library).forEach(function (name) {
  if (name.indexOf('oi_access') === 0 || name === 'oi_reduced_motion')
    LibraryManager.library[name + '__deps'] = ['$OIA'];
});
