// A flying coin "coin_win": shows "+" and its amount on its child "holder", flies
// to "Coin_holder", credits the amount once (unless the balance already holds it),
// plays the coin sound on arrival and goes back to rest at its parent's child
// "icon". On its way it shrinks to the size of the coin on "Coin_holder"'s pill,
// so it lands as that coin; its label keeps its own size.
#pragma once

#include "engine/behaviour.h"

namespace level {

class lerpcoin : public eng::Behaviour {
public:
    float lerpspeed = 0;
    bool soundplayed = false;
    bool givereward = false;
    eng::ObjRef coinholder;  // set when the coin starts
    bool startmotion = false;
    int rewardcoin = 0;

    void onStart() override;
    void onFixedStep() override;
    void onDisable() override;
    // A flight that credits its coins at its first step.
    void startstarmotion(int coins);
    // A flight for coins the balance already holds: it shows them and adds nothing.
    void showstarmotion(int coins);
    eng::Routine resetstar();

private:
    void credit();
    void backToRest();
    void beginShrink(const eng::GameObject& dest);
    void shrinkOnTheWay(const eng::GameObject& dest);
    void setSize(float scale);
    bool paidbefore_ = false;   // the current flight only shows its coins
    float startDistance_ = -1;  // of the current flight; < 0 before its first step
    float landedScale_ = 1;     // the pill's coin over this coin's own size
    eng::Vec3 holderRest_;      // the label's place beside the coin at its own size
    bool holderKnown_ = false;
};

// What a coin float's flight does with its amount.
enum class CoinFlight {
    Credits,    // adds it to "totalcoins" as it starts (a victory coin excepted)
    ShowsOnly,  // the balance holds it already
};

// The steps of a coin float, shared by the level and the menu controllers: wait
// 0.1 s, start gameobj's flight with coincount coins, show its "holder". A flight
// that only shows its coins is dropped when the coin is not on screen by then (its
// window was closed): there is nothing to show, and it should not fly later.
eng::Routine runcoinfloat(eng::ObjRef gameobj, int coincount, CoinFlight flight = CoinFlight::Credits);

// The reward of a watched rewarded video, in any scene. The coins go to
// "totalcoins" at once, exactly once, whatever window is open; the flight of coin
// (may be null) that the owner then runs only shows them.
inline constexpr int kVideoReward = 50;
void payvideoreward(eng::Behaviour& owner, eng::ObjRef coin);

}  // namespace level
