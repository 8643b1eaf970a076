#include "level/game_script.h"

#include <charconv>

#include "board/assign_values.h"
#include "engine/components.h"
#include "engine/number_text.h"
#include "engine/world.h"
#include "level/daily_puzzle.h"
#include "level/levels_file.h"

namespace level {

// "12" gives 12, but "12b" gives 0: the parse stops at "b", short of the end. An empty name gives
// 0 too.
int levelNumberFromSceneName(const std::string& name) {
    int n = 0;
    const char* first = name.data();
    const char* last = first + name.size();
    auto r = std::from_chars(first, last, n, 10);
    if (r.ec != std::errc() || r.ptr != last) return 0;
    return n;
}

void game_script::onCreate() { preparesafearea(); }

void game_script::preparesafearea() {
    auto rectOf = [&](const char* name) -> eng::RectTransform* {
        auto* o = world().find(name);
        return o ? o->get<eng::RectTransform>() : nullptr;
    };
    auto* challenge = rectOf("challenge");
    auto* pause = rectOf("Pausebutton");
    auto* coins = rectOf("Coin_holder");
    if (!challenge || !pause || !coins) return;

    challenge->setAnchoredPosition({-pause->anchoredPosition().x, challenge->anchoredPosition().y});
    // Must run before the next line, which overwrites the designed height the coins take from
    // "challenge".
    coins->setAnchoredPosition({coins->anchoredPosition().x, challenge->anchoredPosition().y});
    challenge->setAnchoredPosition({challenge->anchoredPosition().x, pause->anchoredPosition().y});
}

void game_script::onStart() {
    if (maxlevels <= 0) maxlevels = kMaxLevels;  // a scene that did not say
    levelnumber = levelNumberFromSceneName(world().activeSceneName());
    if (auto* setup = gameObject().get<board::assign_values>()) {
        targetnumber = setup->total;
        hintspossible = setup->hintspossible;
    }
    if (targetnumberballoon)
        if (auto* t = targetnumberballoon->get<eng::WorldText>()) t->text = eng::numberText(targetnumber);
    starsacquired = 3;
    if (auto* label = world().find("levelnumber"))
        if (auto* t = label->get<eng::Text>()) t->text = "Level " + std::to_string(levelnumber);
    startcalculations = true;
    startrewardedvideo();
}

bool game_script::playWindowOpen() const {
    return gamepausedstatus || shopdisplayed || challengedisplayed || calendardisplayed;
}

bool game_script::playing() const { return !victoryachieved && !playWindowOpen(); }

bool game_script::acceptsInput() const { return playing() && !freezegametime; }

bool game_script::holdsCoinsOf(const eng::GameObject& coin) const {
    return victorydisplayed && victorywindow && coin.parent() == victorywindow.get();
}

void game_script::restartlevel() {
    // The pause window sets the time scale to 0, so a restart from there has to set time running
    // again.
    world().setTimeScale(1);
    world().loadScene(world().activeSceneIndex());
}

void game_script::loadnextlevel() {
    // A day's puzzle has no next level.
    if (gameObject().get<daily_puzzle>()) return;
    world().loadScene(std::to_string(levelnumber + 1));
}

void game_script::loadmainmenu() {
    world().setTimeScale(1);
    world().loadScene(menuscene);
}

}  // namespace level
