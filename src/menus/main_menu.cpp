#include "menus/main_menu.h"

#include <string>

#include "engine/components.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game_config.h"
#include "progress/player_prefs.h"
#include "progress/sound_effect.h"
#include "rewards/lerpcoin.h"
#include "rewards/menu_animation.h"
#include "rewards/rewarded_ads.h"
#include "rewards/video_offer.h"
#include "tutorial/tutorial.h"

namespace menus {
namespace {

void show(const eng::ObjRef& o, bool on) {
    if (o) o->setActive(on);
}

void openWindow(bool& flag, const eng::ObjRef& window, const eng::ObjRef& black) {
    flag = true;
    show(window, true);
    show(black, true);
}

// Closing any window hides the overlay, even while another one is flagged open.
void closeWindow(bool& flag, const eng::ObjRef& window, const eng::ObjRef& black) {
    flag = false;
    show(window, false);
    level::rewindPop(window);
    show(black, false);
}

}  // namespace

void main_menu::onStart() {
    assigndefaultcoin();
    requestrewardedad();
    level::layoutVideoOffer(shopwindow.get(), videobutton.get());
}

void main_menu::assigndefaultcoin() { progress::firstRunInit(world().prefs()); }

void main_menu::onFrame() {
    // One window per press, in this order; with none open the exit window asks.
    if (world().input().getKeyDown(eng::kBackKey)) {
        if (shopdisplayed)
            destroyshopmenu();
        else if (tutorialdisplayed)
            destroytutorialmenu();
        else if (ratedisplayed)
            destroyratemenu();
        else if (settingsdisplayed)
            destroysettingsmenu();
        else if (exitdisplayed)
            destroyexitmenu();
        else
            exitmenu();
    }
    if (videobutton)
        if (auto* b = videobutton->get<eng::Button>()) b->interactable = level::networkReachable(world());
}

void main_menu::onAppPause(bool paused) {
    if (paused) eng::log("GAME PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD");
    world().services().audio->pauseAll(paused);
}

void main_menu::startgame() { world().loadScene("Map"); }

void main_menu::exitgame() { world().services().app->quit(); }

void main_menu::displayshopmenu() {
    openWindow(shopdisplayed, shopwindow, black);
    show(coinholder, true);
    if (!level::ads::loaded(rewardedAd)) requestrewardedad();
}

void main_menu::destroyshopmenu() {
    closeWindow(shopdisplayed, shopwindow, black);
    show(coinholder, false);
    if (shopwindow) show(shopwindow->child("Loading"), false);
}

void main_menu::ratemenu() { openWindow(ratedisplayed, ratewindow, black); }
void main_menu::destroyratemenu() { closeWindow(ratedisplayed, ratewindow, black); }
void main_menu::settingsmenu() { openWindow(settingsdisplayed, settingswindow, black); }
void main_menu::destroysettingsmenu() { closeWindow(settingsdisplayed, settingswindow, black); }
void main_menu::exitmenu() { openWindow(exitdisplayed, exitwindow, black); }
void main_menu::destroyexitmenu() { closeWindow(exitdisplayed, exitwindow, black); }

void main_menu::tutorialmenu() {
    openWindow(tutorialdisplayed, tutorialwindow, black);
    show(buttons, false);
    show(play, false);
    show(pirate, false);
}

void main_menu::destroytutorialmenu() {
    tutorialdisplayed = false;
    // The lesson goes back to rest while its window is still shown.
    if (tutorialwindow)
        if (auto* lesson = tutorialwindow->get<tutorial::tutorial>()) lesson->resetstate();
    show(tutorialwindow, false);
    show(black, false);
    show(buttons, true);
    show(play, true);
    show(pirate, true);
}

void main_menu::clicksound() { progress::playSoundEffect(world(), "click"); }

void main_menu::rateus() { level::openStorePage(world()); }

void main_menu::facebook() { world().services().url->open(config::kSocialUrl); }

void main_menu::privacypolicy() { world().services().url->open(config::kPrivacyUrl); }

// --- rewarded videos

void main_menu::requestrewardedad() { level::ads::request(*this); }

// A video plays only when the player taps for one that is there: without a
// loaded ad the tap does nothing, and no video starts later by itself.
void main_menu::showrewardedad() {
    if (level::ads::loaded(rewardedAd)) rewardedAd->show();
}

void main_menu::HandleRewardedAdLoaded(eng::RewardedAd& /*sender*/) { level::ads::onLoaded(); }

void main_menu::HandleRewardedAdFailedToLoad(eng::RewardedAd& /*sender*/, const eng::AdError& error) {
    level::ads::onFailedToLoad(error);
}

void main_menu::HandleRewardedAdOpening(eng::RewardedAd& /*sender*/) { level::ads::onOpening(); }

void main_menu::HandleRewardedAdFailedToShow(eng::RewardedAd& /*sender*/, const eng::AdError& error) {
    level::ads::onFailedToShow(error);
}

void main_menu::HandleUserEarnedReward(eng::RewardedAd& /*sender*/, const eng::AdReward& /*reward*/) {
    level::ads::onEarnedReward(*this);
}

void main_menu::HandleRewardedAdClosed(eng::RewardedAd& /*sender*/) {
    level::ads::onClosed(*this, shopwindow ? shopwindow->child("video/coin_win") : nullptr);
}

eng::Routine main_menu::coinfloat(eng::ObjRef gameobj, int coincount) {
    return level::runcoinfloat(gameobj, coincount);
}

}  // namespace menus
