#include "render/damage.h"

#include <algorithm>
#include <tuple>

namespace render {

namespace {

bool sameBox(const Box& a, const Box& b) {
    return (a.empty() && b.empty()) || (a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1);
}

Box unite(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Overlapping or sharing an edge: redrawn as one box at no cost.
bool touches(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

int64_t Damage::area(const std::vector<Box>& boxes) {
    int64_t n = 0;
    for (const Box& b : boxes) n += b.area();
    return n;
}

void Damage::begin(const Box& whole, uint64_t scene) {
    now_.clear();
    boxes_.clear();
    whole_ = whole;
    scene_ = scene;
}

void Damage::add(const void* object, int kind, uint64_t look, const Box& reach) {
    Record r;
    r.object = object;
    r.kind = kind;
    r.look = look;
    r.reach = intersect(reach, whole_);
    now_.push_back(r);
}

void Damage::sortKeys(std::vector<Record>& records, std::vector<uint32_t>& order) {
    order.resize(records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    auto key = [&](uint32_t i) { return std::make_tuple(records[i].object, records[i].kind, i); };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    for (size_t k = 0; k < order.size(); ++k) {
        const Record& r = records[order[k]];
        const Record* p = k > 0 ? &records[order[k - 1]] : nullptr;
        records[order[k]].nth = p && p->object == r.object && p->kind == r.kind ? p->nth + 1 : 0;
    }
}

void Damage::damage(const Box& b) {
    Box box = intersect(b, whole_);
    if (box.empty()) return;
    // Whatever it touches becomes part of it, until it touches nothing.
    for (size_t i = 0; i < boxes_.size();) {
        if (touches(boxes_[i], box)) {
            box = unite(box, boxes_[i]);
            boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    boxes_.push_back(box);
    if (boxes_.size() <= kMaxBoxes) return;
    // Too many: the two whose union adds the fewest pixels become one.
    size_t bi = 0, bj = 1;
    int64_t least = -1;
    for (size_t i = 0; i < boxes_.size(); ++i)
        for (size_t j = i + 1; j < boxes_.size(); ++j) {
            const int64_t grow = unite(boxes_[i], boxes_[j]).area() - boxes_[i].area() - boxes_[j].area();
            if (least < 0 || grow < least) {
                least = grow;
                bi = i;
                bj = j;
            }
        }
    const Box merged = unite(boxes_[bi], boxes_[bj]);
    boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(bj));
    boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(bi));
    damage(merged);  // it may now touch another
}

const std::vector<Box>& Damage::finish() {
    sortKeys(now_, nowOrder_);
    boxes_.clear();
    if (!known_ || scene_ != lastScene_ || !sameBox(whole_, lastWhole_)) {
        if (!whole_.empty()) boxes_.push_back(whole_);
    } else {
        // Pair this frame's items with the last frame's, both in key order.
        before_.assign(now_.size(), -1);
        size_t a = 0, b = 0;
        auto less = [](const Record& x, const Record& y) {
            return std::tie(x.object, x.kind, x.nth) < std::tie(y.object, y.kind, y.nth);
        };
        while (a < nowOrder_.size() || b < lastOrder_.size()) {
            const Record* n = a < nowOrder_.size() ? &now_[nowOrder_[a]] : nullptr;
            const Record* l = b < lastOrder_.size() ? &last_[lastOrder_[b]] : nullptr;
            if (n && (!l || less(*n, *l))) {
                damage(n->reach);  // new
                ++a;
            } else if (l && (!n || less(*l, *n))) {
                damage(l->reach);  // gone
                ++b;
            } else {
                before_[nowOrder_[a]] = static_cast<int32_t>(lastOrder_[b]);
                if (n->look != l->look || !sameBox(n->reach, l->reach)) {
                    damage(n->reach);
                    damage(l->reach);
                }
                ++a;
                ++b;
            }
        }
        // An item now drawn after one it used to be drawn before: where they
        // overlap lies within the box of the later of the two in this frame.
        int32_t latest = -1;
        for (size_t i = 0; i < now_.size(); ++i) {
            const int32_t was = before_[i];
            if (was < 0) continue;
            if (was < latest) {
                damage(now_[i].reach);
                damage(last_[static_cast<size_t>(was)].reach);
            } else {
                latest = was;
            }
        }
    }
    known_ = true;
    lastScene_ = scene_;
    lastWhole_ = whole_;
    std::swap(last_, now_);
    std::swap(lastOrder_, nowOrder_);
    return boxes_;
}

}  // namespace render
