// The level's first-frame picture and the challenge window's shares: what the
// file holds, when it is taken again, and what each share request carries.
#include "tutorial/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_writer.h"
#include "game_config.h"
#include "level/game_script.h"
#include "platform/sdl/sdl_capture.h"
#include "scenes/level_scene.h"
#include "support/test_world.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// A frame reader whose frames are a known pattern: red and green give the pixel's
// x and y from the lower-left corner (mod 256), blue the frame number (mod 256).
class PatternCapture : public eng::FrameCapture {
public:
    explicit PatternCapture(eng::World& w) : world_(w) {}
    struct Read {
        int x, y, w, h;
        uint64_t frame;
    };
    std::vector<Read> reads;
    bool readable = true;

    bool readPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) override {
        reads.push_back({x, y, w, h, world_.time().frameCount});
        if (!readable) return false;
        rgba.resize(static_cast<size_t>(w) * h * 4);
        for (int row = 0; row < h; ++row)  // rows from the top
            for (int col = 0; col < w; ++col) {
                uint8_t* p = &rgba[(static_cast<size_t>(row) * w + col) * 4];
                const int fx = x + col, fy = y + h - 1 - row;
                p[0] = static_cast<uint8_t>(fx);
                p[1] = static_cast<uint8_t>(fy);
                p[2] = static_cast<uint8_t>(world_.time().frameCount);
                p[3] = 255;
            }
        return true;
    }
    std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint8_t>& rgba) override {
        return platform::encodeRgbaPng(w, h, rgba);
    }

private:
    eng::World& world_;
};

// A decoded PNG, read pixel by pixel (x right, y down).
struct Png {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    explicit Png(const fs::path& p) {
        SDL_Surface* s = IMG_Load(p.string().c_str());
        if (!s) return;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!c) return;
        w = c->w;
        h = c->h;
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch;
            rgba.insert(rgba.end(), row, row + static_cast<size_t>(w) * 4);
        }
        SDL_FreeSurface(c);
    }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

