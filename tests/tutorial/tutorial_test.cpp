// The tutorial lesson in the window the menu shows: its timetable, closing and
// reopening, and the replay control.
#include "tutorial/tutorial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/components.h"
#include "progress/player_prefs.h"
#include "scenes/tutorial_window.h"
#include "support/test_world.h"

namespace {

const char* const kObjects[15] = {"pirate", "back",      "line",          "bubble",         "hand1",
                                  "hand2",  "plus",      "divide",        "cloud",          "oplus",
                                  "ominus", "omultiply", "treasureempty", "treasurefilled", "bigstar"};

// Frames of 1/60 s from the start of a run to t seconds into it.
int framesTo(double t) { return static_cast<int>(std::lround(t * 60)); }

class TutorialTest : public ::testing::Test {
protected:
    test::TestWorld tw;
    eng::GameObject* win = nullptr;
    tutorial::tutorial* lesson = nullptr;
    int elapsed = 0;  // frames since the run being followed began

    TutorialTest() {
        tw.prefs.setInt(progress::kSound, 0);
        tw->addScene("lesson", [this](eng::World& w) {
            eng::GameObject* canvas = w.create("Canvas");
            canvas->add<eng::RectTransform>();
            canvas->add<eng::Canvas>();
            w.create("click")->add<eng::AudioSource>()->clip = "click";
            win = scenes::buildTutorialWindow(w, canvas);
        });
        tw.loadScene("lesson");
        lesson = win->get<tutorial::tutorial>();
    }

    // Shows the window as the menu does; the frame after it is the run's first
    // when the window starts.
    void open() {
        win->setActive(true);
        tw.frames(1);
        elapsed = 0;
    }
    // Closes it as the menu does: the rest state first, then the window hidden.
    void close() {
        lesson->resetstate();
        win->setActive(false);
        tw.frames(1);
    }
    // Runs frames until t seconds into the run being followed.
    void to(double t) {
        const int target = framesTo(t);
        ASSERT_GE(target, elapsed);
        tw.frames(target - elapsed);
        elapsed = target;
    }

    // Which sentence field the bubble's text is, by number; 0 for none of them.
    int sentence() const {
        const std::string* lines[8] = {&lesson->line1, &lesson->line2, &lesson->line3, &lesson->line4,
                                       &lesson->line5, &lesson->line6, &lesson->line7, &lesson->line8};
        for (int i = 0; i < 8; ++i)
            if (lesson->textbox->text == *lines[i]) return i + 1;
        return 0;
    }
    // What a player sees: the shown lesson objects in field order, the two labels,
    // and the sentence in the bubble when the bubble is shown.
    std::string picture() const {
        std::string s;
        for (const char* name : kObjects)
            if (win->child(name)->activeSelf()) s += std::string(name) + " ";
        s += "| " + lesson->answer->text + " " + lesson->emptytreasuretext->text;
        if (win->child("bubble")->activeSelf()) s += " | line" + std::to_string(sentence());
        return s;
    }
    std::string rest() const { return "| -- ??"; }
};

struct Step {
    double at;
    const char* picture;
};

// The picture after each step of a run, by hand from the lesson's timetable.
const Step kTimetable[] = {
    {0.3, "pirate bubble | -- ?? | line1"},
    {3.3, "pirate bubble | -- ?? | line2"},
    {7.3, "pirate back line treasureempty | -- ??"},
    {10.3, "pirate back line bubble treasureempty | -- ?? | line3"},
    {13.3, "pirate back line hand1 treasureempty | -- ??"},
    {14.3, "pirate back line bubble hand1 treasureempty | -- ?? | line4"},
    {17.3, "pirate back line hand1 treasureempty | -- ??"},
    {19.3, "pirate back line hand1 plus treasureempty | -- ??"},
    {22.3, "pirate back line plus treasureempty | -- ??"},
    {25.3, "pirate back line bubble plus treasureempty | -- ?? | line5"},
    {28.3, "pirate back line plus cloud treasureempty | -- ??"},
    {31.3, "pirate back line bubble plus cloud treasureempty | -- ?? | line7"},
    {35.3, "pirate back line hand2 plus cloud treasureempty | -- ??"},
    {36.3, "pirate back line hand2 plus cloud oplus treasureempty | -- ??"},
    {37.3, "pirate back line hand2 plus cloud oplus ominus treasureempty | -- ??"},
    {38.3, "pirate back line hand2 plus cloud oplus ominus omultiply treasureempty | -- ??"},
    {39.3, "pirate back line hand2 plus divide cloud oplus ominus omultiply treasureempty | -- ??"},
    {42.3,
     "pirate back line bubble hand2 plus divide cloud oplus ominus omultiply treasureempty | -- ?? | line6"},
    {45.3, "pirate back line plus divide cloud oplus ominus omultiply treasureempty | -- ??"},
    {46.3, "pirate back line plus divide cloud oplus ominus omultiply treasureempty | 2 ??"},
    {47.3, "pirate back line bubble plus divide cloud oplus ominus omultiply treasureempty | 2 ?? | line8"},
    {48.3, "pirate back line plus divide cloud oplus ominus omultiply treasureempty | 2 ??"},
    {49.3, "pirate back line plus divide cloud oplus ominus omultiply treasureempty | 2 2"},
    {50.3, "pirate back line plus divide cloud oplus ominus omultiply treasurefilled | 2 2"},
    {51.3, "pirate back line plus divide cloud oplus ominus omultiply treasurefilled bigstar | 2 2"},
};
const char* const kEnd = kTimetable[std::size(kTimetable) - 1].picture;

TEST_F(TutorialTest, TheWindowIsBuiltInactiveAtRestWithItsObjectsNamedAfterTheFields) {
    EXPECT_EQ(win->path(), "Canvas/tutorialwindow");
    EXPECT_FALSE(win->activeSelf());
    EXPECT_EQ(picture(), rest());
    const eng::ObjRef* refs[15] = {&lesson->pirate,        &lesson->back,           &lesson->line,
                                   &lesson->bubble,        &lesson->hand1,          &lesson->hand2,
                                   &lesson->plus,          &lesson->divide,         &lesson->cloud,
                                   &lesson->oplus,         &lesson->ominus,         &lesson->omultiply,
                                   &lesson->treasureempty, &lesson->treasurefilled, &lesson->bigstar};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(refs[i]->get(), win->child(kObjects[i])) << kObjects[i];
    EXPECT_EQ(&lesson->textbox->gameObject(), win->child("bubble/textbox"));
    EXPECT_EQ(&lesson->answer->gameObject(), win->child("line/result/answer"));
    EXPECT_EQ(&lesson->emptytreasuretext->gameObject(), win->child("treasureempty/tag/emptytreasuretext"));
    // Eight different sentences, none empty.
    const std::string* lines[8] = {&lesson->line1, &lesson->line2, &lesson->line3, &lesson->line4,
                                   &lesson->line5, &lesson->line6, &lesson->line7, &lesson->line8};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(lines[i]->empty());
        for (int j = 0; j < i; ++j) EXPECT_NE(*lines[i], *lines[j]);
    }
}

