/*
 * Exercises the preference store on a real temporary folder, from plain round trips to damaged,
 * missing and blocked files. The usual path is to write through one FilePrefs, change the files on
 * disk, then open another FilePrefs on the same folder and compare its values, the log lines and
 * the files left behind. The store keeps its current map in prefs.txt and the map before the last
 * write in prefs.bak, and moves what it cannot use to a name ending in .damaged-N. The log is
 * shared by the whole process, so tests clear it just before the open whose messages they count.
 */
#include "engine/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// not as an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the next
// one already sees the text on disk.
void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

bool logHas(const std::string& part) {
    for (const auto& l : eng::logLines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the XXXXXX in place, so the pattern must be a
        // modifiable string and root_ can be set only afterwards. The store folder inside it is
        // not created here, which leaves that to FilePrefs.
        std::string pattern = (fs::temp_directory_path() / "oi-prefs-XXXXXX").string();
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
    // Two writes: prefs.txt holds {a=3, b=2}, prefs.bak the good copy before it, {a=1, b=2}.
    void writeTwoGenerations() {
        // The map on disk goes from {a=1} to {a=1, b=2} to {a=3, b=2}. The last write is the one
        // that leaves {a=1, b=2} in prefs.bak, so reading a as 1 later proves that the copy was
        // used.
        eng::FilePrefs p(dir_.string());
        p.setInt("a", 1);
        p.setInt("b", 2);
        p.setInt("a", 3);
    }
    fs::path root_, dir_;
};

TEST_F(PrefsTest, InMemoryBaseReadsAbsentAsZero) {
    eng::Prefs p;
    EXPECT_EQ(p.getInt("missing"), 0);
    p.setInt("x", -4);
    EXPECT_EQ(p.getInt("x"), -4);
    EXPECT_TRUE(p.has("x"));
    // Reading an absent key must not create it: getInt("missing") ran above, and has() still says
    // no.
    EXPECT_FALSE(p.has("missing"));
}

TEST_F(PrefsTest, RoundTripAcrossReopenCreatesTheFolder) {
    {
        eng::FilePrefs p(dir_.string());
        EXPECT_TRUE(fs::is_directory(dir_));
        EXPECT_EQ(p.getInt("targetlevelnumber"), 0);
        p.setInt("targetlevelnumber", 1);
        p.setInt("totalcoins", 500);
        p.setInt("totalcoins", 450);
        EXPECT_EQ(p.getInt("totalcoins"), 450);
        EXPECT_EQ(p.file(), (dir_ / "prefs.txt").string());
    }
    // The first store is gone by now, so these values can come only from the disk.
    eng::FilePrefs q(dir_.string());
    EXPECT_EQ(q.getInt("targetlevelnumber"), 1);
    EXPECT_EQ(q.getInt("totalcoins"), 450);
    EXPECT_EQ(q.getInt("gamecount"), 0);
    EXPECT_EQ(q.values().size(), 2u);
    // rfind with position 0 tests for a prefix: it can match only at the very start of the file.
    EXPECT_EQ(slurp(dir_ / "prefs.txt").rfind("operator-isle-prefs 1\n", 0), 0u);
    EXPECT_TRUE(eng::logLines().empty());
}

TEST_F(PrefsTest, ExtremeValuesAndOddKeysSurvive) {
    // The file has one entry per line with a tab between key and value, so tabs, line ends and
    // backslashes in keys must be escaped. The key with \\x41 holds a real backslash followed by
    // x41, and must not come back as the letter A.
    const std::pair<std::string, int32_t> entries[] = {
        {"min", INT32_MIN},
        {"max", INT32_MAX},
        {"minus one", -1},
        {"zero", 0},
        {"", 7},
        {"tab\there", 8},
        {"new\nline", 9},
        {"back\\slash\\x41", 10},
        {"cr\r", 11},
        {"\xc3\xa9t\xc3\xa9", 12},
        {"crc32 00000000", 13},
        {"=:;\"' ", 14},
    };
    {
        eng::FilePrefs p(dir_.string());
        for (const auto& [k, v] : entries) p.setInt(k, v);
    }
    eng::FilePrefs q(dir_.string());
    for (const auto& [k, v] : entries) EXPECT_EQ(q.getInt(k), v) << "key " << k;
    EXPECT_EQ(q.values().size(), std::size(entries));
    EXPECT_EQ(q.getInt("back\\slash\\x41x"), 0);
    EXPECT_TRUE(eng::logLines().empty());
}

// One way to spoil a store file. The function gets the path of an intact file and ruins it in
// place.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

// Some of these edits search the file for text that writeTwoGenerations put there, so they must be
// applied after it.
std::vector<Damage> damages() {
    return {
        {"garbage",
         [](const fs::path& f) {
             // The literal is split after \x7f because a hex escape takes in all hex digits that
             // follow, and the E would become part of it.
             spit(f, std::string("\x7f"
                                 "ELF\x01\x02 not prefs at all\n",
                                 23));
         }},
        {"truncated mid-line",
         [](const fs::path& f) {
             std::string t = slurp(f);
             // Keeps the text up to and including the first tab, so the file ends in a key without
             // its value.
             spit(f, t.substr(0, t.find('\t') + 1));
         }},
        {"checksum line cut",
         [](const fs::path& f) {
             std::string t = slurp(f);
             // Header and entries stay whole; only the end of the checksum line is lost.
             spit(f, t.substr(0, t.size() - 4));
         }},
        {"empty", [](const fs::path& f) { spit(f, ""); }},
        {"wrong checksum",
         [](const fs::path& f) {
             std::string t = slurp(f);
             // The + 1 steps over the tab to the digit. The result is still well formed, so
             // nothing but the checksum can give it away.
             t[t.find("\t3\n") + 1] = '4';  // a=3 becomes a=4, checksum untouched
             spit(f, t);
         }},
        {"directory in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
             // With a file inside, the directory can be neither replaced by a rename nor deleted
             // by a plain remove; it has to be moved aside.
             spit(f / "inside", "x");
         }},
    };
}

