// The level's pause, coins, challenge and calendar windows, the back key, the application
// going to the background, the click sound and the rating link.
#include <string>

#include "engine/components.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game_config.h"
#include "level/game_script.h"
#include "progress/sound_effect.h"
#include "rewards/menu_animation.h"
#include "rewards/video_offer.h"

namespace level {
namespace {

void show(const eng::ObjRef& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// The overlay stays behind an end window whatever closes over it.
void game_script::hideoverlay() {
    if (!victorydisplayed && !faileddisplayed) show(black, false);
}

void game_script::onFrame() {
    if (!world().input().getKeyDown(eng::kBackKey)) return;
    if (gamepausedstatus)
        destroypausemenu();
    else
        displaypausemenu();
    if (shopdisplayed) destroyshopmenu();
    if (challengedisplayed) destroychallengemenu();
    if (calendardisplayed) destroycalendarmenu();
}

// Coming back only resumes the sound: a pause window opened here stays until the player closes it.
// With another window open, displaypausemenu refuses and time is not stopped.
void game_script::onAppPause(bool paused) {
    if (paused) {
        eng::log("GAME PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD");
        world().services().audio->pauseAll(true);
        displaypausemenu();
    } else {
        eng::log("GAME NOT PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD");
        world().services().audio->pauseAll(false);
    }
}

void game_script::displaypausemenu() {
    if (victorydisplayed || faileddisplayed || shopdisplayed || challengedisplayed || calendardisplayed)
        return;
    world().setTimeScale(0);
    gamepausedstatus = true;
    show(pausewindow, true);
    show(black, true);
}

void game_script::destroypausemenu() {
    world().setTimeScale(1);
    gamepausedstatus = false;
    rewindPop(pausewindow);
    show(pausewindow, false);
    hideoverlay();
    // Asks for a new ad when none is ready, so that one may have loaded by the time the player
    // wants a video.
    if (!rewardedAd || !rewardedAd->isLoaded()) requestrewardedad();
}

void game_script::displayshopmenu() {
    if (victorydisplayed || faileddisplayed) return;
    // Closing the pause window sets the time scale back to 1, which nothing else here does. It
    // also hides the overlay, so this has to come before black is shown below.
    if (gamepausedstatus) destroypausemenu();
    shopdisplayed = true;
    show(shopwindow, true);
    show(black, true);
    if (!rewardedAd || !rewardedAd->isLoaded()) requestrewardedad();
}

void game_script::destroyshopmenu() {
    shopdisplayed = false;
    show(shopwindow, false);
    rewindPop(shopwindow);
    hideoverlay();
    // Switched off here so that the next opening does not start with an old "Loading" still
    // showing.
    if (shopwindow)
        if (eng::GameObject* loading = shopwindow->child("Loading")) loading->setActive(false);
}

void game_script::displaychallengemenu() {
    if (victorydisplayed || faileddisplayed) return;
    challengedisplayed = true;
    show(challengewindow, true);
    show(black, true);
    // The offer is a child of "Canvas" and not of the challenge window, so it has to be shown and
    // hidden separately.
    if (eng::GameObject* canvas = world().find("Canvas"))
        if (eng::GameObject* offer = canvas->child("video_coin")) offer->setActive(true);
}

void game_script::destroychallengemenu() {
    challengedisplayed = false;
    show(challengewindow, false);
    rewindPop(challengewindow);
    hideoverlay();
    if (eng::GameObject* canvas = world().find("Canvas"))
        if (eng::GameObject* offer = canvas->child("video_coin")) offer->setActive(false);
}

void game_script::displaycalendarmenu() {
    if (!calendarwindow || victorydisplayed || faileddisplayed || playWindowOpen()) return;
    calendardisplayed = true;
    show(calendarwindow, true);
    show(black, true);
}

void game_script::destroycalendarmenu() {
    calendardisplayed = false;
    show(calendarwindow, false);
    rewindPop(calendarwindow);
    hideoverlay();
}

void game_script::closeplaywindows() {
    if (shopdisplayed) destroyshopmenu();
    if (challengedisplayed) destroychallengemenu();
    if (calendardisplayed) destroycalendarmenu();
}

void game_script::clicksound() { progress::playSoundEffect(world(), "click"); }

void game_script::rateus() { openStorePage(world()); }

}  // namespace level
