// Writes bytes to a file on a short-lived worker thread. The worker owns copies of
// the bytes and the path and replaces the file as engine/files.h does (a temporary
// file made anew, never through a link, renamed only over a regular file); a write
// that fails leaves the old file as it was and ends with a log line.
// joinAll() waits for every worker; the program calls it before it exits.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/files.h"

namespace eng {

// Tells whether one asynchronous write has ended (written or given up). Cheap to
// copy; an empty handle reads as ended.
class FileWrite {
public:
    FileWrite() = default;
    explicit FileWrite(std::shared_ptr<std::atomic<bool>> ended) : ended_(std::move(ended)) {}
    bool finished() const { return !ended_ || ended_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> ended_;
};

FileWrite writeFileAsync(std::string path, std::vector<uint8_t> bytes);
// The same, with the bytes made on the worker first (a picture's encoding, say), so
// the frame loop does not wait for them. Bytes that come out empty write nothing and
// leave the old file. The write keeps its place in the order it was asked for.
FileWrite writeFileAsync(std::string path, std::function<std::vector<uint8_t>()> produce);
void joinFileWriters();
// Holds every file write for as long as it lives (they wait, then land in the
// order they were asked for), as a slow disk would: for tests of what waits on a
// write. Not in a build without threads, where writes happen as they are asked for.
class FileWritesHeld {
public:
    FileWritesHeld();
    ~FileWritesHeld();
    FileWritesHeld(const FileWritesHeld&) = delete;
    FileWritesHeld& operator=(const FileWritesHeld&) = delete;
};
// Synchronous form of the same durable write; true on success.
bool writeFileAtomic(const std::string& path, const void* data, size_t size);
// A file made of blocks in a row (a header and a picture, say), written the same
// way without copying them together.
bool writeFileAtomic(const std::string& path, std::initializer_list<FilePiece> pieces);

}  // namespace eng
