// The preferences store: string key -> 32-bit int, durable on every write.
//
// A write returns only after the whole map is on disk (temporary file, fsync,
// rename; the previous file is kept as the last good copy). Opening never fails:
// a damaged file falls back to the last good copy with a log line; when no copy
// reads, the damaged files are set aside under new names (never deleted), logged,
// and the store starts empty.
//
// The file is the store: a read first takes in a newer file another copy of the
// game has written to the same folder, and writes take turns under a lock on
// DIR/prefs.lock, each reading the file as it stands and changing its one key in
// it, so two games on one folder never put back values the other has changed and
// two counters added to at once both count. Turns go round fairly (a copy waiting
// for one says so on DIR/prefs.wait). The lock is waited for a few seconds
// at most: past that (another copy stopped while holding it) changes wait in
// memory, where reads see them, and are written by the next turn that gets the
// lock; at the end, after one more wait, they are written without it unless
// another writer is halfway through. Log lines say so.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual int32_t getInt(const std::string& key) const;  // absent reads 0
    virtual void setInt(const std::string& key, int32_t value);
    // Read-modify-write of one key: `change` gets the stored value (absent reads 0)
    // and returns the value to store; the stored result is returned. A store shared
    // with other writers runs the read and the write as one turn, so two writers
    // adding to a counter never lose either's change. `change` may run more than
    // once and must do nothing but compute.
    virtual int32_t modifyInt(const std::string& key, const std::function<int32_t(int32_t)>& change);
    // False when the device refused to keep what is written (blocked or full
    // storage): the game plays on from memory and the menu says so.
    virtual bool keepsProgress() const { return true; }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    const std::map<std::string, int32_t>& values() const { return values_; }

    // True the first time it is asked while `key` holds its present value, false
    // after that until the key is written again: readers that reinterpret a stored
    // value use it to log the fact once rather than at every read.
    bool firstNotice(const std::string& key) const;

protected:
    // Mutable: a store kept in a file takes in another writer's changes on a read.
    mutable std::map<std::string, int32_t> values_;

private:
    mutable std::map<std::string, int32_t> noticed_;  // key -> the value last noticed
};

// The store kept in a folder: DIR/prefs.txt and its last good copy DIR/prefs.bak.
class FilePrefs : public Prefs {
public:
    // lockWait: how long a turn waits for another copy's lock before it goes on.
    explicit FilePrefs(std::string folder, std::chrono::milliseconds lockWait = std::chrono::seconds(3));
    ~FilePrefs() override;
    FilePrefs(const FilePrefs&) = delete;
    FilePrefs& operator=(const FilePrefs&) = delete;
    int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, int32_t value) override;
    int32_t modifyInt(const std::string& key, const std::function<int32_t(int32_t)>& change) override;
    const std::string& file() const { return file_; }

    // Which version of the file this store last read or wrote.
    struct Stamp {
        bool present = false;
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t sec = 0, nsec = 0;
        bool operator==(const Stamp&) const = default;
    };

private:
    // A change made while the lock could not be had and not yet on disk.
    struct Pending {
        std::string key;
        std::function<int32_t(int32_t)> change;
    };
    std::string folder_, file_, backup_, tmp_;
    std::chrono::milliseconds lockWait_;
    int lockFd_ = -1, waitFd_ = -1;
    bool lockStuck_ = false;  // the last turn found the lock held past the wait
    Stamp stuckAt_;           // the file as it stood then
    std::vector<Pending> pending_;
    mutable Stamp seen_;
    void load(bool locked);
    void markStuck();
    // How long the next turn waits for the lock.
    std::chrono::milliseconds turnWait() const;
    // Writes the map; false when it could not. Without the lock it writes only
    // when no other writer's prefs.tmp is there.
    bool save(bool locked, bool quiet = false);
    int32_t change(const std::string& key, const std::function<int32_t(int32_t)>& fn);
    // Writes the changes that waited for the lock, waiting `wait` for it; with
    // lastChance, without it when no other writer is halfway through.
    void writePending(std::chrono::milliseconds wait, bool lastChance);
    // Takes in the file when another writer has replaced it since; a file that
    // does not read leaves the values as they are.
    void refresh() const;
};

// The file's text (its format is described in prefs.cpp). serialise gives the
// whole file for a map, and parse reads it back as the same map. parse takes a
// whole file or nothing: on any fault it says why in `why` and leaves `out` as it was.
namespace prefs_file {
std::string serialise(const std::map<std::string, int32_t>& values);
bool parse(const std::string& text, std::map<std::string, int32_t>& out, std::string& why);
}  // namespace prefs_file

// The application's data folder: $XDG_DATA_HOME/operator-isle, else
// ~/.local/share/operator-isle. Created if missing.
std::string defaultDataFolder();

}  // namespace eng
