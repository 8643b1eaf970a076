// Helper threads for making pictures: started once, idle between frames.
//
// Tasks go in with a priority and the helpers take the highest first, as soon as
// they are added. run() returns once every task added before or during it has
// finished, the calling thread first doing its own work (`meanwhile`), then
// taking tasks too. A task may add more tasks. Tasks must not throw.
//
// Background tasks are taken by the helpers before any other and nobody waits
// for them; the pool finishes them before it closes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace platform {

class TaskPool {
public:
    // `helpers` threads besides the caller's (0: every task runs in run()); each
    // runs atExit, if given, as it ends (to free what a library kept for it).
    explicit TaskPool(int helpers, std::function<void()> atExit = {});
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void add(double priority, std::function<void()> task);
    // Several at once: none starts before all are in.
    struct Item {
        double priority;
        std::function<void()> work;
    };
    void add(std::vector<Item> items);
    void run(const std::function<void()>& meanwhile = {});
    // With no helpers, runs at once.
    void addInBackground(std::function<void()> task);
    int helpers() const { return static_cast<int>(threads_.size()); }

private:
    struct Task {
        double priority;
        uint64_t order;  // among equals, the first added first
        std::function<void()> work;
        bool operator<(const Task& o) const {
            return priority != o.priority ? priority < o.priority : order > o.order;
        }
    };
    Task pop();
    bool helperHasWork() const { return !queue_.empty() || !background_.empty(); }
    // Runs a task taken under the lock, without it.
    void runTask(std::unique_lock<std::mutex>& lock, Task task);
    void helperLoop();

    std::mutex mutex_;
    // A task was added, the last unfinished one finished, or the pool closes.
    std::condition_variable changed_;
    std::priority_queue<Task> queue_;
    std::queue<std::function<void()>> background_;
    uint64_t added_ = 0;
    size_t unfinished_ = 0;  // queued or running
    bool closing_ = false;
    std::function<void()> atExit_;
    std::vector<std::thread> threads_;
};

}  // namespace platform
