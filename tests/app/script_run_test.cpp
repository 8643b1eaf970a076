// Running scripts against a world with no display: taps reach what a finger would,
// expectations fail with "FILE:LINE: expected ..., got ..." at the first failure,
// and the clocks advance by exactly 1/60 s a frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/null_services.h"
#include "engine/world.h"
#include "platform/desktop/desktop_ads.h"
#include "platform/desktop/desktop_services.h"
#include "platform/sdl/sdl_capture.h"
#include "scenes/test_scene.h"

namespace {

// Counts what the back key and the application pause did, frame by frame.
class KeyWatcher : public eng::Behaviour {
public:
    int downFrames = 0, heldFrames = 0, pauses = 0, resumes = 0;
    void onFrame() override {
        // The first counter takes the frame in which the key goes down, the second every frame it
        // is held, so one press lasting three frames adds 1 and 3.
        if (world().input().getKeyDown(eng::kBackKey)) ++downFrames;
        if (world().input().getKey(eng::kBackKey)) ++heldFrames;
    }
    // The conditional picks the counter itself and not a copy of its value, so the increment lands
    // in the chosen field.
    void onAppPause(bool paused) override { ++(paused ? pauses : resumes); }
};

// A full-screen scroll view over content three screens tall, shown from its top,
// with an object "far" at its bottom.
void buildScroll(eng::World& w) {
    w.create("Main Camera")->add<eng::Camera>();
    eng::GameObject* canvas = w.create("Canvas");
    canvas->add<eng::RectTransform>();
    canvas->add<eng::Canvas>();
    eng::GameObject* view = w.create("view", canvas);
    auto* vrt = view->add<eng::RectTransform>();
    vrt->sizeDelta = {1080, 1920};
    view->add<eng::Image>();
    eng::GameObject* content = w.create("content", view);
    auto* crt = content->add<eng::RectTransform>();
    // Anchors and pivot at the top middle hang the content from the view's upper edge, which is
    // why scrolling starts at the top.
    crt->anchorMin = crt->anchorMax = crt->pivot = {0.5f, 1};
    // 5760 is three times the view's height of 1920, leaving 3840 units to scroll.
    crt->sizeDelta = {1080, 5760};
    eng::GameObject* far = w.create("far", content);
    auto* frt = far->add<eng::RectTransform>();
    // Anchored to the content's bottom edge and raised by 300, it sits 5760 - 300 = 5460 below the
    // top. That is outside the first 1920 units, but at the end of the scroll it lies at 5460 -
    // 3840 = 1620, inside the view.
    frt->anchorMin = frt->anchorMax = {0.5f, 0};
    frt->sizeDelta = {200, 200};
    frt->setAnchoredPosition({0, 300});
    far->add<eng::Image>();
    view->add<eng::ScrollView>()->content = content;
}

struct ScriptWorld {
    eng::World world;
    eng::Prefs prefs;
    platform::DesktopAdSdk ads;
    platform::DesktopNetwork network;
    platform::DesktopCalendar calendar{eng::CivilDate{2027, 1, 4}};
    // Paths that scripts asked to have captured, in order; no picture is made.
    std::vector<std::string> shots;

