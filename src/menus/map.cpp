#include "menus/map.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "game_config.h"
#include "progress/player_prefs.h"
#include "progress/sound_effect.h"
#include "rewards/video_offer.h"

namespace menus {

void map::onCreate() {
    levelnumber = progress::currentLevel(world().prefs());
    eng::GameObject* parent = levels.get();
    eng::GameObject* button = parent ? parent->child(std::to_string(levelnumber)) : nullptr;
    // A stored level past a shorter levels file's last: the map opens at its last level.
    const auto& all = parent ? parent->children() : std::vector<eng::GameObject*>{};
    if (!button && !all.empty() && levelnumber > static_cast<int>(all.size())) button = all.back();
    target = button;
}

void map::onStart() {
    if (eng::Text* t = cointext.get()) t->text = std::to_string(progress::totalCoins(world().prefs()));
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
    // Near an end of the map the content stops at that end (the scroll view's own
    // limits) rather than leaving bare space past it, so the target stands off centre.
    const eng::RectTransform* viewRect = space.get<eng::RectTransform>();
    if (viewRect) {
        const float room = (content->size().y - viewRect->size().y) / 2;
        if (room >= 0) localvar.y = std::clamp(localvar.y, -room, room);
    }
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
