#include "rewards/lerpcoin.h"

#include <algorithm>
#include <string>

#include "engine/components.h"
#include "engine/log.h"
#include "engine/world.h"
#include "progress/player_prefs.h"
#include "progress/sound_effect.h"
#include "rewards/coin_credit.h"

namespace level {
namespace {

constexpr const char* kMenuScene = "Main_Menu";

void showHolder(eng::GameObject& coin, bool on) {
    if (eng::GameObject* h = coin.child("holder")) h->setActive(on);
}

}  // namespace

eng::Routine runcoinfloat(eng::ObjRef gameobj, int coincount, CoinFlight flight) {
    co_await eng::Seconds{0.1f};
    eng::GameObject* coin = gameobj.get();
    if (!coin) co_return;
    if (flight == CoinFlight::ShowsOnly) {
        if (!coin->activeInHierarchy()) co_return;
        if (auto* lc = coin->get<lerpcoin>()) lc->showstarmotion(coincount);
    } else if (auto* lc = coin->get<lerpcoin>()) {
        lc->startstarmotion(coincount);
    }
    showHolder(*coin, true);
}

void payvideoreward(eng::Behaviour& owner, eng::ObjRef coin) {
    eng::Prefs& prefs = owner.world().prefs();
    progress::addCoins(prefs, kVideoReward);
    if (coin) owner.startRoutine(runcoinfloat(coin, kVideoReward, CoinFlight::ShowsOnly));
}

void lerpcoin::onStart() {
    eng::GameObject* parent = gameObject().parent();
    if (eng::GameObject* icon = parent ? parent->child("icon") : nullptr)
        gameObject().setPosition(icon->position());
    coinholder = world().find("Coin_holder");
}

void lerpcoin::startstarmotion(int coins) {
    rewardcoin = coins;
    startmotion = true;
    paidbefore_ = false;
}

void lerpcoin::showstarmotion(int coins) {
    startstarmotion(coins);
    paidbefore_ = true;
}

void lerpcoin::credit() {
    givereward = true;
    bool add = !paidbefore_;
    if (add && world().activeSceneName() != kMenuScene) {
        // The victory window's own coin skips the credit: its coins went to the
        // balance when the window opened. Any other paying flight pays, even while
        // the victory window is shown (a watched video's flight was paid before).
        const eng::GameObject* camera = world().find("Main Camera");
        const CoinCreditKeeper* keeper = camera ? camera->get<CoinCreditKeeper>() : nullptr;
        if (keeper && keeper->holdsCoinsOf(gameObject())) add = false;
    }
    if (add) {
        eng::Prefs& prefs = world().prefs();
        progress::addCoins(prefs, rewardcoin);
    }
    if (eng::GameObject* t = gameObject().child("holder/text"))
        if (auto* text = t->get<eng::Text>()) text->text = "+" + std::to_string(rewardcoin);
}

void lerpcoin::onFixedStep() {
    if (!startmotion) return;
    if (!givereward) credit();
    lerpspeed = world().time().fixedDeltaTime * 20;
    eng::GameObject* dest = coinholder.get();
    if (!dest) return;
    const float t = std::clamp(lerpspeed, 0.0f, 1.0f);
    const eng::Vec3 p = gameObject().position();
    const eng::Vec3 q = dest->position();
    gameObject().setPosition(p + (q - p) * t);
    if (!eng::approxEqual(gameObject().position(), q)) return;
    eng::log("I AM IN!!!!!!!!!!!!!");
    if (soundplayed) return;
    startmotion = false;
    soundplayed = true;
    progress::playSoundEffect(world(), world().activeSceneName() == kMenuScene ? "coin_sound" : "Tips");
    startRoutine(resetstar());
}

eng::Routine lerpcoin::resetstar() {
    co_await eng::Seconds{1.0f};
    soundplayed = false;
    givereward = false;
    backToRest();
}

void lerpcoin::onDisable() {
    startmotion = false;
    soundplayed = false;
    givereward = false;
    backToRest();
}

void lerpcoin::backToRest() {
    showHolder(gameObject(), false);
    eng::GameObject* parent = gameObject().parent();
    if (eng::GameObject* icon = parent ? parent->child("icon") : nullptr)
        gameObject().setPosition(icon->position());
}

}  // namespace level