    ScriptWorld() {
        eng::setLogEcho(false);
        world.setPrefs(&prefs);
        eng::Services s;
        s.ads = &ads;
        s.network = &network;
        s.calendar = &calendar;
        world.setServices(s);
        scenes::registerTestScene(world);
        world.addScene("Keys", [](eng::World& w) { w.create("Watcher")->add<KeyWatcher>(); });
        world.addScene("Scroll", buildScroll);
        world.loadSceneNow(scenes::kTestScene);
    }
    app::ScriptResult run(const std::string& text) {
        app::ScriptHost host;
        host.screenshot = [this](const std::string& p) {
            shots.push_back(p);
            return true;
        };
        host.ads = &ads;
        host.network = &network;
        host.calendar = &calendar;
        app::ScriptRunner runner(world, host);
        return runner.runText(text, "s.txt");
    }
};

// One exit code covers the whole script, because the first expectation that fails ends the run.
// The key "music" is never set by the script, so that line also shows an unset number reading as
// 0.
TEST(ScriptRun, TapChangesTheLabelAndEveryExpectationHolds) {
    ScriptWorld sw;
    const auto r = sw.run(
        "scene _test\n"
        "expect scene _test\n"
        "expect text Canvas/Button/Label \"Tap me\"\n"
        "expect text Caption \"Test scene\"\n"
        "tap Canvas/Button\n"
        "expect text Canvas/Button/Label \"Tapped 1\"\n"
        "tap Canvas/Button\n"
        "expect text \"Canvas/Button/Label\" \"Tapped 2\"\n"
        "expect log \"Test button clicked 2\"\n"
        "expect active Star yes\n"
        "pref set totalcoins 120\n"
        "expect pref totalcoins 120\n"
        "expect pref music 0\n"
        "screenshot shot.png\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(sw.shots, std::vector<std::string>{"shot.png"});
    EXPECT_EQ(sw.prefs.getInt("totalcoins"), 120);
}

// Messages are compared in full, since they are what a script's author has to work from. For text
// alone there are three outcomes to keep apart: a different text, an object without text, and no
// object.
TEST(ScriptRun, FailuresSayWhatWasExpectedAndWhatWasFound) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"expect text Canvas/Button/Label \"Tapped\"",
         "s.txt:3: expected text \"Tapped\" at \"Canvas/Button/Label\", got \"Tap me\""},
        {"expect text Canvas/Nothing \"x\"",
         "s.txt:3: expected text \"x\" at \"Canvas/Nothing\", got no object"},
        {"expect text Canvas \"x\"",
         "s.txt:3: expected text \"x\" at \"Canvas\", got an object with no text"},
        {"expect active Star no", "s.txt:3: expected \"Star\" active no, got yes"},
        {"expect active Ghost yes", "s.txt:3: expected \"Ghost\" active yes, got no object"},
        {"expect exists Canvas/Nothing yes", "s.txt:3: expected \"Canvas/Nothing\" to exist, got no object"},
        {"expect exists Canvas/Button no", "s.txt:3: expected \"Canvas/Button\" not to exist, got an object"},
        {"expect pref gamecount 3", "s.txt:3: expected pref \"gamecount\" 3, got 0 (not set)"},
        {"expect scene Map", "s.txt:3: expected scene \"Map\", got \"_test\""},
        {"tap Canvas/Nope", "s.txt:3: expected an object \"Canvas/Nope\" to tap, got none"},
        {"scene Nowhere", "s.txt:3: expected a scene \"Nowhere\", got none such"},
        {"ad watch", "s.txt:3: expected an ad video showing, got none"},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps one row's commands from changing what the next one finds.
        ScriptWorld sw;
        // The line under test is the third. The line after it would fail too, as the caption reads
        // "Test scene", so a runner that carried on past the first failure would give another
        // message than the one compared below.
        const auto r = sw.run(std::string("frames 1\n# the line under test follows\n") + c.line +
                              "\nexpect text Caption \"never reached\"\n");
        EXPECT_EQ(r.exitCode, 1) << c.line;
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(ScriptRun, HiddenObjectsCannotBeTappedAndLogLinesMustBeWhole) {
    {
        ScriptWorld sw;
        // Switches off the button's own flag, the plain case of an inactive object.
        sw.world.findPath("Canvas/Button")->setActive(false);
        const auto r = sw.run("tap Canvas/Button\n");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.message, "s.txt:1: expected \"Canvas/Button\" shown to tap, got it inactive");
    }
    {
        ScriptWorld sw;
        // Here only the parent is off. The button's own flag stays on, and the message has to say
        // so, or the answer "no" would be puzzling.
        sw.world.findPath("Canvas")->setActive(false);
        const auto r = sw.run("expect active Canvas/Button yes\n");
        EXPECT_EQ(r.message,
                  "s.txt:1: expected \"Canvas/Button\" active yes, got no (its own flag is on, a parent is "
                  "inactive)");
    }
    {
        ScriptWorld sw;
        eng::log("before the script");
        // With its number the logged line is longer, as in "Test button clicked 2" after a second
        // tap, so the shorter text matches just its beginning.
        const auto r = sw.run("tap Canvas/Button\nexpect log \"Test button clicked\"\n");
        EXPECT_EQ(r.exitCode, 1) << "a part of a line is not the line";
        // This line is in the log by now, but it was written before this run began, so it must not
        // satisfy the expectation.
        const auto r2 = sw.run("expect log \"before the script\"\n");
        EXPECT_EQ(r2.exitCode, 1) << "only lines since the script began count";
    }
}

