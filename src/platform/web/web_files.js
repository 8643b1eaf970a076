// The browser program's files (linked with --js-library): folders and regular
// files in memory, and the system calls the C library makes on them. The game
// opens files only through engine/files.h, which needs no more than this: open
// (with O_CREAT, O_EXCL, O_TRUNC, O_APPEND, O_DIRECTORY), stat, read, write,
// seek, sync, rename over a file, unlink and mkdir. There are no links, pipes or
// devices, so a path names a folder, a file or nothing. Standard output and
// error go to the console a line at a time.
//
// The page puts the levels and a script in with FS.writeFile (FS.mkdirTree for
// their folder), and reads a file the game wrote with FS.readFile; those three
// are this object's whole interface. An error inside is an FS.Error with the
// errno it answers (a positive number; system calls return it negated).

mergeInto(LibraryManager.library, {
  $FS: {
    root: null,
    fds: null,       // fd -> {node, pos, read, write, append}
    nextIno: 1,
    lines: null,     // fd 1 and 2: the bytes of the line being written

    Error: function (errno) { this.errno = errno; },

    init: function () {
      if (FS.root) return;
      FS.root = FS.node(true);
      FS.root.parent = FS.root;
      FS.fds = new Map();
      FS.lines = [[], [], []];
    },
    node: function (folder) {
      return folder ? {ino: FS.nextIno++, kids: new Map(), mtime: Date.now()}
                    : {ino: FS.nextIno++, data: new Uint8Array(0), size: 0, mtime: Date.now()};
    },
    fail: function (errno) { throw new FS.Error(errno); },

    // {parent, name, node}: the folder a path ends in, the last name and what
    // stands there (undefined for nothing). Relative paths start at the root,
    // the program's working folder.
    lookup: function (path) {
      FS.init();
      if (typeof path !== 'string' || path === '') FS.fail({{{ cDefine('ENOENT') }}});
      var parts = path.split('/').filter(function (p) { return p !== '' && p !== '.'; });
      var dir = FS.root;
      for (var i = 0; i < parts.length - 1; i++) {
        var next = parts[i] === '..' ? dir.parent : dir.kids.get(parts[i]);
        if (!next) FS.fail({{{ cDefine('ENOENT') }}});
        if (!next.kids) FS.fail({{{ cDefine('ENOTDIR') }}});
        dir = next;
      }
      var name = parts.length ? parts[parts.length - 1] : '.';
      if (name === '..') return {parent: dir.parent, name: name, node: dir.parent};
      if (name === '.') return {parent: dir, name: name, node: dir};
      return {parent: dir, name: name, node: dir.kids.get(name)};
    },
    existing: function (path) {
      var at = FS.lookup(path);
      if (!at.node) FS.fail({{{ cDefine('ENOENT') }}});
      return at.node;
    },
    mkdir: function (path) {
      var at = FS.lookup(path);
      if (at.node) FS.fail({{{ cDefine('EEXIST') }}});
      var n = FS.node(true);
      n.parent = at.parent;
      at.parent.kids.set(at.name, n);
    },
    mkdirTree: function (path) {
      var sofar = '';
      path.split('/').forEach(function (p) {
        if (!p) return;
        sofar += '/' + p;
        var at = FS.lookup(sofar);
        if (!at.node) FS.mkdir(sofar);
        else if (!at.node.kids) FS.fail({{{ cDefine('ENOTDIR') }}});
      });
    },
    setData: function (node, bytes) {
      node.data = bytes;
      node.size = bytes.length;
      node.mtime = Date.now();
    },
    writeFile: function (path, data) {
      var bytes = typeof data === 'string' ? new TextEncoder().encode(data) : new Uint8Array(data);
      var at = FS.lookup(path);
      if (at.node && at.node.kids) FS.fail({{{ cDefine('EISDIR') }}});
      var n = at.node || FS.node(false);
      FS.setData(n, bytes);
      at.parent.kids.set(at.name, n);
    },
    readFile: function (path) {
      var n = FS.existing(path);
      if (n.kids) FS.fail({{{ cDefine('EISDIR') }}});
      return n.data.slice(0, n.size);
    },

    // The system calls' side: a negated errno for an FS.Error, anything else
    // thrown on (a fault of the program, not of its files).
    call: function (f) {
      try {
        return f();
      } catch (e) {
        if (e instanceof FS.Error) return -e.errno;
        throw e;
      }
    },
    stream: function (fd) {
      FS.init();
      var s = FS.fds.get(fd);
      if (!s) FS.fail({{{ cDefine('EBADF') }}});
      return s;
    },
    stat: function (node, buf) {
      var folder = !!node.kids;
      var size = folder ? 4096 : node.size;
      var secs = (node.mtime / 1000) | 0;
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_dev, '1', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.__st_dev_padding, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.__st_ino_truncated, 'node.ino', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mode, 'folder ? ' + cDefine('S_IFDIR') + ' | 511 : ' + cDefine('S_IFREG') + ' | 438', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_nlink, '1', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_uid, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_gid, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_rdev, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.__st_rdev_padding, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_size, 'size', 'i64') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_blksize, '4096', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_blocks, 'Math.ceil(size / 512)', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_atim.tv_sec, 'secs', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_atim.tv_nsec, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mtim.tv_sec, 'secs', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mtim.tv_nsec, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_ctim.tv_sec, 'secs', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_ctim.tv_nsec, '0', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_ino, 'node.ino', 'i64') }}};
      return 0;
    },
    // Reads or writes the pieces of an iovec array at the stream's position.
    transfer: function (s, iov, iovcnt, write) {
      var done = 0;
      for (var i = 0; i < iovcnt; i++) {
        var ptr = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}} >>> 0;
        var len = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}} >>> 0;
        iov += {{{ C_STRUCTS.iovec.__size__ }}};
        var n = s.node;
        if (write) {
          if (s.append) s.pos = n.size;
          var end = s.pos + len;
          if (end > n.data.length) {
            var grown = new Uint8Array(Math.max(end, n.data.length * 2, 256));
            grown.set(n.data.subarray(0, n.size));
            n.data = grown;
          }
          n.data.set(HEAPU8.subarray(ptr, ptr + len), s.pos);
          n.size = Math.max(n.size, end);
          n.mtime = Date.now();
          s.pos = end;
          done += len;
        } else {
          var got = Math.max(0, Math.min(len, n.size - s.pos));
          HEAPU8.set(n.data.subarray(s.pos, s.pos + got), ptr);
          s.pos += got;
          done += got;
          if (got < len) break;
        }
      }
      return done;
    },
  },

  __syscall_open__deps: ['$FS'],
  __syscall_open: function (path, flags, varargs) {
    return FS.call(function () {
      var at = FS.lookup(UTF8ToString(path));
      var access = flags & {{{ cDefine('O_ACCMODE') }}};
      var n = at.node;
      if (n) {
        if ((flags & {{{ cDefine('O_CREAT') }}}) && (flags & {{{ cDefine('O_EXCL') }}})) FS.fail({{{ cDefine('EEXIST') }}});
        if ((flags & {{{ cDefine('O_DIRECTORY') }}}) && !n.kids) FS.fail({{{ cDefine('ENOTDIR') }}});
        if (n.kids && access !== {{{ cDefine('O_RDONLY') }}}) FS.fail({{{ cDefine('EISDIR') }}});
        if (!n.kids && (flags & {{{ cDefine('O_TRUNC') }}}) && access !== {{{ cDefine('O_RDONLY') }}}) FS.setData(n, new Uint8Array(0));
      } else {
        if (!(flags & {{{ cDefine('O_CREAT') }}})) FS.fail({{{ cDefine('ENOENT') }}});
        if (flags & {{{ cDefine('O_DIRECTORY') }}}) FS.fail({{{ cDefine('EINVAL') }}});
        n = FS.node(false);
        at.parent.kids.set(at.name, n);
      }
      var fd = 3;
      while (FS.fds.has(fd)) fd++;
      FS.fds.set(fd, {node: n, pos: 0, read: access !== {{{ cDefine('O_WRONLY') }}},
                      write: access !== {{{ cDefine('O_RDONLY') }}}, append: !!(flags & {{{ cDefine('O_APPEND') }}})});
      return fd;
    });
  },
  __syscall_stat64__deps: ['$FS'],
  __syscall_stat64: function (path, buf) {
    return FS.call(function () { return FS.stat(FS.existing(UTF8ToString(path)), buf); });
  },
  // Nothing here is a link, so lstat is stat.
  __syscall_lstat64__deps: ['$FS'],
  __syscall_lstat64: function (path, buf) {
    return FS.call(function () { return FS.stat(FS.existing(UTF8ToString(path)), buf); });
  },
  __syscall_fstat64__deps: ['$FS'],
  __syscall_fstat64: function (fd, buf) {
    return FS.call(function () { return FS.stat(FS.stream(fd).node, buf); });
  },
  // Paths from a folder's fd resolve from the root: the program opens folders
  // only to sync them.
  __syscall_fstatat64__deps: ['$FS'],
  __syscall_fstatat64: function (dirfd, path, buf, flags) {
    return FS.call(function () {
      var p = UTF8ToString(path);
      if (p === '' && (flags & {{{ cDefine('AT_EMPTY_PATH') }}})) return FS.stat(FS.stream(dirfd).node, buf);
      if (p.charAt(0) !== '/' && dirfd !== {{{ cDefine('AT_FDCWD') }}}) FS.fail({{{ cDefine('ENOTSUP') }}});
      return FS.stat(FS.existing(p), buf);
    });
  },
  __syscall_mkdir__deps: ['$FS'],
  __syscall_mkdir: function (path, mode) {
    return FS.call(function () { FS.mkdir(UTF8ToString(path)); return 0; });
  },
  __syscall_unlink__deps: ['$FS'],
  __syscall_unlink: function (path) {
    return FS.call(function () {
      var at = FS.lookup(UTF8ToString(path));
      if (!at.node) FS.fail({{{ cDefine('ENOENT') }}});
      if (at.node.kids) FS.fail({{{ cDefine('EISDIR') }}});
      at.parent.kids.delete(at.name);
      return 0;
    });
  },
  __syscall_rename__deps: ['$FS'],
  __syscall_rename: function (oldPath, newPath) {
    return FS.call(function () {
      var from = FS.lookup(UTF8ToString(oldPath)), to = FS.lookup(UTF8ToString(newPath));
      var n = from.node;
      if (!n) FS.fail({{{ cDefine('ENOENT') }}});
      if (to.node === n) return 0;
      if (to.node) {
        if (to.node.kids && !n.kids) FS.fail({{{ cDefine('EISDIR') }}});
        if (!to.node.kids && n.kids) FS.fail({{{ cDefine('ENOTDIR') }}});
        if (to.node.kids && to.node.kids.size) FS.fail({{{ cDefine('ENOTEMPTY') }}});
      }
      // A folder never moves into itself.
      for (var d = to.parent; n.kids; d = d.parent) {
        if (d === n) FS.fail({{{ cDefine('EINVAL') }}});
        if (d === FS.root) break;
      }
      from.parent.kids.delete(from.name);
      to.parent.kids.set(to.name, n);
      if (n.kids) n.parent = to.parent;
      return 0;
    });
  },
  // Files in memory are always ready.
  __syscall_poll__deps: ['$FS'],
  __syscall_poll: function (fds, nfds, timeout) {
    var ready = 0;
    for (var i = 0; i < nfds; i++) {
      var p = fds + {{{ C_STRUCTS.pollfd.__size__ }}} * i;
      var fd = {{{ makeGetValue('p', C_STRUCTS.pollfd.fd, 'i32') }}};
      var events = {{{ makeGetValue('p', C_STRUCTS.pollfd.events, 'i16') }}};
      var revents = FS.fds && FS.fds.has(fd) ? events & ({{{ cDefine('POLLIN') }}} | {{{ cDefine('POLLOUT') }}}) : {{{ cDefine('POLLNVAL') }}};
      if (revents) ready++;
      {{{ makeSetValue('p', C_STRUCTS.pollfd.revents, 'revents', 'i16') }}};
    }
    return ready;
  },

  fd_close__deps: ['$FS'],
  fd_close: function (fd) {
    var e = FS.call(function () { FS.stream(fd); FS.fds.delete(fd); return 0; });
    return -e;
  },
  fd_sync__deps: ['$FS'],
  fd_sync: function (fd) {
    return -FS.call(function () { FS.stream(fd); return 0; });
  },
  fd_read__deps: ['$FS'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    var n = fd === 0 ? 0 : FS.call(function () {
      var s = FS.stream(fd);
      if (s.node.kids) FS.fail({{{ cDefine('EISDIR') }}});
      if (!s.read) FS.fail({{{ cDefine('EBADF') }}});
      return FS.transfer(s, iov, iovcnt, false);
    });
    if (n < 0) return -n;
    {{{ makeSetValue('pnum', 0, 'n', 'i32') }}};
    return 0;
  },
  // The runtime calls this at exit (a program built to exit, such as a test's)
  // when it has no file system of its own: a last line without its newline is
  // printed too.
  $flush_NO_FILESYSTEM__deps: ['$FS'],
  $flush_NO_FILESYSTEM: function () {
    if (!FS.lines) return;
    [1, 2].forEach(function (fd) {
      if (FS.lines[fd].length) (fd === 1 ? out : err)(UTF8ArrayToString(FS.lines[fd], 0));
      FS.lines[fd].length = 0;
    });
  },
  fd_write__deps: ['$FS', '$flush_NO_FILESYSTEM'],
  fd_write: function (fd, iov, iovcnt, pnum) {
    var n;
    if (fd === 1 || fd === 2) {
      FS.init();
      n = 0;
      var line = FS.lines[fd];
      for (var i = 0; i < iovcnt; i++) {
        var ptr = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}} >>> 0;
        var len = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}} >>> 0;
        iov += {{{ C_STRUCTS.iovec.__size__ }}};
        for (var j = 0; j < len; j++) {
          var c = HEAPU8[ptr + j];
          if (c !== 10) { line.push(c); continue; }
          (fd === 1 ? out : err)(UTF8ArrayToString(line, 0));
          line.length = 0;
        }
        n += len;
      }
    } else {
      n = FS.call(function () {
        var s = FS.stream(fd);
        if (!s.write) FS.fail({{{ cDefine('EBADF') }}});
        return FS.transfer(s, iov, iovcnt, true);
      });
      if (n < 0) return -n;
    }
    {{{ makeSetValue('pnum', 0, 'n', 'i32') }}};
    return 0;
  },
  fd_seek__deps: ['$FS'],
  fd_seek: function (fd, {{{ defineI64Param('offset') }}}, whence, newOffset) {
    {{{ receiveI64ParamAsI32s('offset') }}}
    var pos = FS.call(function () {
      var s = FS.stream(fd);
      var offset = offset_high * 4294967296 + (offset_low >>> 0);
      var base = whence === {{{ cDefine('SEEK_CUR') }}} ? s.pos : whence === {{{ cDefine('SEEK_END') }}} ? s.node.size : 0;
      if (base + offset < 0) FS.fail({{{ cDefine('EINVAL') }}});
      s.pos = base + offset;
      return s.pos;
    });
    if (pos < 0) return -pos;
    {{{ makeSetValue('newOffset', '0', 'pos', 'i64') }}};
    return 0;
  },
});
