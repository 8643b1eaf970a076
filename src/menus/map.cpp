#include "menus/map.h"

#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "game_config.h"
#include "level/video_offer.h"
#include "progress/player_prefs.h"
#include "progress/sound_effect.h"

namespace menus {

void map::onCreate() {
    levelnumber = progress::currentLevel(world().prefs());
    eng::GameObject* parent = levels.get();
    target = parent ? parent->child(std::to_string(levelnumber)) : nullptr;
}

void map::onStart() {
    if (eng::Text* t = cointext.get())
        t->text = std::to_string(progress::totalCoins(world().prefs()));
    eng::GameObject* button = target.get();
    if (!button) return;  // no button for the stored level: the designed position stays
    SnapTo(button->get<eng::RectTransform>());
}

void map::SnapTo(eng::RectTransform* to) {
    eng::ScrollView* view = scrollRect.get();
    eng::RectTransform* content = contentPanel.get();
    if (!to || !view || !content) return;
    world().updateLayout();
    const eng::GameObject& space = view->gameObject();
    const eng::Vec3 c = space.inverseTransformPoint(content->gameObject().position());
    const eng::Vec3 p = space.inverseTransformPoint(to->gameObject().position());
    localvar = {c.x - p.x, c.y - p.y};
    content->setAnchoredPosition({content->anchoredPosition().x, localvar.y});
}

void map::onFrame() {
    if (world().input().getKeyDown(eng::kBackKey)) loadmainmenu();
}

void map::onAppPause(bool paused) {
    if (paused) eng::log("GAME PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD");
    world().services().audio->pauseAll(paused);
}

void map::loadmainmenu() { world().loadScene("Main_Menu"); }

void map::clicksound() { progress::playSoundEffect(world(), "click"); }

void map::rateus() { level::openStorePage(world()); }

void map::facebook() { world().services().url->open(config::kSocialUrl); }

}  // namespace menus