TEST_F(PrefsTest, DamagedFileFallsBackToTheLastGoodCopy) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        // Without a fresh folder the name .damaged-1 would still be taken from the case before,
        // and the checks below would find the wrong file.
        fs::remove_all(dir_);
        writeTwoGenerations();
        d.apply(dir_ / "prefs.txt");
        eng::clearLog();
        {
            eng::FilePrefs p(dir_.string());
            EXPECT_EQ(p.getInt("a"), 1);
            EXPECT_EQ(p.getInt("b"), 2);
            ASSERT_EQ(eng::logLines().size(), 1u);
            EXPECT_TRUE(logHas("prefs.txt is damaged")) << eng::logLines()[0];
            EXPECT_TRUE(logHas("prefs.bak"));
            EXPECT_TRUE(fs::exists(dir_ / "prefs.txt.damaged-1"));
            // Writes go on, and the good copy is not replaced by the damaged one.
            p.setInt("c", 5);
        }
        eng::FilePrefs q(dir_.string());
        EXPECT_EQ(q.getInt("a"), 1);
        EXPECT_EQ(q.getInt("c"), 5);
        EXPECT_EQ(eng::logLines().size(), 1u);  // the reopen was clean
        // The copy kept is the map the store had before the write.
        fs::remove(dir_ / "prefs.txt");
        // With prefs.txt gone this open reads prefs.bak. It holds {a=1, b=2}, the map before c was
        // written, so c reads as 0.
        eng::FilePrefs r(dir_.string());
        EXPECT_EQ(r.getInt("a"), 1);
        EXPECT_EQ(r.getInt("c"), 0);
    }
}

TEST_F(PrefsTest, NoReadableCopyKeepsTheDamagedFilesAndStartsEmpty) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        fs::remove_all(dir_);
        writeTwoGenerations();
        d.apply(dir_ / "prefs.txt");
        spit(dir_ / "prefs.bak", "operator-isle-prefs 1\na\t1\n");  // no checksum line
        // Taken before the open, which moves the file away. A directory has no text to compare, so
        // it is checked only for being kept.
        std::string damagedMain = fs::is_directory(dir_ / "prefs.txt") ? "" : slurp(dir_ / "prefs.txt");
        eng::clearLog();
        {
            eng::FilePrefs p(dir_.string());
            EXPECT_TRUE(p.values().empty());
            // One line for each of the two bad files and one for starting empty.
            EXPECT_EQ(eng::logLines().size(), 3u);
            EXPECT_TRUE(logHas("prefs.txt is damaged"));
            EXPECT_TRUE(logHas("prefs.bak is damaged"));
            EXPECT_TRUE(logHas("starting empty"));
            ASSERT_TRUE(fs::exists(dir_ / "prefs.txt.damaged-1"));
            ASSERT_TRUE(fs::exists(dir_ / "prefs.bak.damaged-1"));
            if (!fs::is_directory(dir_ / "prefs.txt.damaged-1")) {
                EXPECT_EQ(slurp(dir_ / "prefs.txt.damaged-1"), damagedMain);
            }
            EXPECT_EQ(slurp(dir_ / "prefs.bak.damaged-1"), "operator-isle-prefs 1\na\t1\n");
            p.setInt("z", 9);
        }
        eng::FilePrefs q(dir_.string());
        EXPECT_EQ(q.getInt("z"), 9);
        EXPECT_EQ(q.values().size(), 1u);
    }
}

