#include "engine/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "oi-writer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

TEST_F(FileWriterTest, AsyncWritesAppearWholeAfterJoin) {
    std::vector<uint8_t> big(1 << 20);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31 + 7);
    std::vector<uint8_t> small = {0, 1, 2, 255, 0};
    eng::writeFileAsync((dir_ / "big.bin").string(), big);
    eng::writeFileAsync((dir_ / "small.bin").string(), small);
    big.assign(big.size(), 0);  // the worker owns its own copy
    eng::joinFileWriters();
    std::string b = slurp(dir_ / "big.bin");
    ASSERT_EQ(b.size(), size_t{1} << 20);
    for (size_t i = 0; i < b.size(); i += 4093)
        ASSERT_EQ(static_cast<uint8_t>(b[i]), static_cast<uint8_t>(i * 31 + 7));
    EXPECT_EQ(slurp(dir_ / "small.bin"), std::string("\0\1\2\xff\0", 5));
    EXPECT_FALSE(fs::exists(dir_ / "big.bin.tmp"));
}

TEST_F(FileWriterTest, ReplacesAnOldFileWhole) {
    fs::path p = dir_ / "shot.png";
    std::ofstream(p) << std::string(5000, 'x');
    eng::writeFileAsync(p.string(), {'n', 'e', 'w'});
    eng::joinFileWriters();
    EXPECT_EQ(slurp(p), "new");
    ASSERT_TRUE(eng::writeFileAtomic(p.string(), "again", 5));
    EXPECT_EQ(slurp(p), "again");
    // Blocks in a row make one file, in their order; an empty block adds nothing.
    const std::string tail(70000, 'z');
    ASSERT_TRUE(eng::writeFileAtomic(p.string(), {{"head:", 5}, {"", 0}, {tail.data(), tail.size()}}));
    EXPECT_EQ(slurp(p), "head:" + tail);
    EXPECT_FALSE(fs::exists(dir_ / "shot.png.tmp"));
}

TEST_F(FileWriterTest, FailureIsLoggedAndReported) {
    eng::setLogEcho(false);
    eng::clearLog();
    EXPECT_FALSE(eng::writeFileAtomic((dir_ / "no-such-dir" / "f").string(), "x", 1));
    eng::writeFileAsync((dir_ / "no-such-dir" / "g").string(), {1});
    eng::joinFileWriters();
    EXPECT_EQ(eng::logLines().size(), 2u);
    eng::setLogEcho(true);
}

}  // namespace

namespace {

// Two pictures of one path asked for one after the other: whichever worker gets
// to the disk first, the later picture is what stays. A slow disk (every write
// held) keeps both waiting, so that they race for the disk together.
TEST_F(FileWriterTest, TheLaterOfTwoWritesOfOnePathWins) {
    const fs::path held = dir_ / "held";
    for (int round = 0; round < 100; ++round) {
        {
            // A slow disk: every write waits, then they go in whatever order
            // their workers get to it.
            eng::FileWritesHeld slowDisk;
            eng::writeFileAsync(held.string(), {'x'});
            eng::writeFileAsync((dir_ / "shot.png").string(), {'o', 'l', 'd'});
            eng::writeFileAsync((dir_ / "shot.png").string(), {'n', 'e', 'w'});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // they take their turns and wait
        }
        eng::joinFileWriters();
        ASSERT_EQ(slurp(dir_ / "shot.png"), "new") << "round " << round;
        // A later synchronous write is later too.
        ASSERT_TRUE(eng::writeFileAtomic((dir_ / "shot.png").string(), "sync", 4));
        ASSERT_EQ(slurp(dir_ / "shot.png"), "sync");
    }
    // And an older write whose bytes come last still loses to a newer one.
    std::promise<void> go;
    std::shared_future<void> ready = go.get_future().share();
    eng::writeFileAsync((dir_ / "shot.png").string(), std::function<std::vector<uint8_t>()>([ready] {
                            ready.wait();
                            return std::vector<uint8_t>{'o', 'l', 'd'};
                        }));
    const eng::FileWrite newer =
        eng::writeFileAsync((dir_ / "shot.png").string(), std::vector<uint8_t>{'n', 'e', 'w'});
    while (!newer.finished()) std::this_thread::yield();
    go.set_value();
    eng::joinFileWriters();
    EXPECT_EQ(slurp(dir_ / "shot.png"), "new");
}

}  // namespace
