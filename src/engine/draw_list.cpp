#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

namespace {

struct Sorted {
    int order;
    uint64_t serial;
    DrawItem item;
};

// A pressed or non-interactable button shows its image darker.
Color buttonTint(const GameObject* o, Color c) {
    const Button* b = o->get<Button>();
    if (!b) return c;
    if (b->pressed() || !b->interactable) {
        c.r *= 0.75f;
        c.g *= 0.75f;
        c.b *= 0.75f;
    }
    if (!b->interactable) c.a *= 0.6f;
    return c;
}

}  // namespace

DrawList buildDrawList(World& world) {
    DrawList dl;
    if (const Camera* cam = world.mainCamera()) {
        dl.background = cam->background;
        const Vec3 p = cam->gameObject().position();
        dl.cameraCentre = {p.x, p.y};
        dl.viewHeight = 2 * cam->orthographicSize;
    }

    // The world: sprites and texts by sorting order, then creation.
    std::vector<Sorted> worldItems;
    for (const GameObject* o : world.allObjects()) {
        if (o->markedForDestroy() || !o->activeInHierarchy()) continue;
        const Vec3 s = o->lossyScale();
        const Vec3 p = o->position();
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) {
                DrawItem it;
                it.kind = DrawItem::Sprite;
                it.object = o;
                it.centre = {p.x, p.y};
                it.size = {sr->size.x * s.x, sr->size.y * s.y};  // a negative size mirrors
                if (it.size.x == 0 || it.size.y == 0) continue;
                it.rotation = o->rotation();
                it.color = sr->color;
                it.sprite = sr->sprite;
                worldItems.push_back({sr->sortingOrder, o->serial(), std::move(it)});
            } else if (const auto* wt = dynamic_cast<const WorldText*>(c.get())) {
                DrawItem it;
                it.kind = DrawItem::Label;
                it.object = o;
                it.centre = {p.x, p.y};
                it.fontSize = wt->fontSize * std::fabs(s.y);
                if (it.fontSize == 0 || s.x == 0) continue;
                it.size = {0, it.fontSize};  // no box: one line per "\n"
                it.rotation = o->rotation();
                it.color = wt->color;
                it.text = wt->text;
                it.align = wt->align;
                it.valign = VAlign::Middle;
                it.wrap = false;
                it.font = wt->font;
                it.fitWidth = std::max(0.0f, wt->maxWidth * std::fabs(s.x));
                worldItems.push_back({wt->sortingOrder, o->serial(), std::move(it)});
            }
        }
    }
    std::stable_sort(worldItems.begin(), worldItems.end(), [](const Sorted& a, const Sorted& b) {
        return a.order != b.order ? a.order < b.order : a.serial < b.serial;
    });
    for (auto& s : worldItems) dl.items.push_back(std::move(s.item));

    // The interface: every canvas in tree order.
    for (const auto& e : world.internal().interfaceOrder()) {
        const GameObject* o = e.obj;
        const auto* rt = o->get<RectTransform>();
        if (!rt) continue;
        const Vec3 s = o->lossyScale();
        const Vec2 rs = rt->size();
        const Vec2 size{std::fabs(rs.x * s.x), std::fabs(rs.y * s.y)};
        if (size.x == 0 || size.y == 0) continue;
        Vec2 corners[4];
        rectCorners(o, rt, corners);
        const Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        DrawItem base;
        base.object = o;
        base.centre = centre;
        base.size = size;
        base.rotation = o->rotation();
        base.hasClip = e.hasClip;
        base.clip = e.clip;
        base.interfaceItem = true;
        if (const auto* img = o->get<Image>(); img && img->enabled()) {
            DrawItem it = base;
            it.kind = img->sprite.empty() ? DrawItem::Fill : DrawItem::Sprite;
            it.sprite = img->sprite;
            if (it.kind == DrawItem::Sprite) it.size = {rs.x * s.x, rs.y * s.y};  // a negative size mirrors
            it.color = buttonTint(o, img->color);
            dl.items.push_back(std::move(it));
        }
        if (const auto* t = o->get<Text>(); t && t->enabled()) {
            DrawItem it = base;
            it.kind = DrawItem::Label;
            it.text = t->text;
            it.fontSize = t->fontSize * std::fabs(s.y);
            it.color = t->color;
            it.align = t->align;
            it.valign = t->valign;
            it.wrap = t->wrap;
            it.font = t->font;
            dl.items.push_back(std::move(it));
        }
    }
    return dl;
}

}  // namespace eng