TEST_F(PrefsTest, SecondDamageGetsANewName) {
    // There is no prefs.bak here, and opening alone is enough to move the junk aside. The second
    // round must take the next free number and leave the first file's bytes alone.
    fs::create_directories(dir_);
    spit(dir_ / "prefs.txt", "junk one");
    { eng::FilePrefs p(dir_.string()); }
    spit(dir_ / "prefs.txt", "junk two");
    { eng::FilePrefs p(dir_.string()); }
    EXPECT_EQ(slurp(dir_ / "prefs.txt.damaged-1"), "junk one");
    EXPECT_EQ(slurp(dir_ / "prefs.txt.damaged-2"), "junk two");
}

// The store is the file, not a copy taken at start: a second copy of the game on
// the same data folder (started twice from the desktop) reads what the first wrote,
// and neither's writes put back values the other has since changed.
TEST_F(PrefsTest, TwoGamesOnOneFolderKeepEachOthersProgress) {
    eng::FilePrefs first(dir_.string());
    first.setInt("targetlevelnumber", 3);
    first.setInt("totalcoins", 500);
    eng::FilePrefs second(dir_.string());
    second.setInt("targetlevelnumber", 7);  // four levels won in the second window
    second.setInt("totalcoins", 520);
    EXPECT_EQ(first.getInt("targetlevelnumber"), 7) << "the other game's write reads at once";
    // This store last wrote level 3 itself. Its write must start from what is on disk now, or it
    // would put 3 back over the other game's 7.
    first.setInt("gamecount", 2);                                 // back to its menu
    // The read gives the 520 written by the second store, so 470 is saved. From its own older 500
    // it would have been 450.
    first.setInt("totalcoins", first.getInt("totalcoins") - 50);  // a hint bought
    EXPECT_EQ(second.getInt("totalcoins"), 470);
    eng::FilePrefs later(dir_.string());
    EXPECT_EQ(later.getInt("targetlevelnumber"), 7);
    EXPECT_EQ(later.getInt("totalcoins"), 470);
    EXPECT_EQ(later.getInt("gamecount"), 2);
}

// A file spoilt behind the game's back while it runs is not taken for the
// player's state: the game keeps what it holds and its next write mends the file.
TEST_F(PrefsTest, AFileSpoiltWhileRunningIsNotReadOverTheGamesValues) {
    eng::FilePrefs p(dir_.string());
    p.setInt("totalcoins", 500);
    spit(dir_ / "prefs.txt", "not a preferences file\n");
    EXPECT_EQ(p.getInt("totalcoins"), 500);
    // Only gamecount is set, but the write saves the whole map held in memory, which is how
    // totalcoins gets back into the file.
    p.setInt("gamecount", 1);
    eng::FilePrefs q(dir_.string());
    EXPECT_EQ(q.getInt("totalcoins"), 500);
    EXPECT_EQ(q.getInt("gamecount"), 1);
}

TEST_F(PrefsTest, MissingMainFileUsesTheCopyAndSaysSo) {
    writeTwoGenerations();
    fs::remove(dir_ / "prefs.txt");  // as a crash between the two renames leaves it
    eng::clearLog();
    eng::FilePrefs p(dir_.string());
    EXPECT_EQ(p.getInt("a"), 1);
    ASSERT_EQ(eng::logLines().size(), 1u);
    EXPECT_TRUE(logHas("prefs.txt is missing"));
}

