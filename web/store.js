// The game's preferences in the browser: one store for every tab of the page.
//
// IndexedDB holds the values; each entry is {v: value, n: turn}, n counting the
// writes made to that key. Every write is a read-modify-write in one readwrite
// transaction, and IndexedDB runs the transactions of all tabs on one store one
// after another, so the change is worked out on the value as the last turn left
// it and two tabs never lose either's change.
//
// The game reads synchronously, from a copy held here: it is loaded before the
// game starts, changed at once by this tab's own writes (the game sees them at
// the next read), and brought up to date after every turn, this tab's (as
// committed) or another's (told over a BroadcastChannel), and again whenever the
// page is shown. Of two values of a key, the one with the later turn wins.
//
// When the browser refuses storage (blocked, or full), the game plays on with
// the copy alone and `refused` turns true; the menu then tells the player.
'use strict';
(function () {
  var kStore = 'prefs';
  var db = null, channel = null, name = '';
  var view = new Map();      // key -> {v, n}
  var pending = new Map();   // key -> this tab's writes not yet committed
  var latest = new Map();    // key -> {v, n}: the latest turn heard while writes were pending
  var listeners = [];

  var store = {refused: false, ready: false};

  function refuse(why) {
    if (!store.refused) console.log('prefs: the browser refused storage (' + why + '): progress is not kept');
    store.refused = true;
    listeners.forEach(function (f) { f(); });
  }

  // A committed turn (ours or another tab's) of `key`.
  function heard(key, rec) {
    if (!rec) return;
    if (pending.get(key)) {
      var l = latest.get(key);
      if (!l || rec.n > l.n) latest.set(key, rec);
      return;
    }
    var cur = view.get(key);
    if (!cur || rec.n > cur.n) view.set(key, rec);
  }

  function settle(key) {
    var left = (pending.get(key) || 1) - 1;
    if (left > 0) { pending.set(key, left); return; }
    pending.delete(key);
    var l = latest.get(key);
    latest.delete(key);
    if (l) {
      var cur = view.get(key);
      // The committed value replaces the copy's guess even at an equal turn.
      if (!cur || l.n >= cur.n) view.set(key, l);
    }
  }

  function readAll() {
    return new Promise(function (resolve) {
      if (!db) { resolve(); return; }
      var tx;
      try { tx = db.transaction(kStore, 'readonly'); } catch (e) { resolve(); return; }
      var st = tx.objectStore(kStore);
      var keys = st.getAllKeys(), values = st.getAll();
      tx.oncomplete = function () {
        keys.result.forEach(function (k, i) { heard(String(k), values.result[i]); });
        resolve();
      };
      tx.onerror = tx.onabort = function () { resolve(); };
    });
  }

  // Opens the store `dbName`; entries under `oldPrefix` in localStorage (where
  // earlier versions kept progress) are taken in when the store is new.
  store.open = function (dbName, oldPrefix) {
    name = dbName;
    try {
      if (navigator.storage && navigator.storage.persist)
        navigator.storage.persist().then(function (kept) {
          if (!kept) console.log('prefs: the browser may clear this page\'s storage when space runs short');
        }, function () {});
    } catch (e) {}
    return new Promise(function (resolve) {
      var req;
      try {
        req = indexedDB.open(dbName, 1);
      } catch (e) {
        refuse(e && e.name || 'no IndexedDB');
        resolve();
        return;
      }
      req.onupgradeneeded = function () { req.result.createObjectStore(kStore); };
      req.onerror = function () { refuse(req.error && req.error.name || 'open failed'); resolve(); };
      req.onblocked = function () {};
      req.onsuccess = function () {
        db = req.result;
        db.onversionchange = function () { db.close(); db = null; };
        try {
          channel = new BroadcastChannel('operator-isle-store:' + dbName);
          channel.onmessage = function (e) { if (e.data && typeof e.data.key === 'string') heard(e.data.key, e.data.rec); };
        } catch (e) {}
        importOld(oldPrefix).then(readAll).then(function () { store.ready = true; resolve(); });
      };
    });
  };

  function importOld(prefix) {
    var old = [];
    try {
      for (var i = 0; prefix && i < localStorage.length; i++) {
        var k = localStorage.key(i);
        var v = k.indexOf(prefix) === 0 ? localStorage.getItem(k) : null;
        if (v !== null && /^-?\d+$/.test(v) && Math.abs(+v) <= 2147483647) old.push([k.slice(prefix.length), +v]);
      }
    } catch (e) {}
    if (!old.length) return Promise.resolve();
    return new Promise(function (resolve) {
      var tx = db.transaction(kStore, 'readwrite');
      var st = tx.objectStore(kStore);
      var count = st.count();
      count.onsuccess = function () {
        if (count.result === 0) old.forEach(function (e) { st.put({v: e[1], n: 1}, e[0]); });
      };
      tx.oncomplete = tx.onerror = tx.onabort = function () { resolve(); };
    });
  }

  // The value of `key` as this tab knows it, or undefined when it has none.
  store.get = function (key) {
    var r = view.get(key);
    return r ? r.v : undefined;
  };

  // Read-modify-write of one key: `change(stored)` gives the new value. It runs
  // at once on the copy (the value returned) and again in the store's turn on
  // the value found there. `done` is called when the turn is over.
  store.modify = function (key, change, done) {
    var cur = view.get(key);
    var value = change(cur ? cur.v : 0) | 0;
    view.set(key, {v: value, n: cur ? cur.n : 0});
    if (!db) { if (done) done(); return value; }
    pending.set(key, (pending.get(key) || 0) + 1);
    var rec = null, tx;
    var finish = function () { settle(key); if (done) done(); };
    try {
      tx = db.transaction(kStore, 'readwrite');
      var st = tx.objectStore(kStore);
      var got = st.get(key);
      got.onsuccess = function () {
        var was = got.result;
        rec = {v: change(was ? was.v : 0) | 0, n: (was ? was.n : 0) + 1};
        st.put(rec, key);
      };
    } catch (e) {
      finish();
      refuse(e && e.name || 'write failed');
      return value;
    }
    tx.oncomplete = function () {
      heard(key, rec);
      finish();
      if (channel) channel.postMessage({key: key, rec: rec});
    };
    tx.onabort = tx.onerror = function () {
      var err = tx.error;
      finish();
      if (err) refuse(err.name);
    };
    return value;
  };

  store.set = function (key, value, done) {
    return store.modify(key, function () { return value; }, done);
  };

  // Empties the store (a scripted run starts from a fresh device).
  store.clear = function () {
    view.clear();
    latest.clear();
    if (!db) return Promise.resolve();
    return new Promise(function (resolve) {
      var tx = db.transaction(kStore, 'readwrite');
      tx.objectStore(kStore).clear();
      tx.oncomplete = tx.onerror = tx.onabort = function () { resolve(); };
    });
  };

  // Called when storage is refused (once).
  store.onRefused = function (f) { listeners.push(f); };

  // A tab the browser froze or hid may have missed news: it reads again when shown.
  document.addEventListener('visibilitychange', function () { if (!document.hidden) readAll(); });
  window.addEventListener('pageshow', function () { readAll(); });

  store.name = function () { return name; };
  store.keys = function () { return Array.from(view.keys()).sort(); };
  window.OIStore = store;
})();
