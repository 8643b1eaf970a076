// The one way the game opens files, for reading and for writing.
//
// Every file the game touches may be damaged, shared with another copy of the
// game, or something planted in its place: a pipe with no writer, a device, a
// folder, a symbolic link to a file elsewhere. So:
//  - reading opens without waiting and takes regular files only (the readers of
//    outside text also take a pipe that has a writer, see readTextFile);
//  - a file is replaced as a whole: its bytes go to a temporary file made anew in
//    the same folder (O_EXCL | O_NOFOLLOW: whatever stood under that name is
//    removed, never followed), synced, then renamed over the file, but only over a
//    regular file or nothing; a device, a pipe, a folder or a link in the file's
//    place is left alone and the write fails with a clear reason.
// Failures come back as words that follow the path in a message:
//   "is a folder, not a file", "is not a regular file (a pipe)",
//   "cannot be opened (No such file or directory)".
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace eng {

// An open file descriptor, closed when it goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& o) noexcept : fd_(o.release()) {}
    FileHandle& operator=(FileHandle&& o) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; false (with errno) when the close reported an error.
    bool close();

private:
    int fd_ = -1;
};

// What a file opened for reading is.
struct OpenedFile {
    FileHandle fd;
    uint64_t size = 0;      // bytes, for a regular file
    bool pipe = false;      // only with allowPipe
    int error = 0;          // errno of a failed open (ENOENT: there is no such file)
    ino_t inode = 0;
    dev_t device = 0;
};

// Opens `path` for reading without ever waiting. A regular file opens; a folder,
// a device or a socket is refused; a pipe (a FIFO, /dev/fd/N) is refused unless
// allowPipe. On failure `why` says so and the handle is empty.
OpenedFile openForReading(const std::string& path, std::string& why, bool allowPipe = false);

// Reads exactly `n` bytes at `offset` of a file into `into`; false when the file
// ends sooner (it was cut meanwhile) or the read fails.
bool readAt(int fd, void* into, size_t n, uint64_t offset);

// The whole of a regular file, at most maxBytes of it. "" on success, else why.
std::string readRegularFile(const std::string& path, std::string& text, size_t maxBytes);

// A block of bytes, one of those a file is written from.
struct FilePiece {
    const void* data;
    size_t size;
};

// Makes `path` anew for writing, as the game's temporary files are made: anything
// but a folder under that name is removed first (a link is removed, not followed),
// then the file is created exclusively, never following a link. Empty, with `why`,
// when it cannot be made.
FileHandle createTemporaryFile(const std::string& path, std::string& why);

// Writes every piece to `fd` and syncs it. "" on success, else why.
std::string writePieces(int fd, std::initializer_list<FilePiece> pieces);

// Renames `from` over `to` when `to` is a regular file or absent. "" on success.
std::string renameOverFile(const std::string& from, const std::string& to);

// True when nothing stands at `path` or a regular file does (a link is neither).
bool regularOrAbsent(const std::string& path);

// Syncs the folder that holds `path`, so a rename in it lasts.
void syncFolderOf(const std::string& path);

// Replaces `path` as a whole with the pieces, through `path`.tmp, durably (see
// above). "" on success, else why; a failure leaves the old file as it was.
std::string replaceFile(const std::string& path, std::initializer_list<FilePiece> pieces);

// `s` fit to print on a terminal: bytes that are not valid UTF-8, control bytes
// and DEL become \xHH; everything else stays as it is.
std::string printable(const std::string& s);

}  // namespace eng
