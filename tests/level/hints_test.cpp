// Buying hints: the price, the coins window when short, the equation's order,
// the label sizes, buying during the victory parade, and a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/hint.h"
#include "level/level_fixture.h"

namespace test {
namespace {

using Hints = LevelTest;

// "2+3x4-1" on a two-number line and a one-number line: the operators in
// reading order are line 1 left "+", line 1 right "x", line 2 left "-".
constexpr const char* kEquation = "2+3x4-1";
const std::vector<int> kKinds = {2, 1};
const char* const kHolders[] = {"Board/line1/left_operator/hintholder",
                                "Board/line1/right_operator/hintholder",
                                "Board/line2/left_operator/hintholder"};

bool hintShown(TestWorld& tw, const std::string& holder) {
    eng::GameObject* h = tw.obj(holder);
    return h && h->get<eng::SpriteRenderer>()->enabled() && h->child("hint")->activeSelf();
}
int shownCount(TestWorld& tw) {
    int n = 0;
    for (auto* h : kHolders) n += hintShown(tw, h);
    return n;
}

TEST_F(Hints, ThePriceAndTheShortfall) {
    const struct {
        int coins;
        int after;
        bool hint = false, coinsWindow = false, chime = false;
    } cases[] = {
        {.coins = 50, .after = 0, .hint = true, .chime = true},
        {.coins = 49, .after = 49, .coinsWindow = true},
        {.coins = 0, .after = 0, .coinsWindow = true},
        {.coins = 500, .after = 450, .hint = true, .chime = true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.coins);
        tw.prefs.setInt(progress::kTotalCoins, c.coins);
        open(kEquation, kKinds);
        const int chimes = tw.audio().count("hint");
        gs()->tipoption();
        tw.frames(1);
        EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), c.after);
        EXPECT_EQ(hintShown(tw, kHolders[0]), c.hint);
        EXPECT_EQ(shownCount(tw), c.hint ? 1 : 0);
        EXPECT_EQ(gs()->hintcount, c.hint ? 1 : 0);
        EXPECT_EQ(gs()->shopdisplayed, c.coinsWindow);
        EXPECT_EQ(shown("Canvas/shopwindow"), c.coinsWindow);
        EXPECT_EQ(tw.audio().count("hint") - chimes, c.chime ? 1 : 0);
    }
}

TEST_F(Hints, TheyComeInTheEquationsOrderAndThenStop) {
    open(kEquation, kKinds);
    ASSERT_EQ(gs()->hintspossible, 3);
    const char* texts[] = {"+", "x", "-"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tw.tap("Canvas/Tips");
        for (int k = 0; k < 3; ++k) EXPECT_EQ(hintShown(tw, kHolders[k]), k <= i) << kHolders[k];
        EXPECT_EQ(tw.text(std::string(kHolders[i]) + "/hint"), texts[i]);
    }
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 350);
    // Every hint shown: nothing charged, no chime, the coins window stays shut.
    const int chimes = tw.audio().count("hint");
    gs()->tipoption();
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 350);
    EXPECT_EQ(gs()->hintcount, 3);
    EXPECT_EQ(tw.audio().count("hint"), chimes);
    EXPECT_FALSE(gs()->shopdisplayed);
    // ...but short of coins the coins window opens even then.
    tw.prefs.setInt(progress::kTotalCoins, 20);
    gs()->tipoption();
    EXPECT_TRUE(gs()->shopdisplayed);
}

TEST_F(Hints, EveryLabelNumberedNextIsShownWhereverItsHolderStands) {
    open(kEquation, kKinds);
    // Renumber the labels against the holders' order, the next number twice.
    const int numbers[] = {2, 1, 1};
    for (int k = 0; k < 3; ++k)
        tw.obj(std::string(kHolders[k]) + "/hint")->get<board::hint>()->hintnumber = numbers[k];
    gs()->tipoption();
    EXPECT_FALSE(hintShown(tw, kHolders[0]));
    EXPECT_TRUE(hintShown(tw, kHolders[1]));
    EXPECT_TRUE(hintShown(tw, kHolders[2]));
    gs()->tipoption();
    EXPECT_TRUE(hintShown(tw, kHolders[0]));
}

