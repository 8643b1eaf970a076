#include "platform/desktop/desktop_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace platform {

class DesktopAdSdk::Ad : public eng::RewardedAd, public std::enable_shared_from_this<DesktopAdSdk::Ad> {
public:
    Ad(DesktopAdSdk* sdk, std::string unitId) : sdk_(sdk), unitId_(std::move(unitId)) {}
    void load(const eng::AdRequest& /*request*/) override {
        if (sdk_) sdk_->requestLoad(shared_from_this());
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        if (sdk_) sdk_->requestShow(shared_from_this());
    }

    DesktopAdSdk* sdk_;
    std::string unitId_;
    bool loaded_ = false;
    uint64_t loadSerial_ = 0;
};

namespace {
// The progress bar of the picture (art 1080 x 1920 drawn 1280 tall, centred 80
// above the screen's centre): its track's ends and middle, in reference units.
constexpr float kArtScale = 1280.0f / 1920.0f;
constexpr float kBarLeft = (142 - 540) * kArtScale, kBarRight = (938 - 540) * kArtScale;
constexpr float kBarY = 80 + (960 - 1462) * kArtScale;
constexpr float kBarHeight = 44 * kArtScale;
constexpr float kKnob = 88 * kArtScale;  // ad_knob.svg is 88 across
// Slightly early so that a delay of a whole number of 1/60 s frames is not lost to
// rounding in the clock's sum.
constexpr double kSlack = 1e-6;
}  // namespace

DesktopAdSdk::DesktopAdSdk(Mode mode) : mode_(mode) {}

DesktopAdSdk::~DesktopAdSdk() {
    *alive_ = false;
    for (auto& w : ads_)
        if (auto a = w.lock()) a->sdk_ = nullptr;
}

void DesktopAdSdk::initialize(std::function<void()> done) {
    if (initialized_) return;
    initialized_ = true;
    if (done) events_.push_back(std::move(done));
}

std::shared_ptr<eng::RewardedAd> DesktopAdSdk::createRewardedAd(const std::string& unitId) {
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    auto ad = std::make_shared<Ad>(this, unitId);
    ads_.push_back(ad);
    return ad;
}

void DesktopAdSdk::requestLoad(const std::shared_ptr<Ad>& ad) {
    ad->loaded_ = false;
    ++ad->loadSerial_;
    if (mode_ == Mode::Never) return;  // the request is taken and never answered
    loads_.push_back({ad, ad->loadSerial_, now_});
}

void DesktopAdSdk::requestShow(const std::shared_ptr<Ad>& ad) {
    std::string problem;
    if (video_.ad)
        problem = "Another ad is showing";
    else if (!ad->loaded_)
        problem = "The ad is not loaded";
    if (!problem.empty()) {
        events_.push_back([ad, problem] { ad->onFailedToShow(*ad, eng::AdError{problem}); });
        return;
    }
    ad->loaded_ = false;  // a rewarded ad plays once
    video_ = Video{};
    video_.ad = ad;
    video_.serial = ++videoSerial_;
}

bool DesktopAdSdk::watchCurrent() {
    if (!video_.ad) return false;
    video_.forceReward = true;
    video_.closeRequested = true;
    return true;
}

bool DesktopAdSdk::skipCurrent() {
    if (!video_.ad) return false;
    video_.closeRequested = true;
    return true;
}

void DesktopAdSdk::buildOverlay(eng::World& world) {
    using eng::Color;
    using eng::Vec2;
    world.build([&] {
        eng::GameObject* root = world.create(kOverlayName);
        root->add<eng::RectTransform>();
        root->add<eng::Canvas>()->sortingOrder = kOverlaySortingOrder;
        world.keepAcrossLoads(root);

        // Full-screen shade: takes every tap, so nothing under the video reacts.
        eng::GameObject* shade = world.create("Shade", root);
        auto* sr = shade->add<eng::RectTransform>();
        sr->anchorMin = {0, 0};
        sr->anchorMax = {1, 1};
        sr->sizeDelta = {0, 0};
        shade->add<eng::Image>()->color = Color::hex(0x081521, 0.94f);

        eng::GameObject* screen = world.create("Screen", root);
        auto* scr = screen->add<eng::RectTransform>();
        scr->sizeDelta = {960, 1280};
        scr->setAnchoredPosition({0, 80});
        auto* si = screen->add<eng::Image>();
        si->sprite = "ad_screen";
        si->preserveAspect = true;
        si->raycastTarget = false;

        // The progress bar under the picture: its filled part and knob follow the
        // video's time (showProgress), over the picture's empty track.
        eng::GameObject* fill = world.create("Progress", root);
        fill->add<eng::RectTransform>();
        auto* fi = fill->add<eng::Image>();
        fi->color = Color::hex(0xD7263D);
        fi->raycastTarget = false;
        eng::GameObject* knob = world.create("Knob", root);
        knob->add<eng::RectTransform>()->sizeDelta = {kKnob, kKnob};
        auto* ki = knob->add<eng::Image>();
        ki->sprite = "ad_knob";
        ki->raycastTarget = false;
        video_.fill = fill;
        video_.knob = knob;
        showProgress(0);

        eng::GameObject* count = world.create("Countdown", root);
        auto* cr = count->add<eng::RectTransform>();
        cr->sizeDelta = {960, 140};
        cr->setAnchoredPosition({0, -690});
        auto* ct = count->add<eng::Text>();
        ct->text = "Reward in " + std::to_string(static_cast<int>(kVideoSeconds));
        ct->fontSize = 80;
        ct->color = Color::hex(0xFFF4D6);
        ct->font = "title";

        // A light disc behind the close cross, so that it reads on the dark shade.
        eng::GameObject* back = world.create("CloseBack", root);
        auto* bkr = back->add<eng::RectTransform>();
        bkr->anchorMin = bkr->anchorMax = {1, 1};
        bkr->sizeDelta = {150, 150};
        bkr->setAnchoredPosition({-100, -100});
        auto* bki = back->add<eng::Image>();
        bki->sprite = "btn_round";
        bki->raycastTarget = false;

        eng::GameObject* close = world.create("Close", root);
        auto* clr = close->add<eng::RectTransform>();
        clr->anchorMin = clr->anchorMax = {1, 1};
        clr->sizeDelta = {100, 100};
        clr->setAnchoredPosition({-100, -100});
        close->add<eng::Image>()->sprite = "icon_close";
        auto* button = close->add<eng::Button>();
        std::weak_ptr<bool> alive = alive_;
        const uint64_t serial = video_.serial;
        button->addListener([this, alive, serial] {
            if (alive.lock() && *alive.lock() && video_.ad && video_.serial == serial)
                video_.closeRequested = true;
        });

        video_.root = root;
        video_.countdown = ct;
    });
}

