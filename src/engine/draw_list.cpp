#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

namespace {

// The next item of a list being built: a spare one of an earlier frame (its strings
// keep their memory) or a new one.
DrawItem& nextItem(DrawList& dl) {
    // Growing the vector may move the items, so a reference from an earlier call on the same list
    // must not be used after this one.
    if (dl.count == dl.items.size()) dl.items.emplace_back();
    DrawItem& it = dl.items[dl.count++];
    // A spare item still holds an earlier frame's values, so every field of DrawItem needs its
    // reset here, including any added later.
    it.kind = DrawItem::Sprite;
    it.object = nullptr;
    it.centre = {};
    it.size = {};
    it.rotation = 0;
    it.color = {};
    it.sprite.clear();
    it.text.clear();
    it.fontSize = 0;
    it.align = HAlign::Center;
    it.valign = VAlign::Middle;
    it.wrap = false;
    it.font.clear();
    it.fitWidth = 0;
    it.hasClip = false;
    it.clip = {};
    it.interfaceItem = false;
    it.preserveAspect = false;
    return it;
}

// A pressed or non-interactable button shows its image darker.
Color buttonTint(const GameObject* o, Color c) {
    const Button* b = o->get<Button>();
    if (!b) return c;
    // Pressed and non-interactable together darken only once. A white image on a non-interactable
    // button comes out as 0.75 grey with alpha 0.6; on a button that is merely pressed it keeps
    // alpha 1.
    if (b->pressed() || !b->interactable) {
        c.r *= 0.75f;
        c.g *= 0.75f;
        c.b *= 0.75f;
    }
    if (!b->interactable) c.a *= 0.6f;
    return c;
}

}  // namespace

struct DrawListBuilder::Scratch {
    struct Key {
        int order;
        uint64_t serial;
        // Position in world.items. Sorting these small keys avoids moving whole items with their
        // strings.
        size_t index;
    };
    DrawList world;  // the world's items in creation order
    std::vector<Key> keys;
    std::vector<World::Internal::UiEntry> ui;
};

DrawListBuilder::DrawListBuilder() : scratch_(std::make_unique<Scratch>()) {}
// Defined here because the unique_ptr can only delete Scratch where the type is complete.
DrawListBuilder::~DrawListBuilder() = default;

const DrawList& DrawListBuilder::build(World& world, bool laidOut) {
    if (!laidOut) world.updateLayout();
    DrawList& dl = list_;
    dl.count = 0;
    dl.background = {};
    dl.cameraCentre = {};
    dl.viewHeight = 10;
    if (const Camera* cam = world.mainCamera()) {
        dl.background = cam->background;
        const Vec3 p = cam->gameObject().position();
        dl.cameraCentre = {p.x, p.y};
        dl.viewHeight = 2 * cam->orthographicSize;
    }

    // The world: sprites and texts by sorting order, then creation.
    DrawList& wl = scratch_->world;
    auto& keys = scratch_->keys;
    wl.count = 0;
    keys.clear();
    for (const GameObject* o : world.internal().order) {
        if (o->markedForDestroy() || !o->activeInHierarchy()) continue;
        const Vec3 s = o->lossyScale();
        const Vec3 p = o->position();
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) {
                const Vec2 size{sr->size.x * s.x, sr->size.y * s.y};  // a negative size mirrors
                if (size.x == 0 || size.y == 0) continue;
                keys.push_back({sr->sortingOrder, o->serial(), wl.count});
                DrawItem& it = nextItem(wl);
                it.kind = DrawItem::Sprite;
                it.object = o;
                it.centre = {p.x, p.y};
                it.size = size;
                it.rotation = o->rotation();
                it.color = sr->color;
                it.sprite = sr->sprite;
            } else if (const auto* wt = dynamic_cast<const WorldText*>(c.get())) {
                const float fontSize = wt->fontSize * std::fabs(s.y);
                if (fontSize == 0 || s.x == 0) continue;
                keys.push_back({wt->sortingOrder, o->serial(), wl.count});
                DrawItem& it = nextItem(wl);
                it.kind = DrawItem::Label;
                it.object = o;
                it.centre = {p.x, p.y};
                it.fontSize = fontSize;
                it.size = {0, it.fontSize};  // no box: one line per "\n"
                it.rotation = o->rotation();
                it.color = wt->color;
                it.text = wt->text;
                it.align = wt->align;
                it.valign = VAlign::Middle;
                it.wrap = false;
                it.font = wt->font;
                it.fitWidth = std::max(0.0f, wt->maxWidth * std::fabs(s.x));
            }
        }
    }
    // Serials are unique, so the order is total and a plain sort is stable enough.
    std::sort(keys.begin(), keys.end(), [](const Scratch::Key& a, const Scratch::Key& b) {
        return a.order != b.order ? a.order < b.order : a.serial < b.serial;
    });
    for (const auto& k : keys) nextItem(dl) = wl.items[k.index];

    // The interface: every canvas in tree order.
    auto& ui = scratch_->ui;
    world.internal().interfaceOrder(ui, true);
    for (const auto& e : ui) {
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
        auto base = [&](DrawItem& it) {
            it.object = o;
            it.centre = centre;
            it.size = size;
            it.rotation = o->rotation();
            it.hasClip = e.hasClip;
            it.clip = e.clip;
            it.interfaceItem = true;
        };
        if (const auto* img = o->get<Image>(); img && img->enabled()) {
            DrawItem& it = nextItem(dl);
            base(it);
            it.kind = img->sprite.empty() ? DrawItem::Fill : DrawItem::Sprite;
            it.sprite = img->sprite;
            if (it.kind == DrawItem::Sprite) it.size = {rs.x * s.x, rs.y * s.y};  // a negative size mirrors
            it.color = buttonTint(o, img->color);
            it.preserveAspect = img->preserveAspect;
        }
        if (const auto* t = o->get<Text>(); t && t->enabled()) {
            DrawItem& it = nextItem(dl);
            base(it);
            it.kind = DrawItem::Label;
            it.text = t->text;
            it.fontSize = t->fontSize * std::fabs(s.y);
            it.color = t->color;
            it.align = t->align;
            it.valign = t->valign;
            it.wrap = t->wrap;
            it.font = t->font;
            it.fitWidth = t->wrap ? 0 : std::max(0.0f, t->maxWidth * std::fabs(s.x));
        }
    }
    world.focus().appendRing(dl);  // over everything, only while a key is in use
    return dl;
}

DrawList buildDrawList(World& world) {
    DrawListBuilder b;
    DrawList dl = b.build(world);
    // After this items.size() equals count, so a caller may walk items without checking count.
    dl.items.resize(dl.count);
    return dl;
}

}  // namespace eng
