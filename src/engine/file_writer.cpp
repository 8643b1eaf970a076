#include "engine/file_writer.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/log.h"

// A browser build without threads writes into its in-memory file system, which is
// quick: there the write has happened when writeFileAsync returns.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define OI_NO_THREADS 1
#else
#define OI_NO_THREADS 0
#endif

namespace eng {
namespace {

// Workers not yet joined. The holder joins any left at exit so a forgotten
// joinFileWriters() never terminates the program mid-write.
struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
};

struct Workers {
    std::mutex mutex;
    std::vector<Worker> threads;
    ~Workers() {
        for (auto& t : threads)
            if (t.thread.joinable()) t.thread.join();
    }
};

Workers& workers() {
    static Workers w;
    return w;
}

// One write at a time: two writes of the same path must not share its .tmp file.
// Writes of one path land in the order they were asked for: each takes a ticket
// when it is asked for, and a write whose path already holds a later ticket's
// bytes is dropped, so an older picture never replaces a newer one.
struct Order {
    std::mutex mutex;  // held for every write
    std::atomic<uint64_t> next{0};
    std::map<std::string, uint64_t> written;  // path -> ticket of the bytes on disk
};

Order& order() {
    static Order o;
    return o;
}

uint64_t takeTicket() { return ++order().next; }

bool writeNow(const std::string& path, std::initializer_list<FilePiece> pieces);

// False only when the write was tried and failed; a dropped write is no failure.
bool writeInOrder(uint64_t ticket, const std::string& path, std::initializer_list<FilePiece> pieces) {
    Order& o = order();
    std::lock_guard<std::mutex> lock(o.mutex);
    uint64_t& last = o.written[path];
    if (last > ticket) return true;
    if (!writeNow(path, pieces)) return false;
    last = ticket;
    return true;
}

bool writeInOrder(uint64_t ticket, const std::string& path, const void* data, size_t size) {
    return writeInOrder(ticket, path, {FilePiece{data, size}});
}

bool writeNow(const std::string& path, std::initializer_list<FilePiece> pieces) {
    const std::string why = replaceFile(path, pieces);
    if (why.empty()) return true;
    log("file writer: " + path + " " + why);
    return false;
}

// Keeps the worker to be joined.
[[maybe_unused]] void startWorker(std::thread worker, const std::shared_ptr<std::atomic<bool>>& ended) {
    Workers& w = workers();
    std::lock_guard<std::mutex> lock(w.mutex);
    // Workers that have ended are joined here, so a long session keeps no pile of them.
    std::erase_if(w.threads, [](Worker& t) {
        if (!t.ended->load()) return false;
        t.thread.join();
        return true;
    });
    w.threads.push_back({std::move(worker), ended});
}

}  // namespace

bool writeFileAtomic(const std::string& path, const void* data, size_t size) {
    return writeInOrder(takeTicket(), path, data, size);
}

bool writeFileAtomic(const std::string& path, std::initializer_list<FilePiece> pieces) {
    return writeInOrder(takeTicket(), path, pieces);
}

FileWrite writeFileAsync(std::string path, std::vector<uint8_t> bytes) {
    // Given bytes are written even when there are none: an empty file is what was asked.
    auto ended = std::make_shared<std::atomic<bool>>(false);
#if OI_NO_THREADS
    writeInOrder(takeTicket(), path, bytes.data(), bytes.size());
    ended->store(true);
#else
    startWorker(std::thread([ticket = takeTicket(), path = std::move(path), bytes = std::move(bytes), ended] {
                    writeInOrder(ticket, path, bytes.data(), bytes.size());
                    ended->store(true);
                }),
                ended);
#endif
    return FileWrite(ended);
}

FileWrite writeFileAsync(std::string path, std::function<std::vector<uint8_t>()> produce) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
#if OI_NO_THREADS
    const std::vector<uint8_t> bytes = produce();
    if (!bytes.empty()) writeInOrder(takeTicket(), path, bytes.data(), bytes.size());
    ended->store(true);
#else
    startWorker(
        std::thread([ticket = takeTicket(), path = std::move(path), produce = std::move(produce), ended] {
            const std::vector<uint8_t> bytes = produce();
            if (!bytes.empty()) writeInOrder(ticket, path, bytes.data(), bytes.size());
            ended->store(true);
        }),
        ended);
#endif
    return FileWrite(ended);
}

FileWritesHeld::FileWritesHeld() { order().mutex.lock(); }
FileWritesHeld::~FileWritesHeld() { order().mutex.unlock(); }

void joinFileWriters() {
    std::vector<Worker> done;
    {
        Workers& w = workers();
        std::lock_guard<std::mutex> lock(w.mutex);
        done.swap(w.threads);
    }
    for (auto& t : done)
        if (t.thread.joinable()) t.thread.join();
}

}  // namespace eng