TEST_F(TutorialTest, EverySignTheTileGetsLiesOnTheLinesTile) {
    // The plus alone and each sign of the row turn the line's blank tile into
    // that sign, so each face must cover the tile exactly.
    const eng::Vec3 tile = win->child("line/tile")->position();
    for (const char* face : {"plus", "oplus/face", "ominus/face", "omultiply/face", "divide/face"}) {
        const eng::Vec3 at = win->child(face)->position();
        EXPECT_NEAR(at.x, tile.x, 1e-4f) << face;
        EXPECT_NEAR(at.y, tile.y, 1e-4f) << face;
    }
    // The row itself stands apart from the line, in tap order from left to right.
    float x = -1e9f;
    for (const char* sign : {"oplus", "ominus", "omultiply", "divide"}) {
        const eng::Vec3 at = win->child(sign)->position();
        EXPECT_LT(at.y, tile.y) << sign;
        EXPECT_GT(at.x, x) << sign;
        x = at.x;
    }
}

TEST_F(TutorialTest, TheFirstOpeningPlaysTheTimetableAndHoldsTheEndPicture) {
    open();
    std::string before = rest();
    for (const Step& s : kTimetable) {
        SCOPED_TRACE(s.at);
        to(s.at - 1.0 / 60);
        EXPECT_EQ(picture(), before) << "just before the step";
        to(s.at);
        EXPECT_EQ(picture(), s.picture);
        before = s.picture;
    }
    // The bubble is hidden at the end, still holding the last sentence.
    EXPECT_EQ(sentence(), 8);
    to(120);
    EXPECT_EQ(picture(), kEnd);
    EXPECT_TRUE(tw.plays().empty()) << "the lesson plays no sound";
}

TEST_F(TutorialTest, TapsOnTheLessonChangeNothing) {
    open();
    to(20);
    const std::string seen = picture();
    for (const char* path : {"Canvas/tutorialwindow/pirate", "Canvas/tutorialwindow/line/tile",
                             "Canvas/tutorialwindow/plus", "Canvas/tutorialwindow/back"})
        EXPECT_TRUE(tw.tap(path)) << path;
    elapsed += 8;  // four taps of two frames each
    EXPECT_EQ(picture(), seen);
    to(51.3);
    EXPECT_EQ(picture(), kEnd);
    EXPECT_TRUE(tw.plays().empty());
}

TEST_F(TutorialTest, ClosingDuringTheCloudRestsAndAReopenedWindowWaitsForANewRun) {
    open();
    to(30);  // step 12: the cloud is shown, the bubble hidden
    ASSERT_TRUE(win->child("cloud")->activeSelf());
    ASSERT_EQ(sentence(), 5);
    close();
    EXPECT_EQ(picture(), rest());

    // Reopened: nothing moves, however long it stays open; the bubble keeps the
    // last sentence said, hidden.
    open();
    to(60);
    EXPECT_EQ(picture(), rest());
    EXPECT_EQ(sentence(), 5);

    // A new run starts again at step 1, untouched by the old one.
    lesson->displaytutorial();
    elapsed = 0;
    to(0.3 - 1.0 / 60);
    EXPECT_EQ(picture(), rest());
    to(0.3);
    EXPECT_EQ(picture(), kTimetable[0].picture);
    to(7.3);
    EXPECT_EQ(picture(), kTimetable[2].picture);
    to(51.3);
    EXPECT_EQ(picture(), kEnd);
}

