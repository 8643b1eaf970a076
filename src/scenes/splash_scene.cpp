#include "scenes/splash_scene.h"

#include <cstdint>
#include <string>

#include "engine/components.h"
#include "engine/curve.h"
#include "menus/LoadStartMenu.h"
#include "menus/LogoScalingEffect.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using eng::AnimationCurve;
using eng::GameObject;
using eng::Keyframe;
using eng::Vec2;
using eng::World;

using namespace kit;

// A logo that overshoots and settles: up past its size, then back.
AnimationCurve popCurve() {
    return AnimationCurve({Keyframe{0, 0, 0, 2.6f}, Keyframe{0.7f, 1.12f, 0, 0}, Keyframe{1, 1, -0.4f, 0}});
}

// A springier one for the title: two small bounces before it settles.
AnimationCurve springCurve() {
    return AnimationCurve({Keyframe{0, 0, 0, 3.2f}, Keyframe{0.45f, 1.18f, 0, 0},
                           Keyframe{0.72f, 0.94f, 0, 0}, Keyframe{1, 1, 0, 0}});
}

struct LogoDesign {
    const char* name;
    const char* art;
    Vec2 pos, size;
    float multiplier, startDelay, endDelay;
    AnimationCurve (*curve)();
    const char* caption;    // the name written with the logo, or none
    float captionY;         // from the logo's centre
    uint32_t captionColor;  // 0xRRGGBB
};

constexpr float kSplashArtHeight = 2520;  // splash_bg: 1080 x 2520, its horizon 140 over the centre

// The studio mark first, then the title, a little larger, under it.
const LogoDesign kLogos[] = {
    {"studio_logo",
     "logo_studio",
     {0, 540},
     {560, 560},
     1.0f,
     0.0f,
     0.2f,
     popCurve,
     "Sandpiper Studio",
     -310,
     0x3B2412},
    {"game_logo",
     "logo_game",
     {0, -330},
     {900, 540},
     1.05f,
     0.55f,
     0.0f,
     springCurve,
     "Operator Isle",
     -84,
     0xFFF4DC},
};

}  // namespace

void buildSplashScene(World& w) {
    GameObject* cam = w.create("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->add<eng::Camera>()->background = eng::Color::hex(0x1E88C8);

    GameObject* canvas = w.create("Canvas");
    canvas->add<eng::Canvas>();
    canvas->add<eng::RectTransform>();
    // The sky and the sea fill the width; the art is as tall as the tallest phone
    // (9:21) and stays centred, so the horizon keeps its place under the studio's
    // name on every shape.
    GameObject* sea = uiObject(w, "background", canvas, {0, 0.5f}, {0, 0}, {0, kSplashArtHeight});
    {
        auto* rt = sea->get<eng::RectTransform>();
        rt->anchorMax = {1, 0.5f};
        rt->setAnchoredPosition({0, 0});
        picture(sea, "splash_bg", false, false);
    }
    continueIntoBars(w, "splash_bg", kSplashArtHeight);

    GameObject* splash = w.create("Splash");
    auto* controller = splash->add<menus::LoadStartMenu>();
    for (const LogoDesign& d : kLogos) {
        GameObject* logo = centred(w, d.name, canvas, d.pos, d.size);
        picture(logo, d.art);
        if (d.caption)
            text(w, "name", logo, {0, d.captionY}, {860, 90}, d.caption, 72, eng::Color::hex(d.captionColor),
                 "title");
        auto* whoosh = logo->add<eng::AudioSource>();
        whoosh->clip = "whoosh";
        auto* effect = logo->add<menus::LogoScalingEffect>();
        effect->scalingCurve = d.curve();
        effect->scaleMultiplier = d.multiplier;
        effect->startDelay = d.startDelay;
        effect->endDelay = d.endDelay;
        effect->LogoAppearSound = whoosh;
        controller->logoScaleEffect.push_back(effect);
    }
}

}  // namespace scenes
