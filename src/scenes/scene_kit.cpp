#include "scenes/scene_kit.h"

#include "level/menu_animation.h"

namespace scenes::kit {

using eng::GameObject;
using eng::Vec2;
using eng::World;

GameObject* uiObject(World& w, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos,
                     Vec2 size) {
    GameObject* o = w.create(name, parent);
    auto* rt = o->add<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->setAnchoredPosition(pos);
    return o;
}

GameObject* centred(World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    return uiObject(w, name, parent, {0.5f, 0.5f}, pos, size);
}

eng::Image* picture(GameObject* o, const std::string& art, bool takesClicks, bool keepAspect) {
    auto* img = o->add<eng::Image>();
    img->sprite = art;
    img->raycastTarget = takesClicks;
    img->preserveAspect = keepAspect;
    return img;
}

eng::Text* text(World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                const std::string& s, float fontSize, eng::Color color, const std::string& font) {
    GameObject* o = centred(w, name, parent, pos, size);
    auto* t = o->add<eng::Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->color = color;
    t->font = font;
    return t;
}

GameObject* roundButton(World& w, const std::string& name, GameObject* parent, Vec2 pos, float size,
                        const std::string& icon, float iconShare, float iconLift) {
    GameObject* o = centred(w, name, parent, pos, {size, size});
    picture(o, "btn_round", true);
    o->add<eng::Button>();
    picture(centred(w, "icon", o, {0, size * iconLift}, {size * iconShare, size * iconShare}), icon);
    return o;
}

void addWindowPop(GameObject* win) {
    win->localScale = {0, 0, 0};
    auto* pop = win->add<level::menu_animation>();
    pop->actualscale = kPopScale;
    pop->minscale = kPopMin;
    pop->firstfactor = kPopGrow;
    pop->secondfactor = kPopShrink;
}

}  // namespace scenes::kit
