#include "engine/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>

#include "engine/files.h"
#include "engine/log.h"

// File format (text, one entry per line):
//   operator-isle-prefs 1
//   <key>\t<value>          keys escaped: '\\', control bytes and DEL as \xHH
//   crc32 <8 hex digits>    CRC-32 of every byte before this line
// Anything else (a missing header, a line without a tab, a bad number, a missing
// or wrong checksum line) makes the whole file unreadable, never half-read.

namespace eng {

int32_t Prefs::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void Prefs::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
    noticed_.erase(key);
}

int32_t Prefs::modifyInt(const std::string& key, const std::function<int32_t(int32_t)>& change) {
    const int32_t value = change(getInt(key));
    setInt(key, value);
    return value;
}

bool Prefs::firstNotice(const std::string& key) const {
    const int32_t now = getInt(key);
    auto [it, fresh] = noticed_.try_emplace(key, now);
    if (!fresh && it->second == now) return false;
    it->second = now;
    return true;
}

namespace {

const char kHeader[] = "operator-isle-prefs 1\n";
const size_t kMaxFileSize = 16u << 20;

uint32_t crc32(const char* data, size_t n) {
    static uint32_t table[256];
    static bool ready = [] {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)ready;
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string escapeKey(const std::string& key) {
    std::string out;
    for (unsigned char c : key) {
        if (c == '\\' || c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescapeKey(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        if (i + 3 >= in.size() || in[i + 1] != 'x') return false;
        int hi = hexDigit(in[i + 2]), lo = hexDigit(in[i + 3]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 3;
    }
    return true;
}

bool parseInt32(const std::string& s, int32_t& out) {
    if (s.empty() || s.size() > 11) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-') {
        neg = true;
        i = 1;
        if (s.size() == 1) return false;
    }
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (neg) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

namespace prefs_file {

std::string serialise(const std::map<std::string, int32_t>& values) {
    std::string body = kHeader;
    for (const auto& [key, value] : values) {
        body += escapeKey(key);
        body += '\t';
        body += std::to_string(value);
        body += '\n';
    }
    char line[32];
    std::snprintf(line, sizeof line, "crc32 %08x\n", crc32(body.data(), body.size()));
    return body + line;
}

bool parse(const std::string& text, std::map<std::string, int32_t>& out, std::string& why) {
    if (text.empty()) return why = "empty", false;
    const size_t headerLen = sizeof kHeader - 1;
    if (text.compare(0, headerLen, kHeader) != 0) return why = "not a preferences file", false;
    if (text.back() != '\n') return why = "truncated", false;
    size_t lastStart = text.rfind('\n', text.size() - 2);
    if (lastStart == std::string::npos || lastStart + 1 < headerLen) return why = "truncated", false;
    ++lastStart;
    std::string last = text.substr(lastStart, text.size() - 1 - lastStart);
    if (last.size() != 14 || last.compare(0, 6, "crc32 ") != 0) return why = "truncated", false;
    uint32_t stored = 0;
    for (size_t i = 6; i < 14; ++i) {
        int d = hexDigit(last[i]);
        if (d < 0) return why = "truncated", false;
        stored = stored * 16 + static_cast<uint32_t>(d);
    }
    if (crc32(text.data(), lastStart) != stored) return why = "bad checksum", false;

    std::map<std::string, int32_t> values;
    size_t pos = headerLen;
    int lineNo = 1;
    while (pos < lastStart) {
        ++lineNo;
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t tab = line.find('\t');
        std::string key;
        int32_t value = 0;
        if (tab == std::string::npos || !unescapeKey(line.substr(0, tab), key) ||
            !parseInt32(line.substr(tab + 1), value) || values.count(key)) {
            return why = "bad line " + std::to_string(lineNo), false;
        }
        values[key] = value;
    }
    out = std::move(values);
    return true;
}

}  // namespace prefs_file

namespace {

enum class ReadResult { ok, missing, damaged };

ReadResult readFile(const std::string& path, std::string& text, std::string& why) {
    // Opened without waiting, regular files only: a FIFO (or a device) in the
    // file's place must not hold up the start.
    std::string fault;
    OpenedFile f = openForReading(path, fault);
    if (!f.fd) {
        if (f.error == ENOENT) return ReadResult::missing;
        why = f.error != 0 ? "unreadable: " + std::string(std::strerror(f.error)) : "not a regular file";
        return ReadResult::damaged;
    }
    if (f.size > kMaxFileSize) {
        why = "too large";
        return ReadResult::damaged;
    }
    text.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(f.fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::string("unreadable: ") + std::strerror(errno);
            return ReadResult::damaged;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > kMaxFileSize) {
            why = "too large";
            return ReadResult::damaged;
        }
    }
    return ReadResult::ok;
}

// Whether the file at `path` reads back whole, as a store.
bool readsWhole(const std::string& path, std::map<std::string, int32_t>& values, std::string& why) {
    std::string text;
    return readFile(path, text, why) == ReadResult::ok && prefs_file::parse(text, values, why);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void syncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Renames a damaged file (or directory) to PATH.damaged-N, N the first unused
// number. Returns the new name, or "" when it could not be moved.
std::string setAside(const std::string& path) {
    for (int n = 1; n < 100000; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        if (exists(target)) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        return "";
    }
    return "";
}

bool makeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
    if (slash != std::string::npos && slash != 0 && !makeDirs(parent)) return false;
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    syncDir(parent);
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the whole of `data` to a new `path` and fsyncs it. With `replace`,
// whatever stood under the name is removed first (the caller holds the folder's
// lock, so it is what a stopped writer left); without, a file already there
// fails the write: it may be another writer's, halfway through.
bool writeAll(const std::string& path, const std::string& data, bool replace, std::string& why) {
    FileHandle fd;
    if (replace) {
        fd = createTemporaryFile(path, why);
    } else {
        fd = FileHandle(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644));
        if (!fd) why = errno == EEXIST ? "exists" : std::strerror(errno);
    }
    if (!fd) return false;
    why = writePieces(fd.get(), {{data.data(), data.size()}});
    if (!why.empty()) return false;
    if (!fd.close()) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

FilePrefs::Stamp stampOf(const std::string& path) {
    struct stat st {};
    FilePrefs::Stamp s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.present = true;
    s.dev = static_cast<uint64_t>(st.st_dev);
    s.ino = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<uint64_t>(st.st_size);
    s.sec = static_cast<int64_t>(st.st_mtim.tv_sec);
    s.nsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return s;
}

// A lock file in the folder (prefs.lock lets one writer at a time at it; prefs.wait
// shows that a writer is waiting for a turn); -1 when it cannot be had (the store
// then works without it, as it did for one game alone).
int openLock(const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// How long a writer about to take a turn lets a waiting one go first. A live
// waiter takes the lock within a few milliseconds; one stopped while it waited
// costs each turn no more than this.
constexpr std::chrono::milliseconds kLetWaiterGo{250};
// The longest pause between two tries at the lock while waiting for it.
constexpr std::chrono::milliseconds kLongestPause{5};

// One writer's turn: holds the folder's lock until it goes out of scope. The lock
// is waited for at most `wait`: a copy of the game stopped while it holds it must
// not stop this one. held() tells whether the turn is this copy's alone.
//
// Turns go round fairly. flock hands a freed lock to whoever asks first, so a copy
// writing turn after turn would take it back before a waiting copy's next try and
// keep it out until its wait ran out. So a waiting copy holds a shared lock on
// prefs.wait, and a copy about to take a turn first lets such a waiter go.
class Turn {
public:
    Turn(int fd, int waitFd, std::chrono::milliseconds wait) : fd_(fd) {
        if (fd_ < 0) return;
        const auto start = std::chrono::steady_clock::now();
        const auto until = start + wait;
        letWaiterGo(waitFd, std::min(until, start + kLetWaiterGo));
        bool waiting = false;
        auto pause = std::chrono::milliseconds(1);
        for (;;) {
            if (!waiting && waitFd >= 0) waiting = ::flock(waitFd, LOCK_SH | LOCK_NB) == 0;
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                break;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                fd_ = -1;  // a lock that cannot be taken at all: as if there were none
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= until) break;
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, until - now));
            pause = std::min(pause * 2, kLongestPause);
        }
        if (waiting) ::flock(waitFd, LOCK_UN);
    }
    ~Turn() {
        if (locked_) ::flock(fd_, LOCK_UN);
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    bool held() const { return fd_ < 0 || locked_; }

private:
    int fd_;
    bool locked_ = false;

    // Returns once no writer is waiting for a turn, or at `until`.
    static void letWaiterGo(int waitFd, std::chrono::steady_clock::time_point until) {
        if (waitFd < 0) return;
        for (;;) {
            if (::flock(waitFd, LOCK_EX | LOCK_NB) == 0) {
                ::flock(waitFd, LOCK_UN);
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            const auto now = std::chrono::steady_clock::now();
            if (now >= until) return;
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(1), until - now));
        }
    }
};

std::string waitText(std::chrono::milliseconds wait) {
    const auto ms = wait.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

FilePrefs::FilePrefs(std::string folder, std::chrono::milliseconds lockWait)
    : folder_(folder.empty() ? "." : std::move(folder)), lockWait_(lockWait) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    file_ = folder_ + "/prefs.txt";
    backup_ = folder_ + "/prefs.bak";
    tmp_ = folder_ + "/prefs.tmp";
    try {
        if (!makeDirs(folder_)) log("prefs: cannot create folder " + folder_ + ": " + std::strerror(errno));
        lockFd_ = openLock(folder_, "prefs.lock");
        waitFd_ = openLock(folder_, "prefs.wait");
        if (lockFd_ < 0)
            log("prefs: prefs.lock cannot be used (missing folder, or not a regular file); "
                "writes take no turns with other copies of the game");
        // Not while another game is halfway through replacing the file.
        Turn turn(lockFd_, waitFd_, lockWait_);
        if (!turn.held()) {
            log("prefs: prefs.lock has been held by another copy of the game for " + waitText(lockWait_) +
                "; reading the store without it");
            markStuck();
        }
        load(turn.held());
        seen_ = stampOf(file_);
    } catch (...) {
        values_.clear();
        log("prefs: could not open the store in " + folder_ + ", starting empty");
    }
}

FilePrefs::~FilePrefs() {
    try {
        // Changes still waiting for the lock get one more full wait for it, and
        // then, rather than be lost, are written without it unless another
        // writer is halfway through (its prefs.tmp is there).
        if (!pending_.empty()) {
            writePending(lockWait_, /*lastChance=*/true);
            if (!pending_.empty())
                log("prefs: " + std::to_string(pending_.size()) +
                    " changes could not be written: another copy of the game holds prefs.lock and is "
                    "halfway through a write");
        }
    } catch (...) {
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    if (waitFd_ >= 0) ::close(waitFd_);
}

void FilePrefs::load(bool locked) {
    std::string why;
    std::map<std::string, int32_t> fromMain, fromBackup, fromTmp;
    std::string mainWhy, backupWhy, tmpWhy;
    std::string text;
    ReadResult main = readFile(file_, text, mainWhy);
    if (main == ReadResult::ok && prefs_file::parse(text, fromMain, mainWhy)) {
        values_ = std::move(fromMain);
        return;
    }
    if (main == ReadResult::ok) main = ReadResult::damaged;
    ReadResult backup = readFile(backup_, text, backupWhy);
    if (backup == ReadResult::ok && !prefs_file::parse(text, fromBackup, backupWhy))
        backup = ReadResult::damaged;
    // A whole prefs.tmp is the newest state when a writer stopped between making
    // it and renaming it: it serves when it is newer than the last good copy.
    const bool tmpWhole = readsWhole(tmp_, fromTmp, tmpWhy);
    const Stamp tmpStamp = stampOf(tmp_), backupStamp = stampOf(backup_);
    const bool useTmp =
        tmpWhole && (backup != ReadResult::ok ||
                     std::tie(tmpStamp.sec, tmpStamp.nsec) > std::tie(backupStamp.sec, backupStamp.nsec));
    const std::string mainState =
        main == ReadResult::missing ? std::string("missing") : "damaged (" + mainWhy + ")";
    if (useTmp || backup == ReadResult::ok) {
        values_ = useTmp ? std::move(fromTmp) : std::move(fromBackup);
        std::string line =
            "prefs: " + baseName(file_) + " is " + mainState + ", using " +
            (useTmp ? "the newer whole copy " + baseName(tmp_) : "the last good copy " + baseName(backup_));
        if (locked && main == ReadResult::damaged) {
            // Keep the damaged file for inspection; the next write must not
            // rotate it over the good copy.
            std::string aside = setAside(file_);
            line += aside.empty() ? "; could not move the damaged file"
                                  : "; damaged file kept as " + baseName(aside);
        }
        if (locked && useTmp && backup == ReadResult::damaged) {
            std::string aside = setAside(backup_);
            line += aside.empty() ? "; could not move the damaged " + baseName(backup_)
                                  : "; damaged " + baseName(backup_) + " kept as " + baseName(aside);
        }
        // The recovered copy becomes the file, so the folder is as a finished write leaves it.
        if (locked && useTmp && ::access(file_.c_str(), F_OK) != 0 &&
            ::rename(tmp_.c_str(), file_.c_str()) == 0)
            syncDir(folder_);
        log(line);
        return;
    }
    if (main == ReadResult::missing && backup == ReadResult::missing) return;  // a fresh store

    for (auto [path, result, reason] :
         {std::tuple{file_, main, mainWhy}, std::tuple{backup_, backup, backupWhy}}) {
        if (result != ReadResult::damaged) continue;
        std::string aside = locked ? setAside(path) : "";
        log("prefs: " + baseName(path) + " is damaged (" + reason + "), " +
            (aside.empty() ? "could not move it aside" : "kept as " + baseName(aside)));
    }
    log("prefs: no readable copy, starting empty");
}

void FilePrefs::refresh() const {
    const Stamp now = stampOf(file_);
    if (now == seen_) return;
    // Looked at once per version: a file that does not read is not tried again
    // until it changes, and the values stay as they are.
    seen_ = now;
    if (!now.present) return;
    std::string text, why;
    if (readFile(file_, text, why) != ReadResult::ok || !prefs_file::parse(text, values_, why)) return;
    // Changes not yet written stay on top of what the other copy wrote.
    for (const Pending& p : pending_) values_[p.key] = p.change(Prefs::getInt(p.key));
}

int32_t FilePrefs::getInt(const std::string& key) const {
    try {
        // Changes that waited for the lock go to disk as soon as it is free.
        if (!pending_.empty())
            const_cast<FilePrefs*>(this)->writePending(std::chrono::milliseconds(0), false);
        refresh();
    } catch (...) {
        // Out of memory reading a newer file: the values held are the best there are.
    }
    return Prefs::getInt(key);
}

void FilePrefs::setInt(const std::string& key, int32_t value) {
    change(key, [value](int32_t) { return value; });
}

int32_t FilePrefs::modifyInt(const std::string& key, const std::function<int32_t(int32_t)>& fn) {
    return change(key, fn);
}

namespace {
// Once the lock has been found held past the whole wait, later turns wait only
// this long while the file stays as it was: a copy stopped while it holds the lock
// must not cost every write seconds. A turn that misses the lock keeps its change
// waiting, never lost.
constexpr std::chrono::milliseconds kStuckWait{20};
}  // namespace

void FilePrefs::markStuck() {
    lockStuck_ = true;
    stuckAt_ = stampOf(file_);
}

std::chrono::milliseconds FilePrefs::turnWait() const {
    // A file written since the lock was found stuck means its holder is alive and
    // taking turns (only slowly): it gets the whole wait again, since a change
    // that misses its turn is decided from what this copy last read.
    return lockStuck_ && stampOf(file_) == stuckAt_ ? kStuckWait : lockWait_;
}

int32_t FilePrefs::change(const std::string& key, const std::function<int32_t(int32_t)>& fn) {
    Turn turn(lockFd_, waitFd_, turnWait());
    try {
        // What another game wrote stays; only this key changes, from what is stored now.
        refresh();
    } catch (...) {
    }
    const int32_t value = fn(Prefs::getInt(key));
    Prefs::setInt(key, value);
    try {
        if (turn.held()) {
            const bool waited = !pending_.empty();
            lockStuck_ = false;
            pending_.clear();  // the save below writes them with this change
            save(true);
            if (waited) log("prefs: the changes that waited for prefs.lock are written");
        } else {
            // Not written without the lock: the holder may be a live copy in the
            // middle of its own change, which would then put back the old value.
            // The change waits in memory (reads see it) for the next turn.
            if (pending_.empty())
                log("prefs: prefs.lock is held by another copy of the game; changes wait in memory until it "
                    "is free");
            markStuck();
            pending_.push_back({key, fn});
        }
    } catch (...) {
        log("prefs: could not write " + file_);
    }
    return value;
}

void FilePrefs::writePending(std::chrono::milliseconds wait, bool lastChance) {
    Turn turn(lockFd_, waitFd_, wait);
    refresh();
    if (turn.held()) {
        // As any write under the lock: one try; a failure is logged and the
        // values stay in memory.
        lockStuck_ = false;
        save(true);
        pending_.clear();
    } else if (lastChance && save(false, /*quiet=*/true)) {
        log("prefs: prefs.lock is still held by another copy of the game; the waiting changes are written "
            "without it");
        pending_.clear();
        return;
    } else {
        return;
    }
    log("prefs: the changes that waited for prefs.lock are written");
}

// Crash safety: prefs.tmp is complete and synced before any rename. Then
// prefs.txt, if it reads back whole, becomes prefs.bak (a damaged one is set aside
// instead, so the last good copy survives), and prefs.tmp becomes prefs.txt. At
// every instant prefs.txt is whole (old or new map), or it is absent and prefs.bak
// or prefs.tmp holds a whole map, which is what the constructor falls back to.
bool FilePrefs::save(bool locked, bool quiet) {
    makeDirs(folder_);
    std::string why;
    for (const std::string& path : {tmp_, file_, backup_}) {
        if (regularOrAbsent(path) || !locked) continue;
        std::string aside = setAside(path);
        log("prefs: " + baseName(path) + " is not a file, " +
            (aside.empty() ? "could not move it aside" : "kept as " + baseName(aside)));
    }
    if (!writeAll(tmp_, prefs_file::serialise(values_), locked, why)) {
        if (locked || why != "exists") {
            log("prefs: could not write " + tmp_ + ": " + why);
            if (locked) ::unlink(tmp_.c_str());
        } else if (!quiet) {
            log("prefs: another copy of the game is halfway through a write; this change waits for "
                "prefs.lock");
        }
        return false;
    }
    std::map<std::string, int32_t> current;
    std::string currentWhy;
    if (regularOrAbsent(file_) && ::access(file_.c_str(), F_OK) == 0) {
        if (readsWhole(file_, current, currentWhy)) {
            why = renameOverFile(file_, backup_);
            if (!why.empty()) log("prefs: could not keep the last good copy " + backup_ + ": " + why);
        } else {
            std::string aside = setAside(file_);
            log("prefs: " + baseName(file_) + " is damaged (" + currentWhy + "), " +
                (aside.empty() ? "could not move it aside" : "kept as " + baseName(aside)) + "; " +
                baseName(backup_) + " stays the last good copy");
        }
    }
    why = renameOverFile(tmp_, file_);
    if (!why.empty()) {
        log("prefs: could not replace " + file_ + ": " + why);
        ::unlink(tmp_.c_str());
        return false;
    }
    syncDir(folder_);
    seen_ = stampOf(file_);
    return true;
}

std::string defaultDataFolder() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.local/share";
    }
    std::string dir = base + "/operator-isle";
    if (!makeDirs(dir)) log("prefs: cannot create data folder " + dir);
    return dir;
}

}  // namespace eng
