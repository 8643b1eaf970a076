/*
 * Builds a scene with a star, a caption and two buttons, one counting its clicks and one driving a
 * rewarded ad. Both buttons come from labelledButton, which hands back the button to listen on and
 * the label to rewrite. The listeners run after the build has returned, so their state sits behind
 * shared pointers and they reach the label through a CompRef that may come back null.
 */
#include "scenes/test_scene.h"

#include <memory>
#include <string>

#include "engine/log.h"
#include "game_config.h"

namespace scenes {
namespace {

// Declared ahead because buildTestScene calls it before its definition.
void addAdButton(eng::World& w, eng::GameObject* canvas);

// A wide flat-coloured button at the canvas's centre line with a label filling
// it; the label's text comes back through label.
eng::Button* labelledButton(eng::World& w, const std::string& name, eng::GameObject* canvas, float y,
                            eng::Color colour, const std::string& caption, eng::Text*& label) {
    eng::GameObject* button = w.create(name, canvas);
    auto* br = button->add<eng::RectTransform>();
    br->sizeDelta = {560, 180};
    br->setAnchoredPosition({0, y});
    button->add<eng::Image>()->color = colour;
    auto* b = button->add<eng::Button>();
    eng::GameObject* o = w.create("Label", button);
    auto* lr = o->add<eng::RectTransform>();
    // The anchors span the whole button and sizeDelta is zero, so the label takes its size from
    // the button instead of repeating 560 by 180.
    lr->anchorMin = {0, 0};
    lr->anchorMax = {1, 1};
    lr->sizeDelta = {0, 0};
    label = o->add<eng::Text>();
    label->text = caption;
    label->fontSize = 72;
    label->color = eng::Color::hex(0xFFF4D6);
    return b;
}

void buildTestScene(eng::World& w) {
    using eng::Color;

    eng::GameObject* cam = w.create("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->add<eng::Camera>()->background = Color::hex(0x8ED6F5);

    eng::GameObject* star = w.create("Star");
    star->localPosition = {0, 2.2f, 0};
    auto* sr = star->add<eng::SpriteRenderer>();
    sr->sprite = "star_gold";
    sr->size = {2.4f, 2.4f};

    eng::GameObject* caption = w.create("Caption");
    caption->localPosition = {0, 0.3f, 0};
    auto* wt = caption->add<eng::WorldText>();
    wt->text = "Test scene";
    wt->fontSize = 0.6f;
    wt->font = "title";

    eng::GameObject* canvas = w.create("Canvas");
    canvas->add<eng::RectTransform>();
    canvas->add<eng::Canvas>();

    eng::Text* text = nullptr;
    auto* b = labelledButton(w, "Button", canvas, -520, Color::hex(0xC9782E), "Tap me", text);

    // The label counts the clicks: "Tapped 1", "Tapped 2", ...
    eng::CompRef<eng::Text> ref(text);
    // Held on the heap because the builder's locals are gone when a click comes; copies of the
    // listener share the one count.
    auto clicks = std::make_shared<int>(0);
    b->addListener([ref, clicks] {
        ++*clicks;
        if (eng::Text* t = ref.get()) t->text = "Tapped " + std::to_string(*clicks);
        eng::log("Test button clicked " + std::to_string(*clicks));
    });

    addAdButton(w, canvas);
}

// A button that loads a rewarded ad and, once loaded, shows it; every event of
// the ad is logged as "Test ad: <event>".
void addAdButton(eng::World& w, eng::GameObject* canvas) {
    using eng::Color;
    eng::Text* text = nullptr;
    auto* b = labelledButton(w, "AdButton", canvas, -760, Color::hex(0x2E6FA8), "Load ad", text);
    eng::GameObject* button = &b->gameObject();

    struct State {
        std::shared_ptr<eng::RewardedAd> ad;
    };
    // Keeps the ad from one click to the next: one click starts loading it, a later one shows it.
    auto st = std::make_shared<State>();
    eng::CompRef<eng::Text> ref(text);
    eng::ObjRef owner(button);
    eng::World* world = &w;
    b->addListener([st, ref, owner, world] {
        // Captures the reference by value, and the handlers below copy setLabel in turn, since
        // they can run after this click has returned.
        auto setLabel = [ref](const char* s) {
            if (eng::Text* t = ref.get()) t->text = s;
        };
        if (st->ad && st->ad->isLoaded()) {
            st->ad->show();
            return;
        }
        // Reached on the first click and whenever the held ad is not loaded; the new ad takes the
        // old one's place in the state.
        st->ad = world->services().ads->createRewardedAd(config::kAdUnitId);
        eng::RewardedAd& ad = *st->ad;
        ad.onLoaded.add(owner, [setLabel](eng::RewardedAd&) {
            eng::log("Test ad: loaded");
            setLabel("Show ad");
        });
        ad.onFailedToLoad.add(owner, [setLabel](eng::RewardedAd&, const eng::AdError& e) {
            eng::log("Test ad: failed to load: " + e.message);
            setLabel("Load ad");
        });
        ad.onOpening.add(owner, [](eng::RewardedAd&) { eng::log("Test ad: opening"); });
        ad.onFailedToShow.add(owner, [](eng::RewardedAd&, const eng::AdError& e) {
            eng::log("Test ad: failed to show: " + e.message);
        });
        ad.onUserEarnedReward.add(owner, [](eng::RewardedAd&, const eng::AdReward& r) {
            // The cast drops a fraction, so an amount of 2.5 would be logged as 2.
            eng::log("Test ad: reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
        });
        ad.onClosed.add(owner, [setLabel](eng::RewardedAd&) {
            eng::log("Test ad: closed");
            setLabel("Load ad");
        });
        // Set before load, which comes last: an event raised inside that call then finds its
        // handler in place, and its label is not overwritten by "Loading".
        setLabel("Loading");
        ad.load(eng::AdRequest{});
    });
}

}  // namespace

// registerAll does not add this scene, so a program that wants it has to make this call as well.
void registerTestScene(eng::World& world) { world.addScene(kTestScene, buildTestScene); }

}  // namespace scenes
