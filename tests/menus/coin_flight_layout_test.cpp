// Where a watched video's coin and its "+50" stand once the coin has reached the
// balance: the label stays on the screen, its amount clear of the badge's coin,
// and the arrived coin covers the pill's own coin, not the count.
#include <gtest/gtest.h>

#include "menus/menu_fixture.h"
#include "support/ui_rect.h"

namespace test {
namespace {

using CoinFlightLayout = MenuTest;

TEST_F(CoinFlightLayout, TheArrivedCoinAndItsAmountLeaveTheBalanceInViewAndStayOnTheScreen) {
    tapVideoAtCoinsWindow();
    ASSERT_TRUE(ads.watchCurrent());
    // Until it has arrived; it then waits a second before it goes back.
    for (int i = 0; i < 120 && logCount("I AM IN!!!!!!!!!!!!!") == 0; ++i) tw.frames(1);
    ASSERT_GE(logCount("I AM IN!!!!!!!!!!!!!"), 1);
    eng::GameObject* holder = tw.obj("Canvas/shopwindow/video/coin_win/holder");
    ASSERT_TRUE(holder && holder->activeInHierarchy());
    ASSERT_EQ(tw.text("Canvas/shopwindow/video/coin_win/holder/text"), "+50");

    const WorldRect screen = worldRect(tw.obj("Canvas"));
    const WorldRect label = worldRect(holder);
    EXPECT_LE(label.top, screen.top) << "the whole label is on the screen";
    EXPECT_GE(label.bottom, screen.bottom);
    EXPECT_GE(label.left, screen.left);
    EXPECT_LE(label.right, screen.right);

    // The badge's picture has its own coin on its left part: the amount stands right of it.
    const WorldRect amount = worldRect(tw.obj("Canvas/shopwindow/video/coin_win/holder/text"));
    EXPECT_GE(amount.left, label.left + 0.47f * (label.right - label.left));
    EXPECT_LE(amount.right, label.right);

    // The count stands in the middle of the pill's paper; the coin stays left of it.
    const WorldRect coin = worldRect(tw.obj("Canvas/shopwindow/video/coin_win"));
    const WorldRect count = worldRect(tw.obj("Canvas/Coin_holder/text"));
    const float threeDigits = 3 * 0.6f * tw.obj("Canvas/Coin_holder/text")->get<eng::Text>()->fontSize *
                              tw.obj("Canvas/Coin_holder/text")->lossyScale().x;
    EXPECT_LT(coin.right, count.centreX() - threeDigits / 2) << "\"550\" stays in view";
}

// On its way the coin shrinks from its own size to the pill's coin, as tall as
// the pill, so it lands as that coin; its "+50" keeps its own size all the way,
// and back at rest the coin has its own size again.
TEST_F(CoinFlightLayout, TheFlyingCoinShrinksIntoThePillsCoinAndItsAmountKeepsItsSize) {
    tapVideoAtCoinsWindow();
    const char* coinPath = "Canvas/shopwindow/video/coin_win";
    const WorldRect rest = worldRect(tw.obj(coinPath));
    const WorldRect pill = worldRect(tw.obj("Canvas/Coin_holder"));
    ASSERT_GT(rest.top - rest.bottom, (pill.top - pill.bottom) * 1.1f)
        << "the coin starts larger than the pill";
    ASSERT_TRUE(ads.watchCurrent());
    float last = rest.top - rest.bottom;
    float labelHeight = -1;
    for (int i = 0; i < 120 && logCount("I AM IN!!!!!!!!!!!!!") == 0; ++i) {
        tw.frames(1);
        const WorldRect coin = worldRect(tw.obj(coinPath));
        EXPECT_LE(coin.top - coin.bottom, last + 1e-4f) << "it only shrinks, frame " << i;
        last = coin.top - coin.bottom;
        eng::GameObject* label = tw.obj("Canvas/shopwindow/video/coin_win/holder");
        if (label->activeInHierarchy()) {
            const WorldRect r = worldRect(label);
            if (labelHeight < 0) labelHeight = r.top - r.bottom;
            EXPECT_NEAR(r.top - r.bottom, labelHeight, labelHeight * 0.01f) << "frame " << i;
        }
    }
    ASSERT_GE(logCount("I AM IN!!!!!!!!!!!!!"), 1);
    EXPECT_GT(labelHeight, 0);
    EXPECT_NEAR(last, pill.top - pill.bottom, (pill.top - pill.bottom) * 0.02f)
        << "landed as the pill's coin";
    tw.seconds(1.5f);
    const WorldRect back = worldRect(tw.obj(coinPath));
    EXPECT_NEAR(back.top - back.bottom, rest.top - rest.bottom, 1e-4f) << "at rest at its own size";
}

}  // namespace
}  // namespace test
