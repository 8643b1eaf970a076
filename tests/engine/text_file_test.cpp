// Reading outside files with a size cap, and quoting their words at a sane length.
#include "engine/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

TEST(TextFile, ReadsUpToTheCapAndRefusesOneByteMore) {
    const std::string path = std::string(OI_BUILD_DIR) + "/text_file_test.txt";
    for (size_t size :
         {size_t{0}, size_t{1}, size_t{99999}, size_t{100000}, size_t{100001}, size_t{300000}}) {
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        // Starting from a stale value shows that text is overwritten whatever the outcome, and
        // left empty when the file is refused.
        std::string text = "stale";
        const std::string fault = eng::readTextFile(path, text, 100000);
        if (size <= 100000) {
            EXPECT_EQ(fault, "") << size;
            EXPECT_EQ(text.size(), size);
        } else {
            EXPECT_EQ(fault, "is larger than 100000 bytes") << size;
            EXPECT_TRUE(text.empty()) << size;
        }
    }
    std::remove(path.c_str());
}

TEST(TextFile, APipeIsReadWholeAndAnEndlessOneIsCut) {
    // What `--script <(...)` hands the game: a pipe, whose size stat cannot tell.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([w = fds[1]] {
        const std::string chunk(70000, 'p');
        for (int i = 0; i < 3; ++i)
            if (write(w, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
        close(w);
    });
    std::string text;
    EXPECT_EQ(eng::readTextFile("/dev/fd/" + std::to_string(fds[0]), text), "");
    writer.join();
    close(fds[0]);
    EXPECT_EQ(text, std::string(210000, 'p'));

    // A writer that never stops is cut at the cap. (Its write after the reader has
    // gone fails with EPIPE rather than a signal.)
    const auto oldPipe = signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(pipe(fds), 0);
    std::thread endless([w = fds[1]] {
        const std::string chunk(65536, 'e');
        while (write(w, chunk.data(), chunk.size()) > 0) {
        }
        close(w);
    });
    EXPECT_EQ(eng::readTextFile("/dev/fd/" + std::to_string(fds[0]), text, 1u << 20), "is larger than 1 MB");
    close(fds[0]);  // the writer's next write fails and it ends
    endless.join();
    signal(SIGPIPE, oldPipe);
}

// What is not a file to read is refused at once with its kind named, never waited
// on: a named pipe nobody writes to would hold a plain open() for ever. Each read
// runs in a child process stopped by an alarm, so a wait shows as a failure.
TEST(TextFile, WhatIsNotAFileIsRefusedWithoutWaiting) {
    char pattern[] = "/tmp/oi-text-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        std::string path;
        std::string fault;
    } cases[] = {
        {fifo, "is a pipe with nothing to read (no writer)"},
        {"/dev/null", "is not a regular file (a device)"},
        {"/dev/zero", "is not a regular file (a device)"},
        {dir, "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(10);
            std::string text;
            const std::string fault = eng::readTextFile(c.path, text);
            if (write(out[1], fault.data(), fault.size()) < 0) _exit(3);
            _exit(0);
        }
        close(out[1]);
        std::string fault;
        char buf[256];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) fault.append(buf, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << c.path << ": the read waited until its alarm";
        EXPECT_EQ(fault, c.fault) << c.path;
    }
    unlink(fifo.c_str());
    rmdir(dir.c_str());
}

TEST(TextFile, ClippedCutsLongTextsAndNeverSplitsACharacter) {
    // max counts the bytes kept, not those of the added suffix, and a text of exactly max bytes
    // comes back untouched. A cut that lands inside a character moves back to its start: at 4,
    // just the 3 bytes of caf remain.
    const struct {
        std::string in;
        size_t max;
        std::string out;
    } cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"eleven char", 10, "eleven cha... (11 bytes)"},
        {"caf\xc3\xa9s", 4, "caf... (6 bytes)"},  // the 2-byte e-acute would be split at 4
        {"caf\xc3\xa9s", 5, "caf\xc3\xa9... (6 bytes)"},
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::clipped(c.in, c.max), c.out) << c.in;
}

}  // namespace
