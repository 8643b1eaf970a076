// The pirate's narration in level 1: when each sentence comes and goes, which
// hands point, how the typing runs, how the windows hold it, and the frozen board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutorial/narration_fixture.h"

namespace test {
namespace {

using tutorial::Typewriter;

// Two frames of slack: a wait ends on the first frame at or after its moment.
constexpr double kSlack = 2.0 / 60.0;

TEST_F(NarrationTest, TheSentencesComeAndGoOnTheirTimetable) {
    open();
    EXPECT_TRUE(gs()->freezegametime);
    EXPECT_TRUE(tw.active("Canvas/pirate"));
    EXPECT_TRUE(tw.active("Canvas/hands"));
    EXPECT_EQ(hands(), "");
    EXPECT_TRUE(cloudShown()) << "the greeting is typed in the cloud first";

    const struct {
        double hides;  // the previous cloud hides
        double begins;
        const char* hands;
    } steps[] = {{6, 7, ""},    {12, 13, "1"},   {19, 20, "2"},   {26, 27, "12"},
                 {33, 34, "3"}, {40.5, 42, "4"}, {48, 49.2, "5"}, {55.2, 56.4, ""}};
    for (int s = 0; s < 8; ++s) {
        const auto& st = steps[s];
        const double hid = when([&] { return !cloudShown(); });
        EXPECT_NEAR(hid, st.hides, kSlack) << "cloud before sentence " << s + 1;
        const std::string text = Typewriter::kSentences[s];
        const double began = when([&] { return sentence() == text; });
        EXPECT_NEAR(began, st.begins, kSlack) << "sentence " << s + 1;
        EXPECT_TRUE(cloudShown()) << s + 1;
        EXPECT_EQ(typed(), "") << "a sentence starts from nothing";
        EXPECT_EQ(hands(), st.hands) << "sentence " << s + 1;
        EXPECT_TRUE(gs()->freezegametime);
    }

    // The board stays frozen to the end of the last sentence's 6 s.
    until(62.3);
    EXPECT_TRUE(tw.tap("Board/line1/left_operator"));
    EXPECT_EQ(tileCode(), 0) << "a tap during the narration changes nothing";
    EXPECT_TRUE(tw.active("Canvas/pirate"));
    const double ended = when([&] { return !gs()->freezegametime; });
    EXPECT_NEAR(ended, 62.4, kSlack);
    for (const char* o :
         {"Canvas/pirate", "Canvas/cloud", "Canvas/hands", "Canvas/hands/hand1", "Canvas/hands/hand5"})
        EXPECT_FALSE(tw.active(o)) << o;
    EXPECT_TRUE(tw.tap("Board/line1/left_operator"));
    EXPECT_EQ(tileCode(), 1) << "the tiles take taps once the pirate has gone";
}

TEST_F(NarrationTest, TypingShowsOneMoreCharacterEveryStep) {
    open();
    const std::string longest = Typewriter::kSentences[6];
    ASSERT_EQ(longest.size(), 85u);
    const double began = when([&] { return sentence() == longest; });
    ASSERT_GT(began, 0);
    // The first step after the reset shows nothing, the next one character; the
    // 85th character comes 84 steps of 0.054 s after the first.
    const double first = when([&] { return typed().size() == 1; });
    EXPECT_LT(first - began, 2 * Typewriter::kTypingStep + kSlack);
    until(first + 84 * Typewriter::kTypingStep - 0.03);
    EXPECT_EQ(typed().size(), 84u);
    EXPECT_EQ(typed(), longest.substr(0, typed().size())) << "the typed part is the sentence's start";
    until(first + 84 * Typewriter::kTypingStep + 0.03);
    EXPECT_EQ(typed(), longest);
    until(began + 5.5);
    EXPECT_EQ(typed(), longest) << "further steps change nothing";
}

TEST_F(NarrationTest, TheLastSentencesLineFeedTakesAStepOfItsOwn) {
    open();
    const std::string last = Typewriter::kSentences[7];
    ASSERT_EQ(last.size(), 42u);
    ASSERT_EQ(last.find('\n'), 15u);
    ASSERT_GT(when([&] { return sentence() == last; }), 0);
    // Every label the typing shows, in order, each for at least a frame.
    std::vector<std::string> shown = {typed()};
    while (typed() != last && now() < 62) {
        tw.frames(1);
        if (typed() != shown.back()) shown.push_back(typed());
    }
    ASSERT_EQ(shown.size(), 43u);
    for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], last.substr(0, k)) << k;
    EXPECT_EQ(shown[15], "ALL THE BEST!! ");
    EXPECT_EQ(shown[16], "ALL THE BEST!! \n") << "the step after the space adds only the line feed";
    EXPECT_EQ(shown[17], "ALL THE BEST!! \nM");
}