TEST(ScriptRun, FramesAdvanceTheClocksByExactlyOneSixtieth) {
    ScriptWorld sw;
    // Start values are taken first and only differences are checked, so frames already spent on
    // setting up do not matter.
    const uint64_t f0 = sw.world.time().frameCount;
    const double t0 = sw.world.time().unscaledTime;
    ASSERT_EQ(sw.run("frames 30\nseconds 0.5\n").exitCode, 0);
    // 30 frames plus 0.5 s x 60 = 30 more make 60, which is one second on the clock.
    EXPECT_EQ(sw.world.time().frameCount - f0, 60u);
    // 1/60 has no exact binary form, so a sum of sixty steps needs a small tolerance, unlike the
    // frame count.
    EXPECT_NEAR(sw.world.time().unscaledTime - t0, 1.0, 1e-4);
    // The scaled clock stands still at time scale 0; the unscaled one goes on.
    sw.world.setTimeScale(0);
    const double s0 = sw.world.time().time;
    ASSERT_EQ(sw.run("seconds 1\n").exitCode, 0);
    // Compared exactly: a stopped clock may not move by even a rounding error.
    EXPECT_EQ(sw.world.time().time, s0);
    // Still measured from the first start value: one second from the earlier script and one from
    // this one.
    EXPECT_NEAR(sw.world.time().unscaledTime - t0, 2.0, 1e-4);
}

TEST(ScriptRun, BackKeyAndApplicationPause) {
    ScriptWorld sw;
    ASSERT_EQ(sw.run("scene Keys\n").exitCode, 0);
    // The watcher exists only once its scene is loaded. The scripts below load no other scene, so
    // the pointer stays usable and the counts add up from run to run.
    auto* k = sw.world.find("Watcher")->get<KeyWatcher>();
    ASSERT_EQ(sw.run("key back\nframes 2\n").exitCode, 0);
    EXPECT_EQ(k->downFrames, 1);
    EXPECT_EQ(k->heldFrames, 1) << "key back is down for exactly one frame";
    // Three held frames add one press and three held frames, taking the totals from 1 and 1 to 2
    // and 4. The two frames after the release add nothing, which shows that the key really came
    // up.
    ASSERT_EQ(sw.run("hold back\nframes 3\nrelease back\nframes 2\n").exitCode, 0);
    EXPECT_EQ(k->downFrames, 2);
    EXPECT_EQ(k->heldFrames, 4);
    // No frames are asked for, so the callbacks have to come from the commands themselves.
    ASSERT_EQ(sw.run("app pause\napp resume\napp pause\n").exitCode, 0);
    EXPECT_EQ(k->pauses, 2);
    EXPECT_EQ(k->resumes, 1);
}

