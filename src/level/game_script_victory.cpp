// The level controller's end of level: the victory and failure windows, the
// victory reward and the coin float that carries a reward to the counter.
#include "engine/components.h"
#include "engine/world.h"
#include "level/daily_puzzle.h"
#include "level/game_script.h"
#include "progress/player_prefs.h"
#include "progress/sound_effect.h"
#include "rewards/audio_sound.h"
#include "rewards/lerpcoin.h"

namespace level {
namespace {

void show(const eng::ObjRef& o) {
    if (o) o->setActive(true);
}

}  // namespace

int levelCoins(int level) { return 5 * (level / 10) + 5; }

void game_script::displayvictorymenu() {
    // A level whose time has run out stays lost: no window over the failure
    // window, no coins, no unlock.
    if (victorydisplayed || faileddisplayed) return;
    closeplaywindows();
    eng::Prefs& prefs = world().prefs();
    if (daily_puzzle* day = gameObject().get<daily_puzzle>()) {
        // A day's puzzle pays a level of its size the first time the day is
        // solved, and never touches the player's level.
        multcount = levelCoins(day->likelevel);
        rewarddeserved = day->recordsolved();
        if (rewarddeserved) progress::addCoins(prefs, multcount);
    } else {
        multcount = levelCoins(levelnumber);
        if (levelnumber == progress::currentLevel(prefs)) {
            // A first win: the coins are the player's from this moment, whatever
            // happens to the window's animation.
            rewarddeserved = true;
            progress::addCoins(prefs, multcount);
        }
        if (levelnumber != maxlevels && levelnumber == progress::currentLevel(prefs))
            prefs.setInt(progress::kTargetLevelNumber, levelnumber + 1);
    }
    victoryparadeactive = true;
    victorydisplayed = true;
    freezegametime = true;
    show(victorywindow);
    show(black);
    progress::playSoundEffect(world(), victorywindow.get());
}

void game_script::displayfailedmenu() {
    if (faileddisplayed) return;
    closeplaywindows();
    faileddisplayed = true;
    freezegametime = true;
    show(failedwindow);
    show(black);
    if (auto* audio = gameObject().get<menus::audio_sound>())
        if (auto* music = audio->musicsource.get()) music->stop();
    progress::playSoundEffect(world(), failedwindow.get());
}

void game_script::rewardcoins() {
    victoryparadeactive = false;
    if (!rewarddeserved || !victorywindow) return;
    if (eng::GameObject* coin = victorywindow->child("coin_win")) startRoutine(coinfloat(coin, multcount));
}

eng::Routine game_script::coinfloat(eng::ObjRef gameobj, int coincount) {
    return runcoinfloat(gameobj, coincount);
}

}  // namespace level