class ScreenshotTest : public ::testing::Test {
protected:
    TestWorld tw;
    PatternCapture capture{*tw};
    fs::path dir;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "oi-shot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        tw.devices.app.data = dir.string();
        eng::Services s = tw->services();
        s.capture = &capture;
        tw->setServices(s);
    }
    void TearDown() override {
        eng::joinFileWriters();
        fs::remove_all(dir);
    }
    void open(const std::string& name = "4") {
        level::LevelData d;
        d.equation = "2x8";
        d.lines = {1};
        d.time = 60;
        if (!tw->hasScene(name)) tw->addScene(name, [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        tw.loadScene(name);
    }
    fs::path file() const { return dir / "ScreenShot.png"; }
    tutorial::screenshot* shot() { return tw.obj("Main Camera")->get<tutorial::screenshot>(); }
    level::game_script* gs() { return tw.obj("Main Camera")->get<level::game_script>(); }
    const eng::NullShare& share() const { return tw.devices.share; }
    static std::string link() {
        return std::string(config::kStoreUrl) + "/store/apps/details?id=com.example.operatorisle";
    }
};

TEST_F(ScreenshotTest, TheFirstFrameIsKeptAtTheScreensSize) {
    tw->setScreenSize(720, 1280);
    open();
    const uint64_t first = tw->time().frameCount;
    ASSERT_EQ(capture.reads.size(), 1u);
    EXPECT_EQ(capture.reads[0].frame, first) << "the first rendered frame";
    EXPECT_EQ(capture.reads[0].x, 0);
    EXPECT_EQ(capture.reads[0].y, 0);
    eng::joinFileWriters();
    const Png png(file());
    ASSERT_EQ(png.w, 720);
    ASSERT_EQ(png.h, 1280);
    // The picture's top-left pixel is the frame's (0, 1279), its lower-right (719, 0).
    const uint8_t* tl = png.at(0, 0);
    EXPECT_EQ(tl[0], 0);
    EXPECT_EQ(tl[1], 1279 % 256);
    EXPECT_EQ(tl[2], first % 256);
    const uint8_t* br = png.at(719, 1279);
    EXPECT_EQ(br[0], 719 % 256);
    EXPECT_EQ(br[1], 0);
    EXPECT_EQ(br[3], 255);
    EXPECT_FALSE(fs::exists(dir / "ScreenShot.png.tmp"));
    EXPECT_FALSE(capture.readRequested) << "no frame read is pending any more";
}

TEST_F(ScreenshotTest, ALevelLeftForMinutesStillSharesItsFirstFrame) {
    open();
    const uint64_t first = tw->time().frameCount;
    tw.seconds(180);
    eng::joinFileWriters();
    EXPECT_EQ(capture.reads.size(), 1u) << "one capture per level start";
    ASSERT_TRUE(tw.tap("Canvas/challenge"));
    tw.frames(30);
    ASSERT_TRUE(tw.tap("Canvas/challengewindow/challengefriends"));
    ASSERT_EQ(share().requests.size(), 1u);
    ASSERT_EQ(share().requests[0].files.size(), 1u);
    const Png png(share().requests[0].files[0].path);
    ASSERT_EQ(png.w, 1080);
    EXPECT_EQ(png.at(5, 5)[2], first % 256);
}

TEST_F(ScreenshotTest, ARestartTakesANewPictureOverTheOldOne) {
    open();
    eng::joinFileWriters();
    const uint64_t first = capture.reads.at(0).frame;
    tw.seconds(3);
    gs()->restartlevel();
    tw.frames(3);
    ASSERT_EQ(capture.reads.size(), 2u);
    const uint64_t second = capture.reads[1].frame;
    EXPECT_GT(second, first + 100);
    eng::joinFileWriters();
    EXPECT_EQ(Png(file()).at(0, 0)[2], second % 256);
}

TEST_F(ScreenshotTest, TakeScreenShotCapturesTheOriginCornerOfTheNextFrame) {
    open();
    tw.frames(5);
    shot()->TakeScreenShot(100, 50);
    EXPECT_TRUE(capture.readRequested);
    tw.frames(1);
    ASSERT_EQ(capture.reads.size(), 2u);
    EXPECT_EQ(capture.reads[1].w, 100);
    EXPECT_EQ(capture.reads[1].h, 50);
    eng::joinFileWriters();
    const Png png(file());
    ASSERT_EQ(png.w, 100);
    ASSERT_EQ(png.h, 50);
    // The lower-left 100 x 50 of the frame: the picture's last row is the frame's bottom row.
    EXPECT_EQ(png.at(0, 49)[0], 0);
    EXPECT_EQ(png.at(0, 49)[1], 0);
    EXPECT_EQ(png.at(99, 0)[0], 99);
    EXPECT_EQ(png.at(99, 0)[1], 49);
    tw.frames(10);
    EXPECT_EQ(capture.reads.size(), 2u) << "one call, one capture";
}

TEST_F(ScreenshotTest, AFrameThatCannotBeReadOrWrittenLeavesTheOldFile) {
    const struct {
        bool readable;
        bool folderExists;
        const char* what;
    } cases[] = {{false, true, "unreadable frame"}, {true, false, "missing data folder"}};
    for (auto& c : cases) {
        eng::setLogEcho(false);
        std::ofstream(file()) << "old picture";
        capture.readable = c.readable;
        const fs::path data = c.folderExists ? dir : dir / "gone";
        tw.devices.app.data = data.string();
        open(std::string("4") + c.what);
        tw.frames(3);
        eng::joinFileWriters();
        std::ifstream in(file());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old picture") << c.what;
        // The game goes on, and a share still offers the file where it would be.
        shot()->Challengefriends();
        tw.frames(2);
        ASSERT_FALSE(share().requests.empty()) << c.what;
        EXPECT_EQ(share().requests.back().files.at(0).path, data.string() + "/ScreenShot.png") << c.what;
        eng::setLogEcho(true);
    }
}

TEST_F(ScreenshotTest, EachShareIsOneNewRequestFilledInOrder) {
    open();
    eng::joinFileWriters();  // the first frame's picture is on disk
    ASSERT_TRUE(tw.tap("Canvas/challenge"));
    ASSERT_TRUE(gs()->challengedisplayed);
    tw.frames(30);
    ASSERT_TRUE(tw.tap("Canvas/challengewindow/challengefriends"));
    ASSERT_TRUE(tw.tap("Canvas/challengewindow/challengefriends"));
    ASSERT_TRUE(tw.tap("Canvas/challengewindow/askhelp"));
    const std::vector<std::string> order = {"create 0", "addFile 0", "setSubject 0", "setText 0", "share 0",
                                            "create 1", "addFile 1", "setSubject 1", "setText 1", "share 1",
                                            "create 2", "addFile 2", "setSubject 2", "setText 2", "share 2"};
    EXPECT_EQ(share().calls, order);

    const struct {
        const char* subject;
        const char* text;
    } want[] = {
        {"I CHALLENGE you to solve this puzzle!!!!",
         "CHALLENGE FOR U!!! Find the right operators to get the number on the treasure chest \n Download "
         "Now: "},
        {"I CHALLENGE you to solve this puzzle!!!!",
         "CHALLENGE FOR U!!! Find the right operators to get the number on the treasure chest \n Download "
         "Now: "},
        {"Please HELP me solve this puzzle!!!!",
         "HELP ME!!! Find the right operators to get the number on the treasure chest \n Download Now: "},
    };
    ASSERT_EQ(share().requests.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const auto& r = share().requests[k];
        EXPECT_TRUE(r.shared);
        ASSERT_EQ(r.files.size(), 1u);
        EXPECT_EQ(r.files[0].path, (dir / "ScreenShot.png").string()) << "the same file every time";
        EXPECT_EQ(r.files[0].mimeType, "") << "no type: the system decides";
        EXPECT_EQ(r.subject, want[k].subject);
        EXPECT_EQ(r.text, want[k].text + link());
        EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 1);
        EXPECT_NE(r.text.find("treasure chest \n Download Now: "), std::string::npos);
        const std::string id = "?id=com.example.operatorisle";
        EXPECT_EQ(r.text.substr(r.text.size() - id.size()), id) << "the identifier is the last thing";
    }
    EXPECT_EQ(capture.reads.size(), 1u) << "sharing takes no new picture";
}