TEST_F(PrefsTest, DirectoryAppearingLaterDoesNotStopWrites) {
    eng::FilePrefs p(dir_.string());
    p.setInt("a", 1);
    fs::remove(dir_ / "prefs.txt");
    // Directories now occupy both names, and a file cannot be renamed over a directory or opened
    // for writing in its place. setInt has to move both aside before the value can reach the disk.
    fs::create_directory(dir_ / "prefs.txt");
    fs::create_directory(dir_ / "prefs.tmp");
    p.setInt("a", 2);
    eng::FilePrefs q(dir_.string());
    EXPECT_EQ(q.getInt("a"), 2);
    EXPECT_TRUE(fs::is_directory(dir_ / "prefs.txt.damaged-1"));
    EXPECT_TRUE(fs::is_directory(dir_ / "prefs.tmp.damaged-1"));
}

TEST_F(PrefsTest, UnwritableFolderLogsAndKeepsTheValueInMemory) {
    fs::create_directories(root_);
    spit(root_ / "plainfile", "x");
    // A folder cannot be created below a regular file, whatever the permissions, so this write
    // fails for root as well.
    eng::FilePrefs p((root_ / "plainfile" / "store").string());
    p.setInt("totalcoins", 55);
    EXPECT_EQ(p.getInt("totalcoins"), 55);
    EXPECT_TRUE(logHas("could not write"));
    EXPECT_EQ(slurp(root_ / "plainfile"), "x");
}

TEST_F(PrefsTest, UnreadableFileFallsBack) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    writeTwoGenerations();
    // This stops reading but not the clean-up in TearDown, since deleting a file depends on the
    // permissions of its folder.
    fs::permissions(dir_ / "prefs.txt", fs::perms::none);
    eng::clearLog();
    eng::FilePrefs p(dir_.string());
    EXPECT_EQ(p.getInt("a"), 1);
    EXPECT_TRUE(logHas("unreadable"));
}

// A FIFO where a file should be blocks a plain open() until some writer comes,
// which at start-up would be for ever. It counts as a damaged file instead.
TEST_F(PrefsTest, AFifoInPlaceOfAFileIsSetAsideWithoutWaiting) {
    const struct {
        const char* fifo;       // the file replaced by a FIFO
        const char* damageToo;  // another file made unreadable, or nullptr
        int a;                  // what "a" then reads
    } cases[] = {
        {"prefs.txt", nullptr, 1},      // the last good copy serves
        {"prefs.bak", "prefs.txt", 0},  // no readable copy: empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fifo);
        fs::remove_all(dir_);
        writeTwoGenerations();
        // A good prefs.txt would be used by itself; spoiling it makes the open turn to the FIFO at
        // prefs.bak.
        if (c.damageToo) spit(dir_ / c.damageToo, "junk");
        const fs::path fifo = dir_ / c.fifo;
        fs::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        eng::clearLog();
        // Runs on another thread so that a blocked open shows up as a timeout and does not hang
        // the whole test run.
        auto opened = std::async(std::launch::async, [&] {
            eng::FilePrefs p(dir_.string());
            p.setInt("after", 1);  // a write must not wait either
            return p.getInt("a");
        });
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let the stuck open() through so that the test can end.
            int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            FAIL() << "opening the store waited on the FIFO";
        }
        EXPECT_EQ(opened.get(), c.a);
        EXPECT_TRUE(logHas(std::string(c.fifo) + " is damaged (not a regular file)"));
        struct stat st {};
        // lstat reads the file type without opening the FIFO, which could block here too.
        ASSERT_EQ(::lstat((fifo.string() + ".damaged-1").c_str(), &st), 0) << "the FIFO is kept aside";
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        eng::FilePrefs q(dir_.string());
        EXPECT_EQ(q.getInt("after"), 1);
        EXPECT_EQ(q.getInt("a"), c.a);
    }
}

TEST_F(PrefsTest, DefaultDataFolderFollowsXdgThenHome) {
    const char* oldXdg = getenv("XDG_DATA_HOME");
    const char* oldHome = getenv("HOME");
    // Copied because setenv and unsetenv may invalidate the pointers that getenv returned.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
    EXPECT_EQ(eng::defaultDataFolder(), (root_ / "xdg" / "operator-isle").string());
    EXPECT_TRUE(fs::is_directory(root_ / "xdg" / "operator-isle"));
    // With this variable gone the folder must come from HOME. If it was unset from the start, this
    // also leaves it as it was found.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (root_ / "home").c_str(), 1);
    EXPECT_EQ(eng::defaultDataFolder(), (root_ / "home" / ".local/share/operator-isle").string());
    EXPECT_TRUE(fs::is_directory(root_ / "home" / ".local/share/operator-isle"));
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
