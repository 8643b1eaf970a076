// Kills a writing process at random moments and checks that the store always
// reopens to a whole map the writer had written.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"

namespace {

namespace fs = std::filesystem;

// The child: continue the counter from what the store holds and write
// k<c % 5> = c forever, so each key's value only grows.
[[noreturn]] void writer(const std::string& dir, int readyFd) {
    eng::FilePrefs p(dir);
    int32_t c = 0;
    for (const auto& [k, v] : p.values()) c = std::max(c, v + 1);
    char one = 1;
    if (write(readyFd, &one, 1) != 1) _exit(2);
    for (int i = 0; i < 1000000; ++i, ++c) p.setInt("k" + std::to_string(c % 5), c);
    _exit(0);
}

TEST(PrefsCrash, KillAtRandomMomentsNeverLosesTheMap) {
    std::string pattern = (fs::temp_directory_path() / "oi-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern + "/store";
    eng::setLogEcho(false);

    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> sleepUs(0, 3000);
    std::map<std::string, int32_t> seen;
    int fallbacks = 0, progressRounds = 0;
    const int kills = 200;
    for (int round = 0; round < kills; ++round) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFd[0]);
            writer(dir, pipeFd[1]);
        }
        close(pipeFd[1]);
        char ready = 0;
        ASSERT_EQ(read(pipeFd[0], &ready, 1), 1);
        close(pipeFd[0]);
        // Mostly 0-3 ms; every tenth round long enough for several writes even on a slow disk.
        long us = round % 10 == 9 ? 20000 : sleepUs(rng);
        timespec ts{0, us * 1000};
        nanosleep(&ts, nullptr);
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        eng::clearLog();
        eng::FilePrefs p(dir);
        for (const std::string& line : eng::logLines()) {
            ASSERT_EQ(line.find("damaged"), std::string::npos) << "round " << round << ": " << line;
            ASSERT_EQ(line.find("empty"), std::string::npos) << "round " << round << ": " << line;
            ++fallbacks;
        }
        if (!seen.empty()) {
            ASSERT_FALSE(p.values().empty()) << "round " << round;
        }
        for (const auto& [key, value] : p.values()) {
            ASSERT_EQ(key.size(), 2u);
            ASSERT_EQ(key[0], 'k');
            ASSERT_EQ(value % 5, key[1] - '0') << "round " << round << " key " << key;
            auto it = seen.find(key);
            if (it != seen.end()) {
                ASSERT_GE(value, it->second) << "round " << round << " key " << key;
            }
        }
        ASSERT_GE(p.values().size(), seen.size());
        if (p.values() != seen) ++progressRounds;
        seen = p.values();
    }
    // The children got real work done, so the kills landed among writes.
    int32_t highest = 0;
    for (const auto& [key, value] : seen) highest = std::max(highest, value);
    EXPECT_GE(progressRounds, 20);
    EXPECT_GT(highest, 20);
    RecordProperty("fallbacks", fallbacks);
    RecordProperty("writes", highest);
    std::printf("crash test: %d kills, %d writes survived, %d reopened from the copy\n", kills, highest,
                fallbacks);
    fs::remove_all(pattern);
    eng::setLogEcho(true);
}

}  // namespace