TEST_F(ScreenshotTest, ASharePressedInAFrameGoesOutAtTheEndOfThatFrame) {
    open();
    eng::joinFileWriters();
    shot()->helpfromfriends();
    EXPECT_TRUE(share().calls.empty()) << "nothing before the frame has ended";
    tw.frames(1);
    EXPECT_EQ(share().calls.size(), 5u);
}

// A capture whose write has not ended yet: the share waits, a frame at a time, for
// at most two seconds of real time. The write is held up as a slow disk would:
// it cannot end before the test lets go.
TEST_F(ScreenshotTest, AShareWaitsForACaptureStillBeingWritten) {
    const struct {
        bool release;  // the write ends after 0.5 s; otherwise it never ends in time
        double sharedAfter;
    } cases[] = {{true, 0.5}, {false, 2.0}};
    for (auto& c : cases) {
        auto slowDisk = std::make_unique<eng::FileWritesHeld>();
        open(c.release ? "4" : "5");
        const size_t before = share().requests.size();
        const double t0 = tw->time().unscaledTime;
        shot()->Challengefriends();
        double sharedAt = -1;
        for (int f = 0; f < 240 && sharedAt < 0; ++f) {
            if (c.release && f == 30) {
                slowDisk.reset();
                eng::joinFileWriters();  // the write has ended
            }
            tw.frames(1);
            if (share().requests.size() > before) sharedAt = tw->time().unscaledTime - t0;
        }
        EXPECT_NEAR(sharedAt, c.sharedAfter, 3.0 / 60) << (c.release ? "released" : "held");
        slowDisk.reset();  // let the held write end
        eng::joinFileWriters();
    }
}

}  // namespace
}  // namespace test
