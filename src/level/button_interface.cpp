#include "level/button_interface.h"

#include "engine/components.h"
#include "engine/world.h"
#include "level/controller.h"
#include "rewards/video_offer.h"

namespace level {

namespace {
eng::Text* textOf(eng::GameObject* o) { return o ? o->get<eng::Text>() : nullptr; }
eng::Button* buttonOf(const eng::ObjRef& o) { return o ? o->get<eng::Button>() : nullptr; }
}  // namespace

void button_interface::onStart() {
    eng::GameObject* canvas = world().find("Canvas");
    shopwindow = canvas ? canvas->child("shopwindow") : nullptr;
    layoutVideoOffer(shopwindow.get(), videobutton.get());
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
    if (auto* b = buttonOf(videobutton)) b->interactable = networkReachable(world());
    if (auto* b = buttonOf(tipbutton)) b->interactable = gs->hintcount < gs->hintspossible;
}

}  // namespace level
