#include "render/task_pool.h"

#include <utility>

namespace platform {

TaskPool::TaskPool(int helpers, std::function<void()> atExit) : atExit_(std::move(atExit)) {
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { helperLoop(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void TaskPool::add(double priority, std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push(Task{priority, added_++, std::move(task)});
        ++unfinished_;
    }
    changed_.notify_one();
}

void TaskPool::add(std::vector<Item> items) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Item& i : items) queue_.push(Task{i.priority, added_++, std::move(i.work)});
        unfinished_ += items.size();
    }
    changed_.notify_all();
}

TaskPool::Task TaskPool::pop() {
    // top() is const to keep the heap in order, which priority and order alone
    // decide; the work is moved out just before the task leaves the heap.
    Task task = std::move(const_cast<Task&>(queue_.top()));
    queue_.pop();
    return task;
}

void TaskPool::runTask(std::unique_lock<std::mutex>& lock, Task task) {
    lock.unlock();
    task.work();
    task.work = nullptr;  // what it holds goes before the lock is taken again
    lock.lock();
    if (--unfinished_ == 0) changed_.notify_all();
}

void TaskPool::addInBackground(std::function<void()> task) {
    if (threads_.empty()) {
        task();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        background_.push(std::move(task));
    }
    changed_.notify_one();
}

void TaskPool::helperLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || helperHasWork(); });
        if (!helperHasWork()) break;  // closing
        if (!background_.empty()) {
            std::function<void()> task = std::move(background_.front());
            background_.pop();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            continue;
        }
        runTask(lock, pop());
    }
    lock.unlock();
    if (atExit_) atExit_();
}

void TaskPool::run(const std::function<void()>& meanwhile) {
    if (meanwhile) meanwhile();
    std::unique_lock<std::mutex> lock(mutex_);
    while (unfinished_ > 0) {
        changed_.wait(lock, [this] { return unfinished_ == 0 || !queue_.empty(); });
        if (!queue_.empty()) runTask(lock, pop());
    }
}

}  // namespace platform
