/*
 * Checks that files reach the disk whole, both through the background writer and through the
 * direct atomic write. Each test gets its own temporary directory, writes files there and reads
 * them back. Results of asynchronous writes are read only after joinFileWriters, which waits for
 * the queued work.
 */
#include "engine/file_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "oi-writer-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so dir_ can be taken from pattern
        // only afterwards.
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
    // The length is spelled out because the data starts with a zero byte, which would otherwise
    // end the string at once.
    EXPECT_EQ(slurp(dir_ / "small.bin"), std::string("\0\1\2\xff\0", 5));
    EXPECT_FALSE(fs::exists(dir_ / "big.bin.tmp"));
}

TEST_F(FileWriterTest, ReplacesAnOldFileWhole) {
    fs::path p = dir_ / "shot.png";
    // 5000 old bytes against 3 new ones: a tail left over would show.
    std::ofstream(p) << std::string(5000, 'x');
    eng::writeFileAsync(p.string(), {'n', 'e', 'w'});
    eng::joinFileWriters();
    EXPECT_EQ(slurp(p), "new");
    ASSERT_TRUE(eng::writeFileAtomic(p.string(), "again", 5));
    EXPECT_EQ(slurp(p), "again");
}

TEST_F(FileWriterTest, FailureIsLoggedAndReported) {
    eng::setLogEcho(false);
    eng::clearLog();
    EXPECT_FALSE(eng::writeFileAtomic((dir_ / "no-such-dir" / "f").string(), "x", 1));
    eng::writeFileAsync((dir_ / "no-such-dir" / "g").string(), {1});
    eng::joinFileWriters();
    // Two lines, one from each failed write; the background one is certain to be there after the
    // join.
    EXPECT_EQ(eng::logLines().size(), 2u);
    eng::setLogEcho(true);
}

}  // namespace
