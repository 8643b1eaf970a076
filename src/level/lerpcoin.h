// A flying coin "coin_win": shows "+" and its amount on its child "holder", flies
// to "Coin_holder", credits the amount once, plays the coin sound on arrival and
// goes back to rest at its parent's child "icon".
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
    void startstarmotion(int coins);
    eng::Routine resetstar();

private:
    void credit();
    void backToRest();
};

// The steps of a coin float, shared by the level and the menu controllers: wait
// 0.1 s, start gameobj's flight with coincount coins, show its "holder".
eng::Routine runcoinfloat(eng::ObjRef gameobj, int coincount);

}  // namespace level