void DesktopAdSdk::showProgress(double done) {
    const float x = kBarLeft + static_cast<float>(done) * (kBarRight - kBarLeft);
    if (eng::GameObject* k = video_.knob.get())
        if (auto* r = k->get<eng::RectTransform>()) r->setAnchoredPosition({x, kBarY});
    if (eng::GameObject* f = video_.fill.get())
        if (auto* r = f->get<eng::RectTransform>()) {
            r->sizeDelta = {x - kBarLeft, kBarHeight};
            r->setAnchoredPosition({(kBarLeft + x) / 2, kBarY});
        }
}

void DesktopAdSdk::endVideo(eng::World& world) {
    if (eng::GameObject* root = video_.root.get()) world.destroy(root);
    auto ad = video_.ad;
    video_ = Video{};
    events_.push_back([ad] { ad->onClosed(*ad); });
}

void DesktopAdSdk::update(eng::World& world) {
    now_ = world.time().unscaledTime;

    for (size_t i = 0; i < loads_.size();) {
        PendingLoad& p = loads_[i];
        auto ad = p.ad.lock();
        if (!ad || ad->loadSerial_ != p.serial) {
            loads_.erase(loads_.begin() + static_cast<long>(i));
            continue;
        }
        if (p.startedAt < 0) p.startedAt = now_;
        if (now_ - p.startedAt + kSlack < kLoadSeconds) {
            ++i;
            continue;
        }
        const eng::Network* network = world.services().network;
        const bool offline = network && network->reachability() == eng::Reachability::NotReachable;
        if (offline || mode_ == Mode::Fail || ad->unitId_.empty()) {
            const std::string msg = offline               ? kOfflineMessage
                                    : mode_ == Mode::Fail ? kFailMessage
                                                          : "No ad unit identifier";
            events_.push_back([ad, msg] { ad->onFailedToLoad(*ad, eng::AdError{msg}); });
        } else {
            ad->loaded_ = true;
            events_.push_back([ad] { ad->onLoaded(*ad); });
        }
        loads_.erase(loads_.begin() + static_cast<long>(i));
    }

    if (video_.ad) {
        if (!video_.opened) {
            buildOverlay(world);
            video_.opened = true;
            video_.startedAt = now_;
            auto ad = video_.ad;
            events_.push_back([ad] { ad->onOpening(*ad); });
        } else if (!video_.root) {
            video_.closeRequested = true;  // the overlay went with its world
        }
        if (world.input().getKeyDown(eng::kBackKey)) {
            // The video has the screen from the moment it was asked for, even in the
            // frame it opens: the back key closes it, as its close control does, and
            // the game underneath never sees the key.
            world.input().consume(eng::kBackKey);
            video_.closeRequested = true;
        }
        const double left = kVideoSeconds - (now_ - video_.startedAt);
        if (!video_.rewarded && (left <= kSlack || video_.forceReward)) {
            video_.rewarded = true;
            auto ad = video_.ad;
            events_.push_back([ad] {
                ad->onUserEarnedReward(*ad, eng::AdReward{kRewardType, kRewardAmount});
            });
        }
        showProgress(std::clamp((now_ - video_.startedAt) / kVideoSeconds, 0.0, 1.0));
        if (eng::Text* t = video_.countdown.get()) {
            t->text = video_.rewarded
                          ? std::string("Reward earned")
                          : "Reward in " + std::to_string(static_cast<int>(std::ceil(left - kSlack)));
        }
        if (video_.closeRequested) endVideo(world);
    }

    // Handlers may queue more (a new load, a show): those wait for the next update.
    delivering_.swap(events_);
    for (auto& e : delivering_) e();
    delivering_.clear();
}

}  // namespace platform
