#include "level/button_interface.h"

#include "engine/components.h"
#include "engine/world.h"
#include "level/controller.h"

namespace level {

namespace {
eng::Text* textOf(eng::GameObject* o) { return o ? o->get<eng::Text>() : nullptr; }
eng::Button* buttonOf(const eng::ObjRef& o) { return o ? o->get<eng::Button>() : nullptr; }
}  // namespace

void button_interface::onStart() {
    if (videobutton)
        if (auto* t = textOf(videobutton->child("text"))) {
            t->text = "Watch AD";
            t->fontSize = 40;
        }
    eng::GameObject* canvas = world().find("Canvas");
    shopwindow = canvas ? canvas->child("shopwindow") : nullptr;
    if (shopwindow)
        if (eng::GameObject* label = shopwindow->child("video/text")) {
            if (auto* t = label->get<eng::Text>()) {
                t->text = "Watch video AD & get 50 Coins";
                t->fontSize = 50;
            }
            label->localPosition.x = 150;
            if (auto* rt = label->get<eng::RectTransform>()) rt->setSize({600, rt->size().y});
        }
    const game_script* gs = controller(world());
    if (gs && gs->victorywindow) nextlevelbutton = gs->victorywindow->child("next");
}

void button_interface::onFrame() {
    const game_script* gs = controller(world());
    if (!gs) return;
    if (gs->levelnumber == gs->maxlevels) {
        if (auto* b = buttonOf(nextlevelbutton)) b->interactable = false;
        if (gs->victorywindow)
            if (auto* t = textOf(gs->victorywindow->child("completed"))) t->text = "Game Completed!!";
    }
    if (auto* b = buttonOf(videobutton))
        b->interactable = world().services().network->reachability() != eng::Reachability::NotReachable;
    if (auto* b = buttonOf(tipbutton)) b->interactable = gs->hintcount < gs->hintspossible;
}

}  // namespace level
