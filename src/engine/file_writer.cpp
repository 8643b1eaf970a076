#include "engine/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("file writer: cannot write " + tmp + ": " + std::strerror(errno));
        return false;
    }
    bool ok = true;
    for (const FilePiece& piece : pieces) {
        const char* p = static_cast<const char*>(piece.data);
        size_t done = 0;
        while (ok && done < piece.size) {
            ssize_t n = ::write(fd, p + done, piece.size - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        log("file writer: cannot write " + tmp + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        log("file writer: cannot replace " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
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