TEST_F(NarrationTest, TheCoinsWindowHoldsTheNarrationAtItsNextHold) {
    open();
    until(10);
    ASSERT_TRUE(tw.tap("Canvas/Coin_holder"));
    ASSERT_TRUE(gs()->shopdisplayed);
    // The 5-s wait of sentence 1 runs on behind the window.
    const double hid = when([&] { return !cloudShown(); });
    EXPECT_NEAR(hid, 12, kSlack);
    until(29.9);
    EXPECT_EQ(sentence(), Typewriter::kSentences[0]);
    EXPECT_FALSE(cloudShown());
    EXPECT_EQ(hands(), "");
    ASSERT_TRUE(tw.tap("Canvas/shopwindow/close"));
    ASSERT_FALSE(gs()->shopdisplayed);
    const double closed = now();
    EXPECT_NEAR(closed, 30, 0.1);
    const double began = when([&] { return sentence() == Typewriter::kSentences[1]; });
    EXPECT_NEAR(began, closed + 1, kSlack) << "the 1-s gap runs from the close";
    EXPECT_EQ(hands(), "1");
}

TEST_F(NarrationTest, TheChallengeWindowKeepsSentenceSevenUpUntilItCloses) {
    open();
    const std::string seventh = Typewriter::kSentences[6];
    ASSERT_GT(when([&] { return sentence() == seventh; }), 0);
    until(50);
    ASSERT_TRUE(tw.tap("Canvas/challenge"));
    ASSERT_TRUE(gs()->challengedisplayed);
    until(58);
    EXPECT_TRUE(cloudShown()) << "past its 6 s, sentence 7 stays while the window is open";
    EXPECT_EQ(typed(), seventh);
    EXPECT_EQ(hands(), "5");
    ASSERT_TRUE(tw.tap("Canvas/challengewindow/close"));
    const double closed = now();
    const double hid = when([&] { return !cloudShown(); });
    EXPECT_NEAR(hid, closed, kSlack);
    EXPECT_EQ(hands(), "5") << "its hand stays through the gap";
    const double began = when([&] { return sentence() == Typewriter::kSentences[7]; });
    EXPECT_NEAR(began, closed + 1.2, kSlack);
    EXPECT_EQ(hands(), "");
    EXPECT_NEAR(when([&] { return !gs()->freezegametime; }), closed + 7.2, kSlack);
}

TEST_F(NarrationTest, ThePauseWindowStopsTheTypingWhereItIs) {
    open();
    ASSERT_GT(when([&] { return sentence() == Typewriter::kSentences[1]; }), 0);
    until(13.5);
    ASSERT_TRUE(tw.tap("Canvas/Pausebutton"));
    ASSERT_TRUE(gs()->gamepausedstatus);
    const std::string atPause = typed();
    ASSERT_GT(atPause.size(), 3u);
    tw.seconds(5);  // real time: the game clock stands still
    EXPECT_EQ(typed(), atPause);
    EXPECT_EQ(hands(), "1");
    ASSERT_TRUE(tw.tap("Canvas/pausewindow/resume"));
    ASSERT_FALSE(gs()->gamepausedstatus);
    const std::string sentence2 = Typewriter::kSentences[1];
    std::string next = typed();
    while (next == atPause) {
        tw.frames(1);
        next = typed();
    }
    EXPECT_EQ(next, sentence2.substr(0, atPause.size() + 1)) << "typing resumes at the next character";
    // The rest of the timetable moves on by no more than the frames the taps took.
    EXPECT_NEAR(when([&] { return !cloudShown(); }), 19, 0.1);
}

TEST_F(NarrationTest, ARestartedLevelStartsTheNarrationAfresh) {
    const struct {
        double restartAt;
        const char* when;
    } cases[] = {{21, "during sentence 3"}, {63, "after the narration"}};
    for (auto& c : cases) {
        open();
        until(c.restartAt);
        gs()->restartlevel();
        tw.frames(2);  // the reload at the end of a frame, the starts in the next
        start = tw->time().time;
        EXPECT_TRUE(gs()->freezegametime) << c.when;
        EXPECT_TRUE(tw.active("Canvas/pirate")) << c.when;
        EXPECT_EQ(hands(), "") << c.when;
        EXPECT_NE(sentence(), Typewriter::kSentences[0]) << c.when;
        EXPECT_NEAR(when([&] { return sentence() == Typewriter::kSentences[0]; }), 7, 0.1) << c.when;
        EXPECT_EQ(tileCode(), 0);
    }
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// The captain's mouth moves while a sentence is being typed and rests otherwise.
TEST_F(NarrationTest, TheCaptainsMouthMovesOnlyWhileHisWordsAreTyped) {
    open();
    auto* shut = tw.obj("Canvas/pirate/mouth")->get<eng::Image>();
    auto flips = [&](double seconds) {
        int n = 0;
        bool last = shut->enabled();
        for (double end = now() + seconds; now() < end;) {
            tw.frames(1);
            if (shut->enabled() != last) ++n;
            last = shut->enabled();
        }
        return n;
    };
    ASSERT_GT(when([&] { return sentence() == Typewriter::kSentences[1]; }), 0);
    EXPECT_GE(flips(2), 10) << "typing: open and shut every 0.12 s";
    until(17);  // the sentence stands complete
    EXPECT_EQ(flips(1.5), 0);
    EXPECT_FALSE(shut->enabled());
    until(19.5);  // the cloud is hidden
    EXPECT_FALSE(shut->enabled());
    EXPECT_EQ(flips(0.4), 0);
}

}  // namespace
}  // namespace test
