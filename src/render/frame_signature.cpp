#include "render/frame_signature.h"

#include <cstring>
#include <string_view>

namespace render {

namespace {

struct Mix {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(std::string_view s) {
        value(s.size());
        bytes(s.data(), s.size());
    }
};

}  // namespace

uint64_t viewSignature(const eng::DrawList& list, const platform::ViewMapping& m) {
    Mix x;
    x.value(m.frame.x);
    x.value(m.frame.y);
    x.value(m.frame.w);
    x.value(m.frame.h);
    x.value(m.output.x);
    x.value(m.output.y);
    x.value(m.output.w);
    x.value(m.output.h);
    x.value(m.centre.x);
    x.value(m.centre.y);
    x.value(m.viewHeight);
    const eng::Color bg = list.background;
    x.value(bg.r);
    x.value(bg.g);
    x.value(bg.b);
    x.value(bg.a);
    return x.h;
}

uint64_t itemSignature(const eng::DrawItem& it) {
    Mix x;
    x.value(static_cast<int>(it.kind));
    x.value(it.centre.x);
    x.value(it.centre.y);
    x.value(it.size.x);
    x.value(it.size.y);
    x.value(it.rotation);
    x.value(it.color.r);
    x.value(it.color.g);
    x.value(it.color.b);
    x.value(it.color.a);
    x.text(it.sprite);
    x.text(it.text);
    x.text(it.font);
    x.value(it.fontSize);
    x.value(static_cast<int>(it.align));
    x.value(static_cast<int>(it.valign));
    x.value(it.wrap);
    x.value(it.fitWidth);
    x.value(it.hasClip);
    if (it.hasClip) {
        x.value(it.clip.x);
        x.value(it.clip.y);
        x.value(it.clip.w);
        x.value(it.clip.h);
    }
    x.value(it.preserveAspect);
    return x.h;
}

uint64_t frameSignature(const eng::DrawList& list, const platform::ViewMapping& m) {
    Mix x;
    x.value(viewSignature(list, m));
    x.value(list.count);
    for (size_t i = 0; i < list.count; ++i) {
        x.value(list.items[i].object);
        x.value(itemSignature(list.items[i]));
    }
    return x.h;
}

bool RepeatFrames::repeats(uint64_t signature) {
    if (!known_ || signature != last_) {
        known_ = true;
        last_ = signature;
        repeats_ = 0;
        return false;
    }
    return ++repeats_ >= 2;
}

}  // namespace render
