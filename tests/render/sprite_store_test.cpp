// Sprite files: a kept picture reads back exactly, and anything else (damaged,
// cut short, grown, of another picture or version) reads as a miss.
#include "render/sprite_store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::SpriteFileKey;
using platform::SpritePicture;

namespace {

// A 7 x 5 picture with a pattern in every channel (odd sizes: no row is a
// multiple of the hash's block).
std::vector<uint8_t> picture(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 37 + 11);
    return px;
}

std::vector<uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SpriteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(OI_BUILD_DIR) / ("test-sprite-files-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = dir / "a.sp";
        pixels = picture(key.w, key.h);
        writeAll(path, platform::spriteFileBytes(key, pixels.data(), false));
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, path;
    const SpriteFileKey key{0x1234abcd5678ef00ull, 7, 5, 1};
    std::vector<uint8_t> pixels;
};

TEST_F(SpriteFileTest, AKeptPictureReadsBackExactly) {
    SpritePicture pic;
    ASSERT_TRUE(platform::readSpriteFile(path.string(), key, pic));
    EXPECT_EQ(pic.w, 7);
    EXPECT_EQ(pic.h, 5);
    EXPECT_FALSE(pic.opaque);
    ASSERT_TRUE(pic.pixels);
    EXPECT_EQ(std::memcmp(pic.pixels.get(), pixels.data(), pixels.size()), 0);
    // The picture outlives the file's replacement and removal.
    fs::remove(path);
    EXPECT_EQ(std::memcmp(pic.pixels.get(), pixels.data(), pixels.size()), 0);
}

TEST_F(SpriteFileTest, AnOpaquePictureReadsAsOne) {
    writeAll(path, platform::spriteFileBytes(key, pixels.data(), true));
    SpritePicture pic;
    ASSERT_TRUE(platform::readSpriteFile(path.string(), key, pic));
    EXPECT_TRUE(pic.opaque);
}

struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
};

TEST_F(SpriteFileTest, DamagedOrForeignFilesAreMisses) {
    const std::vector<uint8_t> good = readAll(path);
    const Damage cases[] = {
        {"one bit of the first pixel", [](auto& b) { b[64] ^= 1; }},
        {"one bit of a middle pixel", [](auto& b) { b[64 + 70] ^= 0x10; }},
        {"one bit of the last byte", [](auto& b) { b.back() ^= 0x80; }},
        // Cut by erasing: a resize would have g++ 12 under ASan see a growth by
        // nearly 2^64 bytes on a path that never runs, and refuse to build.
        {"cut short", [](auto& b) { b.erase(b.end() - 4, b.end()); }},
        {"cut to its header", [](auto& b) { b.erase(b.begin() + 64, b.end()); }},
        {"grown by a byte", [](auto& b) { b.push_back(0); }},
        {"empty", [](auto& b) { b.clear(); }},
        {"another magic", [](auto& b) { b[0] = 'X'; }},
        {"another version", [](auto& b) { b[4] += 1; }},
        {"marked opaque by mistake beyond its flags", [](auto& b) { b[20] = 2; }},
        {"the pixel hash changed", [](auto& b) { b[32] ^= 1; }},
    };
    for (const Damage& d : cases) {
        std::vector<uint8_t> bytes = good;
        d.change(bytes);
        writeAll(path, bytes);
        SpritePicture pic;
        EXPECT_FALSE(platform::readSpriteFile(path.string(), key, pic)) << d.what;
        EXPECT_FALSE(pic.pixels) << d.what;
    }
}

TEST_F(SpriteFileTest, AFileOfAnotherPictureIsAMiss) {
    const SpriteFileKey others[] = {
        {key.source + 1, key.w, key.h, key.flip},  // changed art
        {key.source, key.h, key.w, key.flip},      // the same bytes, other size
        {key.source, key.w, key.h, 0},             // not mirrored
        {key.source, key.w, key.h, 3},
    };
    for (const SpriteFileKey& k : others) {
        SpritePicture pic;
        EXPECT_FALSE(platform::readSpriteFile(path.string(), k, pic))
            << k.source << " " << k.w << "x" << k.h << " flip " << k.flip;
    }
    SpritePicture pic;
    EXPECT_FALSE(platform::readSpriteFile((dir / "missing.sp").string(), key, pic));
}

