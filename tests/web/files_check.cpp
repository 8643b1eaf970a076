// The browser program's files in memory (src/platform/web/web_files.js) answer
// as a POSIX file system does, for every call the careful file layer makes:
// built with that library alone and run under node (tools/test.sh), a table of
// cases through engine/files.h and text_file.h, then the system calls' own
// answers. Prints each failure and "files check: N passed, M failed".
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "engine/files.h"
#include "engine/text_file.h"

namespace {

std::string slurp(const std::string& path) {
    std::string text;
    const std::string why = eng::readRegularFile(path, text, size_t{64} << 20);
    return why.empty() ? text : "<" + why + ">";
}

bool put(const std::string& path, const std::string& bytes) {
    return eng::replaceFile(path, {{bytes.data(), bytes.size()}}).empty();
}

// The errno a call left, or 0 when it succeeded.
int errnoOf(int result) { return result < 0 ? errno : 0; }

int openErrno(const char* path, int flags) {
    const int fd = ::open(path, flags, 0644);
    if (fd >= 0) ::close(fd);
    return errnoOf(fd);
}

struct Case {
    const char* what;
    std::function<std::string()> run;  // "" when it holds, else what went wrong
};

std::string expect(bool ok, const std::string& what) { return ok ? "" : what; }

std::string expectErrno(int got, int want) {
    if (got == want) return "";
    return std::string("errno ") + std::strerror(got) + ", wanted " + std::strerror(want);
}

const Case kCases[] = {
    {"a file replaced as a whole reads back, longer then shorter",
     [] {
         if (!put("/c1/a.txt", "a longer first version")) return std::string("first write failed");
         if (!put("/c1/a.txt", "short")) return std::string("second write failed");
         return expect(slurp("/c1/a.txt") == "short", "read back " + slurp("/c1/a.txt"));
     }},
    {"a megabyte written in one piece reads back byte for byte",
     [] {
         std::string big(1 << 20, '\0');
         for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
         if (!put("/c2/big.bin", big)) return std::string("write failed");
         return expect(slurp("/c2/big.bin") == big, "bytes differ");
     }},
    {"a missing file cannot be opened",
     [] {
         std::string text;
         const std::string why = eng::readRegularFile("/c3/none.txt", text, 100);
         return expect(why == "cannot be opened (No such file or directory)", "said: " + why);
     }},
    {"a folder is no file to read",
     [] {
         std::string text;
         const std::string why = eng::readTextFile("/c4", text);
         return expect(why == "is a folder, not a file", "said: " + why);
     }},
    {"a file past the cap is refused",
     [] {
         if (!put("/c5/long.txt", std::string(300, 'x'))) return std::string("write failed");
         std::string text;
         const std::string why = eng::readRegularFile("/c5/long.txt", text, 200);
         return expect(why.rfind("is larger than", 0) == 0 && text.empty(), "said: " + why);
     }},
    {"a folder standing where a file goes is left alone",
     [] {
         const std::string why = eng::replaceFile("/c6/place", {{"x", 1}});
         struct stat st {};
         return expect(!why.empty() && ::stat("/c6/place", &st) == 0 && S_ISDIR(st.st_mode),
                       "the write went through: " + why);
     }},
    {"a temporary file is made anew over a file left under its name",
     [] {
         if (!put("/c7/left.tmp", "stale")) return std::string("write failed");
         std::string why;
         eng::FileHandle fd = eng::createTemporaryFile("/c7/left.tmp", why);
         if (!fd) return "not made: " + why;
         fd.close();
         return expect(slurp("/c7/left.tmp").empty(), "kept the stale bytes");
     }},
    {"no temporary file is made where a folder stands",
     [] {
         std::string why;
         eng::FileHandle fd = eng::createTemporaryFile("/c8/dir.tmp", why);
         return expect(!fd && !why.empty(), "made one");
     }},
    {"relative paths, . and .. resolve from the root",
     [] {
         if (!put("/c9/x/f.txt", "here")) return std::string("write failed");
         return expect(slurp("c9/x/../x/./f.txt") == "here", "read " + slurp("c9/x/../x/./f.txt"));
     }},
    {"open: O_EXCL over a file, a missing file, a folder for writing, O_DIRECTORY on a file",
     [] {
         if (!put("/c10/f", "1")) return std::string("write failed");
         for (auto [path, flags, want] :
              {std::tuple{"/c10/f", O_WRONLY | O_CREAT | O_EXCL, EEXIST},
               std::tuple{"/c10/none", O_RDONLY, ENOENT},
               std::tuple{"/c10/none/f", O_WRONLY | O_CREAT, ENOENT},
               std::tuple{"/c10/f/g", O_WRONLY | O_CREAT, ENOTDIR}, std::tuple{"/c10", O_WRONLY, EISDIR},
               std::tuple{"/c10/f", O_RDONLY | O_DIRECTORY, ENOTDIR},
               std::tuple{"/c10", O_RDONLY | O_DIRECTORY, 0}}) {
             if (std::string e = expectErrno(openErrno(path, flags), want); !e.empty())
                 return std::string(path) + ": " + e;
         }
         return std::string();
     }},
    {"mkdir: over a folder, under nothing, under a file",
     [] {
         if (!put("/c11/f", "1")) return std::string("write failed");
         for (auto [path, want] : {std::pair{"/c11", EEXIST}, std::pair{"/c11/no/sub", ENOENT},
                                   std::pair{"/c11/f/sub", ENOTDIR}, std::pair{"/c11/new", 0}}) {
             if (std::string e = expectErrno(errnoOf(::mkdir(path, 0755)), want); !e.empty())
                 return std::string(path) + ": " + e;
         }
         return std::string();
     }},
    {"rename: over a file, over a folder, a missing file, a folder into itself",
     [] {
         if (!put("/c12/a", "A") || !put("/c12/b", "B") || ::mkdir("/c12/d", 0755) != 0 ||
             ::mkdir("/c12/d/e", 0755) != 0)
             return std::string("set-up failed");
         for (auto [from, to, want] :
              {std::tuple{"/c12/a", "/c12/d", EISDIR}, std::tuple{"/c12/d", "/c12/b", ENOTDIR},
               std::tuple{"/c12/none", "/c12/b", ENOENT}, std::tuple{"/c12/d", "/c12/d/e/f", EINVAL},
               std::tuple{"/c12/a", "/c12/b", 0}}) {
             if (std::string e = expectErrno(errnoOf(::rename(from, to)), want); !e.empty())
                 return std::string(from) + " -> " + to + ": " + e;
         }
         struct stat st {};
         return expect(slurp("/c12/b") == "A" && ::stat("/c12/a", &st) != 0 && errno == ENOENT,
                       "the rename did not move the file");
     }},
    {"unlink: a folder, a missing file; an open file stays readable",
     [] {
         if (!put("/c13/f", "still here")) return std::string("write failed");
         if (std::string e = expectErrno(errnoOf(::unlink("/c13")), EISDIR); !e.empty())
             return "folder: " + e;
         if (std::string e = expectErrno(errnoOf(::unlink("/c13/none")), ENOENT); !e.empty())
             return "missing: " + e;
         const int fd = ::open("/c13/f", O_RDONLY);
         if (fd < 0 || ::unlink("/c13/f") != 0) return std::string("open or unlink failed");
         char buf[32] = {};
         const ssize_t n = ::read(fd, buf, sizeof buf);
         ::close(fd);
         return expect(n == 10 && std::string(buf, 10) == "still here", "read " + std::to_string(n));
     }},
    {"write, seek and read at positions; append; truncate",
     [] {
         int fd = ::open("/c14", O_RDWR | O_CREAT | O_TRUNC, 0644);
         if (fd < 0) return std::string("not opened");
         char buf[8] = {};
         const bool ok = ::write(fd, "abcdef", 6) == 6 && ::lseek(fd, 2, SEEK_SET) == 2 &&
                         ::read(fd, buf, 3) == 3 && std::string(buf, 3) == "cde" &&
                         ::lseek(fd, -1, SEEK_END) == 5 && ::read(fd, buf, 8) == 1 && buf[0] == 'f' &&
                         ::read(fd, buf, 8) == 0 && ::lseek(fd, -7, SEEK_END) < 0 && errno == EINVAL;
         ::close(fd);
         if (!ok) return std::string("positions wrong");
         fd = ::open("/c14", O_WRONLY | O_APPEND);
         const bool appended = fd >= 0 && ::lseek(fd, 0, SEEK_SET) == 0 && ::write(fd, "gh", 2) == 2;
         ::close(fd);
         if (!appended || slurp("/c14") != "abcdefgh") return "append gave " + slurp("/c14");
         fd = ::open("/c14", O_WRONLY | O_TRUNC);
         ::close(fd);
         return expect(fd >= 0 && slurp("/c14").empty(), "not truncated");
     }},
    {"stat: kinds and sizes; an inode is the file's through a rename and no other's",
     [] {
         if (!put("/c15/a", "12345") || !put("/c15/b", "x")) return std::string("write failed");
         struct stat a {
         }, b{}, d{}, moved{};
         if (::stat("/c15/a", &a) != 0 || ::lstat("/c15/b", &b) != 0 || ::stat("/c15", &d) != 0)
             return std::string("stat failed");
         if (!S_ISREG(a.st_mode) || a.st_size != 5 || !S_ISDIR(d.st_mode))
             return std::string("kinds or size wrong");
         if (a.st_ino == b.st_ino) return std::string("two files share an inode");
         if (::rename("/c15/a", "/c15/c") != 0 || ::stat("/c15/c", &moved) != 0)
             return std::string("rename failed");
         const int fd = ::open("/c15/c", O_RDONLY);
         struct stat viaFd {};
         const bool fstatOk = fd >= 0 && ::fstat(fd, &viaFd) == 0 && viaFd.st_ino == a.st_ino;
         ::close(fd);
         return expect(moved.st_ino == a.st_ino && moved.st_dev == a.st_dev && fstatOk, "the inode changed");
     }},
    {"a closed descriptor is refused",
     [] {
         const int fd = ::open("/c16", O_WRONLY | O_CREAT, 0644);
         if (fd < 0 || ::close(fd) != 0) return std::string("open or close failed");
         char c = 0;
         if (std::string e = expectErrno(errnoOf(static_cast<int>(::read(fd, &c, 1))), EBADF); !e.empty())
             return "read: " + e;
         return expectErrno(errnoOf(::close(fd)), EBADF);
     }},
};

}  // namespace

int main() {
    // Each case's own folder, made first, so the cases stand apart.
    const char* folders[] = {"/c1",         "/c2", "/c3",   "/c4",  "/c5",  "/c6",  "/c6/place", "/c7", "/c8",
                             "/c8/dir.tmp", "/c9", "/c9/x", "/c10", "/c11", "/c12", "/c13",      "/c15"};
    for (const char* f : folders) ::mkdir(f, 0755);
    int passed = 0, failed = 0;
    for (const Case& c : kCases) {
        const std::string why = c.run();
        if (why.empty()) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAILED: %s: %s\n", c.what, why.c_str());
        }
    }
    std::printf("files check: %d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
