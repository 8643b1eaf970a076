/*
 * Checks the in-memory log under eight concurrent writers, and its optional echo to standard
 * error, putting the shared echo switch back on after each test.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Log, RecordsEveryLineFromManyThreads) {
    eng::setLogEcho(false);
    eng::clearLog();
    eng::log("first");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) eng::log("t" + std::to_string(t) + " " + std::to_string(i));
        });
    }
    for (auto& th : threads) th.join();
    const auto& lines = eng::logLines();
    // One line plus 8 * 500 gives 4001. Thread and counter make the texts distinct, so the set
    // below shrinks if a line was stored twice.
    ASSERT_EQ(lines.size(), 1u + 8 * 500);
    EXPECT_EQ(lines[0], "first");
    std::set<std::string> unique(lines.begin(), lines.end());
    EXPECT_EQ(unique.size(), lines.size());
    eng::clearLog();
    EXPECT_TRUE(eng::logLines().empty());
    eng::setLogEcho(true);
}

TEST(Log, EchoWritesOneLineToStandardError) {
    eng::setLogEcho(true);
    ::testing::internal::CaptureStderr();
    eng::log("coin arrived");
    eng::setLogEcho(false);
    eng::log("quiet");
    eng::setLogEcho(true);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "coin arrived\n");
}

}  // namespace
