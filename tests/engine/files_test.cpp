// Writing files the game keeps in its own folders: never through a link planted
// under the temporary file's name, never over something that is not a file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "oi-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = root_ / "game";
        fs::create_directories(dir_);
        eng::setLogEcho(false);
    }
    void TearDown() override {
        fs::remove_all(root_);
        eng::setLogEcho(true);
    }
    fs::path root_, dir_;
};

// The writers of the game's own files, each with the temporary name it uses.
struct Writer {
    const char* what;
    const char* file;
    const char* tmp;
    std::function<void(const fs::path& dir)> write;
};

const Writer kWriters[] = {
    {"a durable write (screenshot, sprite file)", "ScreenShot.png", "ScreenShot.png.tmp",
     [](const fs::path& dir) {
         const std::string bytes = "picture";
         EXPECT_TRUE(eng::writeFileAtomic((dir / "ScreenShot.png").string(), bytes.data(), bytes.size()));
     }},
    {"an asynchronous write", "ScreenShot.png", "ScreenShot.png.tmp",
     [](const fs::path& dir) {
         eng::writeFileAsync((dir / "ScreenShot.png").string(), std::vector<uint8_t>{'p', 'i', 'c'});
         eng::joinFileWriters();
     }},
    {"the preferences store", "prefs.txt", "prefs.tmp",
     [](const fs::path& dir) {
         eng::FilePrefs p(dir.string());
         p.setInt("totalcoins", 505);
     }},
};

TEST_F(FilesTest, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path outside = root_ / "victim";
        std::ofstream(outside, std::ios::binary) << "precious";
        fs::create_symlink(outside, dir_ / w.tmp);
        w.write(dir_);
        EXPECT_EQ(slurp(outside), "precious") << "the link's target is untouched";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / w.file))) << "the file itself is written";
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / w.tmp)));
    }
}

// A pipe, a link or a folder where the file should be stays as it is, and the
// write fails with a clear reason; a regular file is replaced.
TEST_F(FilesTest, TheRenameGoesOnlyOverARegularFileOrNothing) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> plant;
        bool written;
        const char* reason;
    } cases[] = {
        {"nothing", [](const fs::path&) {}, true, ""},
        {"a regular file", [](const fs::path& p) { std::ofstream(p) << "old"; }, true, ""},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false,
         "is not a regular file (a pipe)"},
        {"a link to a file", [this](const fs::path& p) {
             std::ofstream(root_ / "elsewhere") << "old";
             fs::create_symlink(root_ / "elsewhere", p);
         }, false, "is not a regular file (a symbolic link)"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false, "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path target = dir_ / "out.json";
        c.plant(target);
        const auto before = fs::symlink_status(target).type();
        eng::clearLog();
        const std::string bytes = "{}";
        EXPECT_EQ(eng::writeFileAtomic(target.string(), bytes.data(), bytes.size()), c.written);
        if (c.written) {
            EXPECT_EQ(slurp(target), "{}");
        } else {
            EXPECT_EQ(fs::symlink_status(target).type(), before) << "left as it was";
            bool said = false;
            for (const auto& l : eng::logLines()) said = said || l.find(c.reason) != std::string::npos;
            EXPECT_TRUE(said) << "the log names why";
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "out.json.tmp"))) << "nothing left beside it";
    }
    if (fs::exists(root_ / "elsewhere")) {
        EXPECT_EQ(slurp(root_ / "elsewhere"), "old");
    }
}

}  // namespace