// A bought hint's tag pops in: it grows from nothing a little past its size and
// settles at its size within a quarter of a second; its sign is inked, as the
// tiles' signs are. A tag not yet bought stays as it was built.
TEST_F(Hints, ABoughtHintsTagPopsInAndSettlesWithAnInkedSign) {
    open(kEquation, kKinds);
    settle();
    eng::GameObject* first = tw.obj(kHolders[0]);
    eng::GameObject* second = tw.obj(kHolders[1]);
    ASSERT_TRUE(tw.tap("Canvas/Tips"));
    float least = 10, most = 0;
    for (int f = 0; f < 30; ++f) {
        least = std::min(least, first->localScale.x);
        most = std::max(most, first->localScale.x);
        tw.frames(1);
    }
    EXPECT_LT(least, 0.5f) << "it grows from small";
    EXPECT_GT(most, 1.05f) << "a little past its size";
    EXPECT_FLOAT_EQ(first->localScale.x, 1.0f) << "and settles at its size";
    EXPECT_FLOAT_EQ(second->localScale.x, 1.0f) << "a tag not bought is untouched";
    const eng::Color ink = tw.obj(std::string(kHolders[0]) + "/hint")->get<eng::WorldText>()->color;
    EXPECT_LT(ink.r + ink.g + ink.b, 1.0f) << "a dark sign on the parchment";
}

TEST_F(Hints, TheChimeFollowsTheSoundChoice) {
    tw.prefs.setInt(progress::kSound, 1);
    open(kEquation, kKinds);
    gs()->tipoption();
    EXPECT_EQ(tw.audio().count("hint"), 0);
    EXPECT_EQ(gs()->hintcount, 1) << "bought all the same";
}

TEST_F(Hints, ADivisionLabelIsDrawnSmaller) {
    open("8/2+1", {1, 1});
    gs()->tipoption();
    gs()->tipoption();
    tw.frames(1);
    const struct {
        const char* label;
        const char* text;
        float size;
    } cases[] = {{"Board/line1/left_operator/hintholder/hint", "/", 0.4f},
                 {"Board/line2/left_operator/hintholder/hint", "+", 0.6f}};
    for (auto& c : cases) {
        auto* t = tw.obj(c.label)->get<eng::WorldText>();
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->fontSize, c.size) << c.text;
    }
}

TEST_F(Hints, AHintCanBeBoughtDuringTheVictoryParade) {
    open(kEquation, kKinds);
    gs()->victoryachieved = true;
    gs()->tipoption();
    EXPECT_TRUE(hintShown(tw, kHolders[0]));
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 450);
}

TEST_F(Hints, ARestartHidesThemAgainAndTheCoinsStaySpent) {
    open(kEquation, kKinds);
    gs()->tipoption();
    gs()->tipoption();
    ASSERT_EQ(shownCount(tw), 2);
    gs()->restartlevel();
    tw.frames(2);
    EXPECT_EQ(shownCount(tw), 0);
    EXPECT_EQ(gs()->hintcount, 0);
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 400);
    gs()->tipoption();
    EXPECT_TRUE(hintShown(tw, kHolders[0])) << "the first hint again";
}

TEST_F(Hints, ASceneWithFewerHoldersThanOperatorsShowsWhatItHas) {
    open(kEquation, kKinds);
    // The last tile's holder is gone from the lookups: two holders for three operators.
    tw.obj(kHolders[2])->setActive(false);
    gs()->tipoption();
    gs()->tipoption();
    gs()->tipoption();
    EXPECT_TRUE(hintShown(tw, kHolders[0]));
    EXPECT_TRUE(hintShown(tw, kHolders[1]));
    EXPECT_EQ(gs()->hintcount, 3);
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 350);
}

}  // namespace
}  // namespace test