// A cache file is not trusted data: another process may cut it in place at any
// moment. What was read stays whole after the file is cut, and reads racing a
// writer that cuts and rewrites the file either miss or give the exact picture.
TEST_F(SpriteFileTest, AFileCutWhileReadNeverCrashesTheReader) {
    SpritePicture pic;
    ASSERT_TRUE(platform::readSpriteFile(path.string(), key, pic));
    fs::resize_file(path, 0);
    EXPECT_EQ(std::memcmp(pic.pixels.get(), pixels.data(), pixels.size()), 0) << "the picture read is the game's own";

    const SpriteFileKey big{77, 512, 256, 0};
    const std::vector<uint8_t> px = picture(big.w, big.h);
    const std::vector<uint8_t> whole = platform::spriteFileBytes(big, px.data(), false);
    const fs::path racy = dir / "racy.sp";
    writeAll(racy, whole);
    const pid_t cutter = fork();
    if (cutter == 0) {
        alarm(30);
        for (int i = 0; i < 400; ++i) {
            // In place, as `truncate` or another copy of the game rewriting would.
            if (::truncate(racy.c_str(), static_cast<off_t>(whole.size() / (2 + i % 3))) != 0) _exit(2);
            const int fd = ::open(racy.c_str(), O_WRONLY);
            if (fd < 0 || ::pwrite(fd, whole.data(), whole.size(), 0) != static_cast<ssize_t>(whole.size())) _exit(3);
            ::close(fd);
        }
        _exit(0);
    }
    ASSERT_GT(cutter, 0);
    int hits = 0, misses = 0;
    for (int i = 0; i < 300; ++i) {
        SpritePicture got;
        if (!platform::readSpriteFile(racy.string(), big, got)) {
            ++misses;
            continue;
        }
        ++hits;
        ASSERT_EQ(std::memcmp(got.pixels.get(), px.data(), px.size()), 0) << "a hit is the exact picture";
    }
    int status = 0;
    ASSERT_EQ(waitpid(cutter, &status, 0), cutter);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    SpritePicture after;
    EXPECT_TRUE(platform::readSpriteFile(racy.string(), big, after)) << "whole again, it reads again";
    RecordProperty("hits", hits);
    RecordProperty("misses", misses);
}

// A pipe (or a device) in place of a cache file is a miss at once: a plain open()
// of a pipe nobody writes to would wait for ever on the helper that reads it.
TEST_F(SpriteFileTest, APipeInPlaceOfACacheFileIsAMissWithoutWaiting) {
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    const pid_t reader = fork();
    if (reader == 0) {
        alarm(10);
        SpritePicture pic;
        _exit(platform::readSpriteFile(path.string(), key, pic) ? 1 : 0);
    }
    ASSERT_GT(reader, 0);
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status)) << "the read waited until its alarm";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    SpritePicture pic;
    EXPECT_FALSE(platform::readSpriteFile("/dev/zero", key, pic));
}

// Writing into the cache: a link planted under the temporary name is not written
// through, and the folder never passes its bound, counting what is written.
TEST_F(SpriteFileTest, WritingNeverGoesThroughALinkNorPastTheBound) {
    const fs::path outside = dir.parent_path() / ("sprite-victim-" + std::to_string(::getpid()));
    writeAll(outside, {1, 2, 3});
    fs::create_symlink(outside, dir / "b.sp.tmp");
    EXPECT_TRUE(platform::writeSpriteFile((dir / "b.sp").string(), key, pixels.data(), false));
    EXPECT_EQ(readAll(outside), (std::vector<uint8_t>{1, 2, 3}));
    SpritePicture pic;
    EXPECT_TRUE(platform::readSpriteFile((dir / "b.sp").string(), key, pic));
    fs::remove(outside);

    const SpriteFileKey k{5, 100, 100, 0};  // 40,064 bytes a file
    const uint64_t fileBytes = 64 + 100 * 100 * 4;
    const std::vector<uint8_t> px = picture(k.w, k.h);
    const struct {
        const char* what;
        int kept, batch;  // files there before, files in the batch
        uint64_t bound;
    } cases[] = {
        {"a full folder and a batch", 9, 3, 10 * fileBytes},
        {"an empty folder and a batch larger than the bound", 0, 12, 10 * fileBytes},
        {"nearly full, one more fits", 8, 1, 10 * fileBytes},
        {"a bound below one file", 2, 2, fileBytes - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto now = fs::file_time_type::clock::now();
        for (int i = 0; i < c.kept; ++i) {
            const fs::path p = dir / ("old" + std::to_string(i) + ".sp");
            writeAll(p, platform::spriteFileBytes(k, px.data(), false));
            fs::last_write_time(p, now - std::chrono::hours(10 + i));
        }
        std::vector<platform::SpriteFileToWrite> batch;
        for (int i = 0; i < c.batch; ++i)
            batch.push_back({(dir / ("new" + std::to_string(i) + ".sp")).string(), k, px.data(), false});
        const uint64_t held = platform::writeSpriteFilesWithin(dir.string(), c.bound, batch);
        uint64_t total = 0;
        int written = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            total += e.file_size();
            written += e.path().filename().string().rfind("new", 0) == 0;
        }
        EXPECT_LE(total, c.bound);
        EXPECT_EQ(held, total);
        EXPECT_EQ(static_cast<uint64_t>(written), std::min<uint64_t>(c.batch, c.bound / fileBytes))
            << "as many of the new pictures as the bound holds are kept";
    }
}

