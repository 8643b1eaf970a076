// Test fixtures for the engine suite: a behaviour that writes down every callback
// it receives into a shared journal, and small builders for interface objects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/world.h"

namespace test {

struct Journal {
    std::vector<std::string> events;
    void add(std::string e) { events.push_back(std::move(e)); }
    // Only the events whose text contains part, in order.
    std::vector<std::string> only(const std::string& part) const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.find(part) != std::string::npos) out.push_back(e);
        return out;
    }
    int count(const std::string& e) const {
        int n = 0;
        for (auto& x : events) n += x == e;
        return n;
    }
    size_t indexOf(const std::string& e) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == e) return i;
        return events.size();
    }
    void clear() { events.clear(); }
};

class Probe : public eng::Behaviour {
public:
    Journal* journal = nullptr;
    std::string id;
    bool logSteps = true;
    std::function<void(Probe&)> onFixed, onFrameFn, onStartFn, onCreateFn, onDisableFn;
    int frames = 0, fixedSteps = 0, taps = 0, afterRenders = 0;
    std::vector<bool> pauses;

    void onCreate() override {
        note("create");
        if (onCreateFn) onCreateFn(*this);
    }
    void onEnable() override { note("enable"); }
    void onDisable() override {
        note("disable");
        if (onDisableFn) onDisableFn(*this);
    }
    void onStart() override {
        note("start");
        if (onStartFn) onStartFn(*this);
    }
    void onFrame() override {
        ++frames;
        if (logSteps) note("frame");
        if (onFrameFn) onFrameFn(*this);
    }
    void onFixedStep() override {
        ++fixedSteps;
        if (logSteps) note("fixed");
        if (onFixed) onFixed(*this);
    }
    void onTap() override {
        ++taps;
        note("tap");
    }
    void onAfterRender() override {
        ++afterRenders;
        note("afterRender");
    }
    void onAppPause(bool p) override { pauses.push_back(p); }
    void onDestroy() override { note("destroy"); }

    void note(const std::string& what) {
        if (journal) journal->add(id + "." + what);
    }
};

// An object with a Probe, made inside whatever build is running.
inline Probe* addProbe(eng::World& w, Journal& j, const std::string& name,
                       eng::GameObject* parent = nullptr) {
    eng::GameObject* o = w.create(name, parent);
    Probe* p = o->add<Probe>();
    p->journal = &j;
    p->id = name;
    return p;
}

inline eng::GameObject* makeCanvas(eng::World& w, const std::string& name = "Canvas") {
    eng::GameObject* c = w.create(name);
    c->add<eng::RectTransform>();
    c->add<eng::Canvas>();
    return c;
}

// A rect centred on its anchor (the parent's centre unless anchors are given).
inline eng::GameObject* makeRect(eng::World& w, const std::string& name, eng::GameObject* parent,
                                 eng::Vec2 anchored, eng::Vec2 size, eng::Vec2 anchor = {0.5f, 0.5f}) {
    eng::GameObject* o = w.create(name, parent);
    auto* rt = o->add<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->setAnchoredPosition(anchored);
    return o;
}

// A button with an image and a click counter.
inline eng::Button* makeButton(eng::World& w, const std::string& name, eng::GameObject* parent,
                               eng::Vec2 anchored, eng::Vec2 size, int* clicks) {
    eng::GameObject* o = makeRect(w, name, parent, anchored, size);
    o->add<eng::Image>();
    auto* b = o->add<eng::Button>();
    b->addListener([clicks] { ++*clicks; });
    return b;
}

}  // namespace test
