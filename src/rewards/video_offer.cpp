#include "rewards/video_offer.h"

#include <string>

#include "engine/components.h"
#include "game_config.h"

namespace level {

void layoutVideoOffer(eng::GameObject* shopwindow, eng::GameObject* videobutton) {
    if (eng::GameObject* caption = videobutton ? videobutton->child("text") : nullptr)
        if (auto* t = caption->get<eng::Text>()) {
            t->text = "Watch AD";
            t->fontSize = 40;
        }
    eng::GameObject* label = shopwindow ? shopwindow->child("video/text") : nullptr;
    if (!label) return;
    if (auto* t = label->get<eng::Text>()) {
        t->text = "Watch video AD & get 50 Coins";
        t->fontSize = 50;
    }
    label->localPosition.x = 150;
    if (auto* rt = label->get<eng::RectTransform>()) rt->setSize({600, rt->size().y});
}

bool networkReachable(eng::World& w) {
    return w.services().network->reachability() != eng::Reachability::NotReachable;
}

std::string storePageLink(eng::World& w) {
    return std::string(config::kStoreUrl) + "/store/apps/details?id=" + w.services().app->identifier();
}

void openStorePage(eng::World& w) { w.services().url->open(storePageLink(w)); }

}  // namespace level