TEST_F(TutorialTest, ClosingTheEndPictureRestsTheLabelsToo) {
    open();
    to(60);
    ASSERT_EQ(picture(), kEnd);
    close();
    EXPECT_EQ(picture(), rest());
    open();
    to(120);
    EXPECT_EQ(picture(), rest());
}

TEST_F(TutorialTest, ResetOnAWindowAtRestChangesNothing) {
    // Both before any run and after a run was closed with a sentence said.
    EXPECT_EQ(picture(), rest());
    lesson->resetstate();
    EXPECT_EQ(picture(), rest());

    open();
    to(32);  // line7 in the bubble
    close();
    const std::string said = lesson->textbox->text;
    ASSERT_EQ(sentence(), 7);
    win->setActive(true);
    lesson->resetstate();
    lesson->resetstate();
    EXPECT_EQ(picture(), rest());
    EXPECT_EQ(lesson->textbox->text, said);
    for (const char* name : kObjects) EXPECT_FALSE(win->child(name)->activeSelf()) << name;
}

TEST_F(TutorialTest, TheBubbleKeepsItsSentenceUntilTheNextRunSaysTheFirst) {
    open();
    to(48);  // line8 said at 47.3
    close();
    open();
    EXPECT_EQ(sentence(), 8);
    EXPECT_FALSE(win->child("bubble")->activeSelf());
    lesson->displaytutorial();
    elapsed = 0;
    to(0.3 - 1.0 / 60);
    EXPECT_EQ(sentence(), 8);
    to(0.3);
    EXPECT_EQ(sentence(), 1);
    EXPECT_TRUE(win->child("bubble")->activeSelf());
}

TEST_F(TutorialTest, TwoRunsFollowTheirOwnTimetables) {
    open();
    to(5);
    lesson->displaytutorial();  // a second run, 5 s behind the first
    to(5.3);
    EXPECT_EQ(picture(), kTimetable[0].picture) << "the second run greets";
    to(7.3);
    EXPECT_EQ(picture(), kTimetable[2].picture) << "the first run shows the puzzle";
    to(8.3);
    EXPECT_EQ(sentence(), 2) << "the second run's line2, in the hidden bubble";
    EXPECT_FALSE(win->child("bubble")->activeSelf());
    to(51.3);
    EXPECT_EQ(picture(), kEnd);
    to(56.3);
    EXPECT_EQ(picture(), kEnd);
}

// The napping captain is the window's picture at rest only: no frame shows him
// beside the lesson's awake captain, and a run hides him from its first frame.
TEST_F(TutorialTest, TheNappingCaptainShowsOnlyWhileNoLessonIsPlaying) {
    auto napping = [&] { return tw.active("Canvas/tutorialwindow/nap"); };
    auto awake = [&] { return tw.active("Canvas/tutorialwindow/pirate"); };
    // Frame by frame from the opening past the captain's waking (0.3 s).
    auto neverBoth = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_FALSE(napping()) << "a run has begun";
        for (int f = 1; f <= framesTo(1.0); ++f) {
            tw.frames(1);
            ASSERT_FALSE(napping() && awake()) << "both captains in frame " << f;
            ASSERT_FALSE(napping()) << "frame " << f;
        }
        EXPECT_TRUE(awake());
    };
    open();
    neverBoth("the first opening");
    elapsed = framesTo(1.0);
    to(60);
    EXPECT_FALSE(napping()) << "the end picture";
    close();
    open();
    to(30);
    EXPECT_TRUE(napping()) << "a reopened window at rest";
    EXPECT_FALSE(awake());
    lesson->displaytutorial();
    tw.frames(1);
    neverBoth("a run started on the window at rest");
    ASSERT_TRUE(tw.tap("Canvas/tutorialwindow/replay"));
    neverBoth("replay");
}

TEST_F(TutorialTest, ReplayClicksAndPlaysTheLessonAfreshFromTheRestState) {
    open();
    to(20);
    ASSERT_TRUE(tw.tap("Canvas/tutorialwindow/replay"));
    // The press frame and the release frame, after which a new run starts.
    EXPECT_EQ(picture(), rest());
    ASSERT_EQ(tw.plays().size(), 1u);
    EXPECT_EQ(tw.plays()[0], "click");
    elapsed = 1;  // the release ran its frame after the click
    for (const Step& s : kTimetable) {
        SCOPED_TRACE(s.at);
        to(s.at);
        EXPECT_EQ(picture(), s.picture);
    }

    // At the end picture, with sound off: no click, and the lesson again.
    tw.prefs.setInt(progress::kSound, 1);
    ASSERT_TRUE(tw.tap("Canvas/tutorialwindow/replay"));
    EXPECT_EQ(tw.plays().size(), 1u);
    elapsed = 1;
    to(7.3);
    EXPECT_EQ(picture(), kTimetable[2].picture);
}

}  // namespace