TEST(ScriptRun, AnAdVideoTakesTheTapUntilItIsSkipped) {
    ScriptWorld sw;
    // Made by the same ad service that the script host points to, which is how "ad skip" finds the
    // video.
    auto ad = sw.ads.createRewardedAd("unit");
    ad->load({});
    // Loading does not finish at once; it needs the world's frames to advance, and showing comes
    // only after the check that it is loaded.
    ASSERT_EQ(sw.run("seconds 1\n").exitCode, 0);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    // The first frame lets the video come up. The tap on the button is then no failure, because
    // the button is there and active, but the label stays "Tap me" as the video takes the press.
    // After the skip the same tap gets through.
    const auto r = sw.run(
        "frames 1\n"
        "expect text AdVideo/Countdown \"Reward in 5\"\n"
        "tap Canvas/Button\n"
        "expect text Canvas/Button/Label \"Tap me\"\n"
        "ad skip\n"
        "expect exists AdVideo no\n"
        "tap Canvas/Button\n"
        "expect text Canvas/Button/Label \"Tapped 1\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST(ScriptRun, NetworkCommandOverridesReachability) {
    ScriptWorld sw;
    // The network belongs to the fixture and not to the runner, so what a script sets is still in
    // force after it ends and can be read directly.
    ASSERT_EQ(sw.run("network offline\n").exitCode, 0);
    EXPECT_EQ(sw.network.reachability(), eng::Reachability::NotReachable);
    ASSERT_EQ(sw.run("network online\n").exitCode, 0);
    EXPECT_EQ(sw.network.reachability(), eng::Reachability::ViaLocalAreaNetwork);
    ASSERT_EQ(sw.run("network auto\n").exitCode, 0);
    // Without an override the answer depends on the machine running the test, so the override is
    // checked and not the reachability.
    EXPECT_EQ(sw.network.override(), platform::DesktopNetwork::Override::None);
}

TEST(ScriptRun, DateCommandMovesTheWorldsToday) {
    ScriptWorld sw;
    ASSERT_EQ(sw.run("date 2027-12-31\nframes 1\n").exitCode, 0);
    EXPECT_EQ(sw.world.services().calendar->today(), (eng::CivilDate{2027, 12, 31}));
    ASSERT_EQ(sw.run("date 2028-01-01\n").exitCode, 0);
    EXPECT_EQ(sw.world.services().calendar->today(), (eng::CivilDate{2028, 1, 1}));
    // A program with no calendar to set says so.
    eng::World bare;
    app::ScriptRunner runner(bare, {});
    const app::ScriptResult r = runner.runText("date 2027-01-05\n", "d.txt");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("expected a calendar to set, got none"), std::string::npos) << r.message;
}

TEST(ScriptRun, DumpListsEveryObjectWithWhatItShows) {
    ScriptWorld sw;
    const std::string file = ::testing::TempDir() + "/oi_dump_test.json";
    ASSERT_EQ(sw.run("tap Canvas/Button\ndump " + file + "\n").exitCode, 0);
    std::ifstream in(file);
    // Text that is not valid JSON makes the parser throw, which fails the test.
    const auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["scene"], "_test");
    EXPECT_EQ(j["timeScale"], 1.0);
    std::map<std::string, nlohmann::json> byPath;
    for (const auto& o : j["objects"]) byPath[o["path"]] = o;
    // Indexing the map with an unknown path would quietly add an empty entry, so the path is first
    // shown to be present.
    ASSERT_TRUE(byPath.count("Canvas/Button/Label"));
    EXPECT_EQ(byPath["Canvas/Button/Label"]["text"], "Tapped 1");
    EXPECT_EQ(byPath["Canvas/Button"]["interactable"], true);
    EXPECT_EQ(byPath["Star"]["sprite"], "star_gold");
    EXPECT_EQ(byPath["Caption"]["text"], "Test scene");
    EXPECT_EQ(byPath["Main Camera"]["active"], true);
    // JSON numbers are read back as double; converting to float first makes the comparison with
    // 2.2f exact.
    EXPECT_EQ(byPath["Star"]["position"][1].get<float>(), 2.2f);
    EXPECT_EQ(byPath["Star"]["scale"].size(), 3u);
    EXPECT_TRUE(byPath["Star"].contains("rotation"));
}

