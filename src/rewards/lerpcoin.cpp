#include "rewards/lerpcoin.h"

#include <algorithm>
#include <cmath>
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
    startDistance_ = -1;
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
    if (startDistance_ < 0) beginShrink(*dest);
    gameObject().setPosition(p + (q - p) * t);
    shrinkOnTheWay(*dest);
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

namespace {
float planarDistance(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

float heightOf(const eng::World& w, const eng::GameObject& o) {
    eng::Vec2 c[4];
    if (!w.worldQuad(&o, c)) return 0;
    return std::max({c[0].y, c[1].y, c[2].y, c[3].y}) - std::min({c[0].y, c[1].y, c[2].y, c[3].y});
}
}  // namespace

// The coin's size follows the distance still to go: its own at the start, the
// pill's coin (as tall as the pill) at the end.
void lerpcoin::beginShrink(const eng::GameObject& dest) {
    setSize(1);
    const float own = heightOf(world(), gameObject());
    const float pill = heightOf(world(), dest);
    landedScale_ = own > 0 && pill > 0 ? std::min(1.0f, pill / own) : 1.0f;
    startDistance_ = planarDistance(gameObject().position(), dest.position());
}

void lerpcoin::shrinkOnTheWay(const eng::GameObject& dest) {
    const float left = planarDistance(gameObject().position(), dest.position());
    const float toGo = startDistance_ > 0 ? std::clamp(left / startDistance_, 0.0f, 1.0f) : 0.0f;
    setSize(landedScale_ + (1 - landedScale_) * toGo);
}

// The label keeps its own size and its gap to the coin's edge, however small the
// coin has grown.
void lerpcoin::setSize(float scale) {
    gameObject().localScale = {scale, scale, 1};
    eng::GameObject* h = gameObject().child("holder");
    if (!h) return;
    if (!holderKnown_) {
        holderRest_ = h->localPosition;
        holderKnown_ = true;
    }
    h->localScale = {1 / scale, 1 / scale, 1};
    const auto* rt = gameObject().get<eng::RectTransform>();
    const float rest = std::sqrt(holderRest_.x * holderRest_.x + holderRest_.y * holderRest_.y);
    if (!rt || rest <= 0) return;
    const eng::Vec2 size = rt->size();
    // The coin's own part of the offset: half its extent along the offset.
    const float coin =
        std::min(rest, (std::fabs(holderRest_.x) * size.x + std::fabs(holderRest_.y) * size.y) / (2 * rest));
    const float k = (coin + (rest - coin) / scale) / rest;
    h->localPosition = {holderRest_.x * k, holderRest_.y * k, holderRest_.z};
}

void lerpcoin::onDisable() {
    startmotion = false;
    soundplayed = false;
    givereward = false;
    backToRest();
}

void lerpcoin::backToRest() {
    showHolder(gameObject(), false);
    if (startDistance_ >= 0 || holderKnown_) setSize(1);
    startDistance_ = -1;
    eng::GameObject* parent = gameObject().parent();
    if (eng::GameObject* icon = parent ? parent->child("icon") : nullptr)
        gameObject().setPosition(icon->position());
}

}  // namespace level
