// The waiting label's dots and the version label.
#include <gtest/gtest.h>

#include "menus/loading.h"
#include "menus/menu_fixture.h"
#include "menus/version.h"

namespace test {
namespace {

class Labels : public MenuTest {
protected:
    eng::GameObject* label(const char* behaviour) {
        tw->addScene("labels", [behaviour](eng::World& w) {
            eng::GameObject* o = w.create("label");
            o->add<eng::Text>()->text = "as designed";
            if (std::string(behaviour) == "loading")
                o->add<menus::loading>();
            else
                o->add<menus::version>();
        });
        tw->loadSceneNow("labels");
        return tw.obj("label");
    }
};

constexpr float kFrame = 1.0f / 64;

TEST_F(Labels, TheWaitingLabelCyclesItsDotsEveryThreeTenthsOfASecond) {
    label("loading");
    tw.frames(1, kFrame);
    const double start = tw->time().time;
    auto at = [&](double t) {
        while (tw->time().time - start < t) tw.frames(1, kFrame);
        return tw.text("label");
    };
    EXPECT_EQ(tw.text("label"), "Please Wait.") << "one dot as soon as it starts";
    const char* expected[] = {"Please Wait.", "Please Wait..", "Please Wait...", "Please Wait.",
                              "Please Wait.."};
    for (int k = 1; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(at(0.3 * k - 0.04), expected[k - 1]);
        EXPECT_EQ(at(0.3 * k + 0.04), expected[k]);
    }
}

TEST_F(Labels, HidingTheWaitingLabelNeitherStopsNorRestartsItsCycle) {
    eng::GameObject* o = label("loading");
    tw.frames(1);
    tw.seconds(0.35f);
    ASSERT_EQ(tw.text("label"), "Please Wait..");
    o->setActive(false);
    tw.seconds(0.3f);
    o->setActive(true);
    tw.frames(1);
    EXPECT_EQ(tw.text("label"), "Please Wait...") << "the cycle went on while hidden";
    // Game time stands still at time scale 0, and so does the label.
    tw->setTimeScale(0);
    tw.seconds(1);
    EXPECT_EQ(tw.text("label"), "Please Wait...");
    tw->setTimeScale(1);
    tw.seconds(0.31f);
    EXPECT_EQ(tw.text("label"), "Please Wait.");
}

TEST_F(Labels, TheVersionLabelIsVerAndTheVersionWithNothingElse) {
    const char* versions[] = {"1.0.0", "2.13.7-beta", ""};
    for (const char* v : versions) {
        tw.devices.app.ver = v;
        label("version");
        tw.frames(1);
        EXPECT_EQ(tw.text("label"), std::string("ver ") + v);
        tw.devices.app.ver = "9.9";
        tw.frames(3);
        EXPECT_EQ(tw.text("label"), std::string("ver ") + v) << "set once";
    }
}

TEST_F(Labels, TheMenuShowsTheBuildVersionAndBothCoinsWindowsWait) {
    usedStore();
    tw.devices.app.ver = "3.1.4";
    openMenu();
    EXPECT_EQ(tw.text("Canvas/version"), "ver 3.1.4");
    ASSERT_NE(tw.obj("Canvas/shopwindow/Loading"), nullptr);
    EXPECT_NE(tw.obj("Canvas/shopwindow/Loading")->get<menus::loading>(), nullptr);
}

}  // namespace
}  // namespace test