TEST(ScriptRun, ADragMovesWhatItPressesLikeAFingerAndAQuickOneFlings) {
    ScriptWorld sw;
    // Establishes the starting point: the object is out of sight until the content has been
    // scrolled.
    ASSERT_EQ(sw.run("scene Scroll\nexpect onscreen Canvas/view/content/far no\n").exitCode, 0);
    eng::GameObject* content = sw.world.findPath("Canvas/view/content");
    // Later distances are measured from here, in world units.
    const float y0 = content->position().y;
    // At once (no frames between press, move and lift): half the screen, no fling.
    ASSERT_EQ(sw.run("drag 0.5 0.75 0.5 0.25 0\nseconds 1\n").exitCode, 0);
    // Moving from 0.75 to 0.25 is half the screen. The content rises with it, so the fractions
    // count downwards from the top.
    EXPECT_NEAR(content->position().y - y0, eng::kViewHeight / 2, 1e-3);
    // Over a quarter of a second: it flings on after the lift, to the bottom end.
    ASSERT_EQ(sw.run("drag 0.5 0.75 0.5 0.25 0.25\nseconds 3\n").exitCode, 0);
    // The two drags alone move the content by half a view each, one view height in all. More than
    // one and a half can only come from the fling, and the end of the content is at two.
    EXPECT_GT(content->position().y - y0, eng::kViewHeight * 1.5f);
    EXPECT_EQ(sw.run("expect onscreen Canvas/view/content/far yes\n").exitCode, 0);
    const app::ScriptResult r = sw.run("expect onscreen Canvas/view/content/far no\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("expected \"Canvas/view/content/far\" off the screen, got it on screen"),
              std::string::npos)
        << r.message;
}

}  // namespace

namespace {

// `expect saved` reads a picture the game wrote to its data folder, once the
// game's file writers have finished.
TEST(ScriptRun, ExpectSavedChecksAPictureInTheDataFolder) {
    namespace fs = std::filesystem;
    // mkdtemp writes the finished name over the six X's, so it needs a string it may change.
    std::string pattern = (fs::temp_directory_path() / "oi-saved-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    // Four bytes for each of 30 x 20 pixels, 2400 in all.
    std::vector<uint8_t> rgba(static_cast<size_t>(30) * 20 * 4, 200);
    // The write is only queued here and may still be going on when the first row runs, so "expect
    // saved" has to wait for it.
    eng::writeFileAsync((dir / "pic.png").string(), platform::encodeRgbaPng(30, 20, rgba));
    // Just the eight signature bytes of a PNG, with no header to give a size, so it must count as
    // no picture. The temporary stream closes at the end of the statement, before anything reads
    // the file.
    std::ofstream(dir / "half.png") << "\x89PNG\r\n\x1a\n";
    const struct {
        const char* line;
        const char* message;  // "" when it holds
    } cases[] = {
        {"expect saved pic.png 30 20", ""},
        {"expect saved pic.png 20 30", "s.txt:1: expected \"pic.png\" of 20 x 30 pixels, got 30 x 20"},
        {"expect saved half.png 30 20", "s.txt:1: expected a PNG picture saved as \"half.png\", got none"},
        {"expect saved none.png 30 20", "s.txt:1: expected a PNG picture saved as \"none.png\", got none"},
    };
    for (auto& c : cases) {
        ScriptWorld sw;
        eng::NullAppInfo app;
        app.data = dir.string();
        // Works on a copy of the current services and replaces only the application info, so the
        // ads and network set up by the fixture stay in place.
        eng::Services s = sw.world.services();
        s.app = &app;
        sw.world.setServices(s);
        const auto r = sw.run(std::string(c.line) + "\n");
        // An empty message begins with the terminating zero, which selects exit code 0.
        EXPECT_EQ(r.exitCode, *c.message ? 1 : 0) << c.line;
        EXPECT_EQ(r.message, c.message) << c.line;
    }
    fs::remove_all(dir);
}

}  // namespace
