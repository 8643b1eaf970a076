// Two copies of the game on one data folder, each in its own process, changing
// the same counters at once: the coins both add and the menu starts both count.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "progress/player_prefs.h"

namespace {

namespace fs = std::filesystem;

TEST(TwoCopies, CountersChangedByBothAtOnceLoseNothing) {
    const struct {
        const char* what;
        const char* key;
        int times;  // by each copy
        std::function<void(eng::Prefs&)> change;
        int32_t perChange;
    } cases[] = {
        {"coins added", progress::kTotalCoins, 1000, [](eng::Prefs& p) { progress::addCoins(p, 5); }, 5},
        {"the menu started", progress::kGameCount, 300, [](eng::Prefs& p) { progress::firstRunInit(p); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pattern = (fs::temp_directory_path() / "oi-two-copies-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const std::string dir = pattern;
        eng::setLogEcho(false);
        int32_t before = 0;
        {
            eng::FilePrefs p(dir);
            progress::firstRunInit(p);  // a store as the first start leaves it
            before = p.getInt(c.key);
        }
        std::vector<pid_t> copies;
        for (int copy = 0; copy < 2; ++copy) {
            const pid_t pid = fork();
            if (pid == 0) {
                alarm(60);
                {
                    // Closed before _exit: a turn missed under load is written as
                    // the store closes, as it is when the game quits.
                    eng::FilePrefs p(dir);
                    for (int i = 0; i < c.times; ++i) c.change(p);
                }
                _exit(0);
            }
            ASSERT_GT(pid, 0);
            copies.push_back(pid);
        }
        for (pid_t pid : copies) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        eng::FilePrefs after(dir);
        EXPECT_EQ(after.getInt(c.key), before + 2 * c.times * c.perChange);
        EXPECT_EQ(after.getInt(progress::kTargetLevelNumber), 1) << "the first run's values are written once";
        EXPECT_EQ(after.getInt(progress::kTotalCoins) % 5, 0);
        RecordProperty(c.key, after.getInt(c.key) - before);
        eng::setLogEcho(true);
        fs::remove_all(dir);
    }
}

}  // namespace
