// Reading outside files with a size cap, and quoting their words at a sane length.
#include "engine/text_file.h"

#include <gtest/gtest.h>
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
    // The writing needs its own thread: 210000 bytes are more than a pipe usually buffers, so
    // write blocks until readTextFile drains it, and on one thread both would wait for ever.
    std::thread writer([w = fds[1]] {
        const std::string chunk(70000, 'p');
        for (int i = 0; i < 3; ++i)
            if (write(w, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
        // Closing the write end is what gives the reader its end of file.
        close(w);
    });
    std::string text;
    EXPECT_EQ(eng::readTextFile("/dev/fd/" + std::to_string(fds[0]), text), "");
    writer.join();
    close(fds[0]);
    EXPECT_EQ(text, std::string(210000, 'p'));

    // /dev/zero never ends, so this returns only because reading stops at the cap.
    EXPECT_EQ(eng::readTextFile("/dev/zero", text, 1u << 20), "is larger than 1 MB");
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
