#include "platform/web/web_access.h"

#include "engine/focus.h"

extern "C" {
void oi_access_init();
void oi_access_update(unsigned revision, const char* names, int focused, int ring);
void oi_access_say(const char* text);
int oi_access_next(int* a, int* b);
int oi_reduced_motion();
}

namespace platform {

WebAccess::WebAccess() { oi_access_init(); }

void WebAccess::attach(eng::World& world) {
    world.focus().setTracking(true);
    world.setReducedMotion(world.reducedMotion() || oi_reduced_motion() != 0);
}

void WebAccess::pump(eng::World& world) {
    int a = 0, b = 0;
    eng::Focus& focus = world.focus();
    while (const int kind = oi_access_next(&a, &b)) {
        eng::GameObject* o = nullptr;
        if ((kind == 3 || kind == 4) && a >= 0 && static_cast<size_t>(a) < shown_.size()) o = shown_[a].get();
        switch (kind) {
            case 1:
                world.input().press(a);
                break;
            case 2:
                world.input().release(a);
                break;
            case 3:
                // A screen reader's activation: the same tap as a finger's.
                if (o) {
                    focus.focusOn(o, false);
                    focus.activate(o);
                }
                break;
            case 4:
                if (o) focus.focusOn(o, true);
                break;
            default:
                break;
        }
    }
}

void WebAccess::publish(eng::World& world) {
    // The system's setting may change while the game runs: looked at once a second or so.
    if (++frames_ % 60 == 0) world.setReducedMotion(oi_reduced_motion() != 0);
    eng::Focus& focus = world.focus();
    // A frame's words in one go: the live region reads the text it ends with.
    std::string words;
    for (const std::string& w : focus.takeSaid()) words += (words.empty() ? "" : " ") + w;
    if (!words.empty()) oi_access_say(words.c_str());
    if (focus.revision() == revision_ && focus.ringShown() == ring_) return;
    revision_ = focus.revision();
    ring_ = focus.ringShown();
    names_.clear();
    shown_.clear();
    for (const eng::FocusItem& it : focus.items()) {
        if (!names_.empty() || !shown_.empty()) names_ += '\n';
        names_ += it.name;
        shown_.emplace_back(it.object);
    }
    oi_access_update(static_cast<unsigned>(revision_), names_.c_str(), focus.focusedIndex(), ring_ ? 1 : 0);
}

}  // namespace platform