// The folder keeps to its bound: what was used least lately goes first, down to
// three quarters of the bound; other files stay, and a crashed writer's leftovers go.
TEST_F(SpriteFileTest, AFolderOverItsBoundLosesWhatWasUsedLeastLately) {
    fs::remove(path);
    const auto now = fs::file_time_type::clock::now();
    const auto file = [&](const std::string& name, size_t bytes, int hoursAgo) {
        writeAll(dir / name, std::vector<uint8_t>(bytes, 7));
        fs::last_write_time(dir / name, now - std::chrono::hours(hoursAgo));
    };
    for (int i = 0; i < 5; ++i) file("p" + std::to_string(i) + ".sp", 1000, 10 - i);  // p0 the oldest
    file("notes.txt", 5000, 50);
    file("old.sp.tmp", 300, 3);
    file("new.sp.tmp", 300, 0);
    platform::pruneSpriteFiles(dir.string(), 6000);  // under the bound: nothing goes
    EXPECT_TRUE(fs::exists(dir / "p0.sp"));
    EXPECT_FALSE(fs::exists(dir / "old.sp.tmp"));
    EXPECT_TRUE(fs::exists(dir / "new.sp.tmp")) << "a write under way";
    platform::pruneSpriteFiles(dir.string(), 3000);  // 5000 over 3000: down to 2250
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fs::exists(dir / ("p" + std::to_string(i) + ".sp")), i >= 3) << i;
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    platform::pruneSpriteFiles((dir / "missing").string(), 0);  // no folder: nothing to do
}

TEST_F(SpriteFileTest, AReadMarksTheFileUsed) {
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    fs::last_write_time(path, long_ago);
    SpritePicture pic;
    ASSERT_TRUE(platform::readSpriteFile(path.string(), key, pic));
    EXPECT_GT(fs::last_write_time(path), long_ago + std::chrono::hours(24));
    // A miss leaves the time alone.
    fs::last_write_time(path, long_ago);
    EXPECT_FALSE(platform::readSpriteFile(path.string(), {key.source + 1, key.w, key.h, key.flip}, pic));
    EXPECT_EQ(fs::last_write_time(path), long_ago);
}

TEST(PixelHashTest, EveryBitCounts) {
    // Lengths around the 32-byte blocks and the 8-byte tail words.
    for (size_t n : {1u, 7u, 8u, 31u, 32u, 33u, 63u, 100u, 1027u}) {
        std::vector<uint8_t> data(n);
        for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 13 + 5);
        const uint64_t base = platform::pixelHash(data.data(), n);
        for (size_t at = 0; at < n; ++at)
            for (int bit : {0, 7}) {
                data[at] ^= static_cast<uint8_t>(1u << bit);
                EXPECT_NE(platform::pixelHash(data.data(), n), base) << "n " << n << " byte " << at;
                data[at] ^= static_cast<uint8_t>(1u << bit);
            }
        // A zero byte more is another block of bytes.
        data.push_back(0);
        EXPECT_NE(platform::pixelHash(data.data(), n + 1), base) << "n " << n;
    }
}

TEST(PixelHashTest, OneThreadOrManyGiveTheSameHash) {
    // Several 1 MiB pieces and a short last one.
    std::vector<uint8_t> data((size_t{7} << 19) + 12345);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    const uint64_t one = platform::pixelHash(data.data(), data.size());
    for (int threads : {2, 3, 8, 64})
        EXPECT_EQ(platform::pixelHash(data.data(), data.size(), threads), one) << threads;
    data[(size_t{3} << 20) + 7] ^= 4;  // in the fourth piece
    EXPECT_NE(platform::pixelHash(data.data(), data.size(), 8), one);
}

TEST(PixelMemoryTest, BlocksOfAnySizeAreZeroedAndWritable) {
    for (size_t n : {size_t{1}, size_t{4096}, size_t{1} << 20, size_t{1080} * 1920 * 4}) {
        std::shared_ptr<uint8_t> p = platform::allocatePixels(n);
        ASSERT_TRUE(p) << n;
        EXPECT_EQ(p.get()[0], 0);
        EXPECT_EQ(p.get()[n - 1], 0);
        EXPECT_EQ(p.get()[n / 2], 0);
        std::memset(p.get(), 0x5a, n);
        EXPECT_EQ(p.get()[n - 1], 0x5a);
    }
}

TEST(OpaqueTest, OneTransparentPixelAnywhereCounts) {
    const int w = 5, h = 3;
    const size_t pitch = 24;  // rows padded past their pixels
    std::vector<uint8_t> px(pitch * h, 255);
    EXPECT_TRUE(platform::allOpaque(px.data(), w, h, pitch));
    px[pitch * 2 + 4 * 4 + 3] = 254;  // the last pixel
    EXPECT_FALSE(platform::allOpaque(px.data(), w, h, pitch));
    px[pitch * 2 + 4 * 4 + 3] = 255;
    px[pitch - 1] = 0;  // padding is no pixel
    EXPECT_TRUE(platform::allOpaque(px.data(), w, h, pitch));
}

}  // namespace
