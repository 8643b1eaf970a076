#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.release();
    }
    return *this;
}

bool FileHandle::close() {
    if (fd_ < 0) return true;
    const int fd = release();
    return ::close(fd) == 0;
}

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is not a regular file (a pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is not a regular file (a device)";
    if (S_ISSOCK(mode)) return "is not a regular file (a socket)";
    if (S_ISLNK(mode)) return "is not a regular file (a symbolic link)";
    return "is not a regular file";
}

std::string reason(const char* what, int err) { return std::string(what) + " (" + std::strerror(err) + ")"; }

}  // namespace

OpenedFile openForReading(const std::string& path, std::string& why, bool allowPipe) {
    OpenedFile out;
    struct stat st {};
    // Looked at before it is opened: opening a device can do things of its own.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !(allowPipe && S_ISFIFO(st.st_mode))) {
        why = kindOf(st.st_mode);
        return out;
    }
    // O_NONBLOCK: a pipe with no writer opens at once instead of waiting for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        out.error = errno;
        why = reason("cannot be opened", errno);
        return out;
    }
    FileHandle h(fd);
    // And again on what was opened, which may have been swapped in meanwhile.
    if (::fstat(fd, &st) != 0) {
        out.error = errno;
        why = reason("cannot be read", errno);
        return out;
    }
    if (!S_ISREG(st.st_mode) && !(allowPipe && S_ISFIFO(st.st_mode))) {
        why = kindOf(st.st_mode);
        return out;
    }
    out.fd = std::move(h);
    out.pipe = S_ISFIFO(st.st_mode);
    out.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    out.inode = st.st_ino;
    out.device = st.st_dev;
    return out;
}

bool readAt(int fd, void* into, size_t n, uint64_t offset) {
    auto* p = static_cast<char*>(into);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, p + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;  // the file ends sooner than it said
        done += static_cast<size_t>(got);
    }
    return true;
}

std::string readRegularFile(const std::string& path, std::string& text, size_t maxBytes) {
    text.clear();
    std::string why;
    OpenedFile f = openForReading(path, why);
    if (!f.fd) return why;
    if (f.size > maxBytes) return "is larger than " + std::to_string(maxBytes) + " bytes";
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            text.clear();
            return reason("cannot be read", err);
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            text.clear();
            return "is larger than " + std::to_string(maxBytes) + " bytes";
        }
        text.append(buf, static_cast<size_t>(n));
    }
    return "";
}

FileHandle createTemporaryFile(const std::string& path, std::string& why) {
    // Two tries: a name left by a writer that stopped is removed once; a second
    // thing appearing under it right then is someone else's, and left alone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd >= 0) return FileHandle(fd);
        if (errno != EEXIST) {
            why = reason("cannot be created", errno);
            return {};
        }
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            why = "is a folder, not a file";
            return {};
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            why = reason("cannot be removed", errno);
            return {};
        }
    }
    why = "keeps being made by someone else";
    return {};
}

std::string writePieces(int fd, std::initializer_list<FilePiece> pieces) {
    for (const FilePiece& piece : pieces) {
        const char* p = static_cast<const char*>(piece.data);
        size_t done = 0;
        while (done < piece.size) {
            const ssize_t n = ::write(fd, p + done, piece.size - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return reason("cannot be written", errno);
            }
            done += static_cast<size_t>(n);
        }
    }
    if (::fsync(fd) != 0) return reason("cannot be written", errno);
    return "";
}

bool regularOrAbsent(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

std::string renameOverFile(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kindOf(st.st_mode);
    if (::rename(from.c_str(), to.c_str()) != 0) return reason("cannot be replaced", errno);
    return "";
}

void syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string replaceFile(const std::string& path, std::initializer_list<FilePiece> pieces) {
    // Refused before anything is made beside it: /dev/full gets no /dev/full.tmp.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kindOf(st.st_mode);
    const std::string tmp = path + ".tmp";
    std::string why;
    FileHandle fd = createTemporaryFile(tmp, why);
    if (!fd) return "cannot be written: " + tmp + " " + why;
    why = writePieces(fd.get(), pieces);
    struct stat mine {};
    if (why.empty() && ::fstat(fd.get(), &mine) != 0) why = reason("cannot be written", errno);
    if (!fd.close() && why.empty()) why = reason("cannot be written", errno);
    // The temporary file must still be the one written here: another copy of the
    // game writing the same file may have replaced it.
    struct stat now {};
    if (why.empty() &&
        (::lstat(tmp.c_str(), &now) != 0 || now.st_ino != mine.st_ino || now.st_dev != mine.st_dev))
        return "cannot be written: " + tmp + " was replaced meanwhile";
    if (why.empty()) why = renameOverFile(tmp, path);
    if (!why.empty()) {
        ::unlink(tmp.c_str());
        return why;
    }
    syncFolderOf(path);
    return "";
}

std::string printable(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    const auto escape = [&](unsigned char c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    };
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) {
            escape(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of the sequence a lead byte opens, and the least value it may
        // stand for (shorter forms, surrogates and values past U+10FFFF are invalid).
        size_t len = 0;
        uint32_t cp = 0, least = 0;
        if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F, least = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F, least = 0x800;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07, least = 0x10000;
        bool ok = len != 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        ok = ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            escape(c);
            ++i;
            continue;
        }
        out.append(s, i, len);
        i += len;
    }
    return out;
}

}  // namespace eng
