// The store shared with other copies of the game and with whatever else happens
// to its folder: counters that both copies add to, a backup that a spoilt file
// cannot replace, a copy stopped halfway through a write, a lock held for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/prefs.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

bool logHas(const std::string& part) {
    for (const auto& l : eng::logLines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::map<std::string, int32_t> parsed(const fs::path& p) {
    std::map<std::string, int32_t> values;
    std::string why;
    if (!eng::prefs_file::parse(slurp(p), values, why)) ADD_FAILURE() << p << " does not read: " << why;
    return values;
}

// Runs `work` in `copies` child processes at once; true when every one ended with 0.
// A child that waits for ever is stopped by its alarm and counts as failed.
template <class Work>
bool inProcesses(int copies, Work work) {
    std::vector<pid_t> pids;
    for (int i = 0; i < copies; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(60);
            work(i);
            _exit(0);
        }
        if (pid < 0) return false;
        pids.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

class PrefsSharing : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "oi-prefs-share-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = root_ / "store";
        eng::setLogEcho(false);
        eng::clearLog();
    }
    void TearDown() override {
        fs::remove_all(root_);
        eng::setLogEcho(true);
    }
    fs::path root_, dir_;
};

// Two copies of the game on one folder adding to the same counter, each in its
// own process, a thousand times each: every addition counts.
TEST_F(PrefsSharing, TwoProcessesAddingToOneKeyLoseNothing) {
    {
        eng::FilePrefs p(dir_.string());
        p.setInt("totalcoins", 500);
    }
    constexpr int kAdds = 1000, kAmount = 5;
    ASSERT_TRUE(inProcesses(2, [&](int) {
        eng::FilePrefs p(dir_.string());
        for (int i = 0; i < kAdds; ++i) p.modifyInt("totalcoins", [](int32_t v) { return v + kAmount; });
    }));
    eng::FilePrefs after(dir_.string());
    EXPECT_EQ(after.getInt("totalcoins"), 500 + 2 * kAdds * kAmount);
}

// A file spoilt while the game runs never becomes the last good copy: the write
// sets it aside and the backup keeps the state before it.
TEST_F(PrefsSharing, ASpoiltFileNeverBecomesTheBackup) {
    eng::FilePrefs p(dir_.string());
    p.setInt("targetlevelnumber", 4);
    p.setInt("totalcoins", 600);  // prefs.bak: level 4, 0 coins; prefs.txt: level 4, 600 coins
    const std::string garbage(300, '\x9c');
    spit(dir_ / "prefs.txt", garbage);
    p.setInt("gamecount", 7);
    const auto backup = parsed(dir_ / "prefs.bak");
    EXPECT_EQ(backup.count("targetlevelnumber") ? backup.at("targetlevelnumber") : 0, 4);
    EXPECT_EQ(slurp(dir_ / "prefs.txt.damaged-1"), garbage) << "the spoilt file is kept aside";
    EXPECT_EQ(parsed(dir_ / "prefs.txt").at("gamecount"), 7);
    EXPECT_TRUE(logHas("prefs.txt is damaged"));

    // And the next write rotates the good file, as always.
    p.setInt("gamecount", 8);
    EXPECT_EQ(parsed(dir_ / "prefs.bak").at("gamecount"), 7);
}

// A whole prefs.tmp is a write that stopped before its renames: when it is newer
// than every other copy that reads, it is what the store starts from.
TEST_F(PrefsSharing, AWholeNewerTemporaryFileIsRecovered) {
    const std::string whole = eng::prefs_file::serialise({{"targetlevelnumber", 9}, {"totalcoins", 700}});
    const std::string older = eng::prefs_file::serialise({{"targetlevelnumber", 8}, {"totalcoins", 650}});
    const std::string junk(300, 'j');
    const struct {
        const char* what;
        const char *txt, *bak, *tmp;  // nullptr: no such file
        bool tmpNewest;
        int level;  // what the store then reads
    } cases[] = {
        {"garbage backup, no file, whole tmp", nullptr, "junk", "whole", true, 9},
        {"both damaged, whole tmp", "junk", "junk", "whole", true, 9},
        {"no file, older backup, whole tmp", nullptr, "older", "whole", true, 9},
        {"no file, whole tmp older than the backup", nullptr, "older", "whole", false, 8},
        {"whole file wins over any tmp", "older", "junk", "whole", true, 8},
        {"a cut tmp is no copy", nullptr, "older", "cut", true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const auto text = [&](const char* name) -> std::string {
            const std::string n = name;
            if (n == "whole") return whole;
            if (n == "older") return older;
            if (n == "cut") return whole.substr(0, whole.size() / 2);
            return junk;
        };
        const auto timed = [&](const char* file, const char* content, int age) {
            if (!content) return;
            spit(dir_ / file, text(content));
            const auto t = fs::file_time_type::clock::now() - std::chrono::seconds(age);
            fs::last_write_time(dir_ / file, t);
        };
        timed("prefs.txt", c.txt, 30);
        timed("prefs.bak", c.bak, 20);
        timed("prefs.tmp", c.tmp, c.tmpNewest ? 10 : 40);
        eng::FilePrefs p(dir_.string());
        EXPECT_EQ(p.getInt("targetlevelnumber"), c.level);
        p.setInt("gamecount", 1);
        eng::FilePrefs q(dir_.string());
        EXPECT_EQ(q.getInt("targetlevelnumber"), c.level) << "and it lasts";
    }
}

// Holds DIR/prefs.lock as another copy of the game would, from another open file.
class LockHolder {
public:
    explicit LockHolder(const fs::path& dir) {
        fs::create_directories(dir);
        fd_ = ::open((dir / "prefs.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
    }
    ~LockHolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    void release() {
        ::flock(fd_, LOCK_UN);
        held_ = false;
    }
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// A copy writing turn after turn takes the lock back the moment it lets go; the
// other copy still gets its turns, every change written at once and none lost.
TEST_F(PrefsSharing, ACopyWritingTurnAfterTurnStillLetsTheOtherIn) {
    std::atomic<bool> done{false};
    std::atomic<int> theirs{0};
    std::thread busy([&] {
        eng::FilePrefs other(dir_.string());
        while (!done) {
            other.modifyInt("gamecount", [](int32_t v) { return v + 1; });
            ++theirs;
        }
    });
    while (theirs == 0) std::this_thread::sleep_for(1ms);
    {
        eng::FilePrefs p(dir_.string());
        for (int i = 0; i < 10; ++i) p.modifyInt("totalcoins", [](int32_t v) { return v + 5; });
        EXPECT_EQ(parsed(dir_ / "prefs.txt").at("totalcoins"), 50) << "written in turn, not at the end";
    }
    done = true;
    busy.join();
    EXPECT_FALSE(logHas("changes wait in memory"));
    const auto now = parsed(dir_ / "prefs.txt");
    EXPECT_EQ(now.at("totalcoins"), 50);
    EXPECT_EQ(now.at("gamecount"), theirs.load());
}

// A copy stopped while it holds the lock: the others wait for it a bounded time,
// say so, and still lose nothing.
TEST_F(PrefsSharing, ALockHeldForEverDelaysOnlyBrieflyAndLosesNothing) {
    {
        eng::FilePrefs p(dir_.string());
        p.setInt("totalcoins", 500);
    }
    LockHolder other(dir_);
    ASSERT_TRUE(other.held());
    eng::FilePrefs p(dir_.string(), 200ms);
    EXPECT_EQ(p.getInt("totalcoins"), 500);
    EXPECT_TRUE(logHas("prefs.lock has been held by another copy of the game for 200 ms; reading"));

    // The changes wait in memory, where reads see them.
    p.modifyInt("totalcoins", [](int32_t v) { return v + 50; });
    p.modifyInt("totalcoins", [](int32_t v) { return v + 5; });
    p.setInt("gamecount", 3);
    EXPECT_EQ(p.getInt("totalcoins"), 555);
    EXPECT_EQ(parsed(dir_ / "prefs.txt").at("totalcoins"), 500);
    EXPECT_TRUE(logHas("changes wait in memory until it is free"));

    // The other copy comes back, finishes its own change (coins too) and lets go:
    // the waiting changes go on top of what it wrote.
    auto theirs = parsed(dir_ / "prefs.txt");
    theirs["totalcoins"] += 10;
    theirs["music"] = 1;
    spit(dir_ / "prefs.tmp", eng::prefs_file::serialise(theirs));
    fs::rename(dir_ / "prefs.tmp", dir_ / "prefs.txt");
    other.release();
    EXPECT_EQ(p.getInt("totalcoins"), 565);
    const auto now = parsed(dir_ / "prefs.txt");
    EXPECT_EQ(now.at("totalcoins"), 565);
    EXPECT_EQ(now.at("gamecount"), 3);
    EXPECT_EQ(now.at("music"), 1);
    EXPECT_TRUE(logHas("the changes that waited for prefs.lock are written"));
}

// Changes still waiting when the game ends: written under the lock if it frees,
// else without it unless the holder is halfway through a write of its own.
TEST_F(PrefsSharing, WaitingChangesAreWrittenAtTheEnd) {
    const struct {
        const char* what;
        bool releasedFirst, holderMidWrite;
        bool written;
    } cases[] = {
        {"the lock freed before the end", true, false, true},
        {"still held, nobody writing", false, false, true},
        {"still held, the holder halfway through", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        eng::clearLog();
        LockHolder other(dir_);
        ASSERT_TRUE(other.held());
        {
            eng::FilePrefs p(dir_.string(), 50ms);
            p.setInt("totalcoins", 505);
            EXPECT_FALSE(fs::exists(dir_ / "prefs.txt"));
            if (c.holderMidWrite) spit(dir_ / "prefs.tmp", "half of a write");
            if (c.releasedFirst) other.release();
        }
        EXPECT_EQ(fs::exists(dir_ / "prefs.txt"), c.written);
        if (c.written) {
            EXPECT_EQ(parsed(dir_ / "prefs.txt").at("totalcoins"), 505);
        } else {
            EXPECT_TRUE(logHas("1 changes could not be written"));
            EXPECT_EQ(slurp(dir_ / "prefs.tmp"), "half of a write") << "the holder's write is left alone";
        }
    }
}

}  // namespace
