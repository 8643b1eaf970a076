// The picture makers' helper threads: every task runs once, the highest priority
// first, tasks may add tasks, and run() returns only when all are done.
#include "render/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using platform::TaskPool;

TEST(TaskPool, WithoutHelpersTheCallerRunsTasksHighestFirstAfterItsOwnWork) {
    TaskPool pool(0);
    std::string order;
    pool.add(1, [&] { order += "c"; });
    pool.add(5, [&] { order += "a"; });
    pool.add(3, [&] {
        order += "b";
        pool.add(4, [&] { order += "B"; });  // added while running: runs before "c"
    });
    pool.add(1, [&] { order += "d"; });  // equal priority: in the order added
    pool.run([&] { order += "-"; });
    EXPECT_EQ(order, "-abBcd");
}

TEST(TaskPool, EveryTaskRunsOnceAndRunWaitsForTheLast) {
    TaskPool pool(6);
    ASSERT_EQ(pool.helpers(), 6);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int>> runs(200);
        std::atomic<int> done{0};
        for (int i = 0; i < 100; ++i)
            pool.add(i, [&, i] {
                ++runs[static_cast<size_t>(i)];
                // Half the tasks add another, as a picture read from disk adds its pieces.
                if (i % 2 == 0)
                    pool.add(0, [&, i] {
                        ++runs[static_cast<size_t>(100 + i)];
                        ++done;
                    });
                ++done;
            });
        bool meanwhile = false;
        pool.run([&] { meanwhile = true; });
        EXPECT_TRUE(meanwhile);
        EXPECT_EQ(done.load(), 150) << "round " << round;
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(runs[static_cast<size_t>(i)].load(), i < 100 || i % 2 == 0 ? 1 : 0) << i;
    }
}

TEST(TaskPool, ClosingWithNothingToDoEndsItsThreads) {
    // Closed straight after opening, and after a run: neither hangs, and every
    // helper runs its exit work once.
    std::atomic<int> ended{0};
    {
        TaskPool idle(4, [&] { ++ended; });
    }
    EXPECT_EQ(ended.load(), 4);
    TaskPool used(4);
    std::atomic<int> n{0};
    for (int i = 0; i < 10; ++i) used.add(0, [&] { ++n; });
    used.run();
    EXPECT_EQ(n.load(), 10);
}
