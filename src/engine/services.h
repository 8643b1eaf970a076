// What the game needs from a device, as small interfaces. Back ends in
// src/platform implement them; the world starts with do-nothing versions (the
// null back end) so unit tests need none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/civil_date.h"
#include "engine/object.h"

namespace eng {

class World;
struct DrawList;

// A list of handlers, each owned by an object; a handler whose owner has been
// destroyed, or is marked for destruction this frame, is skipped, never called.
template <class... Args>
class Event {
public:
    void add(ObjRef owner, std::function<void(Args...)> fn) {
        handlers_.push_back({owner, std::move(fn), owner ? true : false});
    }
    void addUnowned(std::function<void(Args...)> fn) {
        handlers_.push_back({ObjRef{}, std::move(fn), false});
    }
    void operator()(Args... args) const {
        auto copy = handlers_;
        for (auto& h : copy)
            if (!h.owned || (h.owner && !h.owner->markedForDestroy())) h.fn(args...);
    }
    size_t size() const { return handlers_.size(); }

private:
    struct H {
        ObjRef owner;
        std::function<void(Args...)> fn;
        bool owned;
    };
    std::vector<H> handlers_;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts a clip; returns a voice number (>= 0), or -1 when it cannot play.
    virtual int play(const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    // Pauses or resumes every voice at once.
    virtual void pauseAll(bool paused) = 0;
    virtual void update(float /*realDt*/) {}
};

// Reads the frame that was just rendered (valid in onAfterRender).
class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    // Pixels of a rectangle in screen pixels, origin at the lower-left corner as a
    // camera sees it; RGBA 8 bits each, rows from the top. False when unavailable.
    virtual bool readPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) = 0;
    // May run on a file writer's thread: it touches nothing but its arguments, and
    // the capture outlives the writers (the program joins them before its back end goes).
    virtual std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint8_t>& rgba) = 0;
    // Takes a rectangle's pixels now, as readPixels does, and returns the work that
    // encodes them as PNG later (on a file writer's thread); empty when unavailable.
    // A back end may keep the pixels in memory of its own, cheaper to fill.
    virtual std::function<std::vector<uint8_t>()> pngOf(int x, int y, int w, int h) {
        std::vector<uint8_t> rgba;
        if (!readPixels(x, y, w, h, rgba)) return {};
        return [this, w, h, rgba = std::move(rgba)] { return encodePng(w, h, rgba); };
    }

    // Set by whoever will read the next rendered frame, before that frame is drawn,
    // and cleared once it has read it: a back end that saves work on frames nobody
    // reads must draw the frame while this is set.
    bool readRequested = false;
};

struct AdError {
    std::string message;
};
struct AdReward {
    std::string type;
    double amount = 0;
};
struct AdRequest {};

// One rewarded video ad. Its events reach the game on the main thread, from the
// world's frame loop; handlers whose owner is gone are dropped.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;

    Event<RewardedAd&> onLoaded;
    Event<RewardedAd&, const AdError&> onFailedToLoad;
    Event<RewardedAd&> onOpening;
    Event<RewardedAd&, const AdError&> onFailedToShow;
    Event<RewardedAd&, const AdReward&> onUserEarnedReward;
    Event<RewardedAd&> onClosed;
};

class AdSdk {
public:
    virtual ~AdSdk() = default;
    // Only the first call has an effect; loads are accepted before it.
    virtual void initialize(std::function<void()> done) = 0;
    virtual std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId) = 0;
    // Called by the world once per frame on the main thread: delivers due events.
    virtual void update(World& /*world*/) {}
};

// One share for the system's share dialog: filled in call by call, then handed
// over with share(). Nothing reports back; the caller never learns the outcome.
class ShareRequest {
public:
    virtual ~ShareRequest() = default;
    // A file by path; an empty mimeType leaves the type to the system.
    virtual void addFile(const std::string& path, const std::string& mimeType) = 0;
    virtual void setSubject(const std::string& subject) = 0;
    virtual void setText(const std::string& text) = 0;
    // Hands the request to the dialog and returns at once; the request is spent.
    virtual void share() = 0;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // A new, empty request, used on the main thread and not kept past the frame.
    virtual std::unique_ptr<ShareRequest> createRequest() = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Network {
public:
    virtual ~Network() = default;
    virtual Reachability reachability() const = 0;
};

class AppInfo {
public:
    virtual ~AppInfo() = default;
    virtual std::string identifier() const = 0;
    virtual std::string version() const = 0;
    virtual std::string dataPath() const = 0;  // no trailing slash
    virtual void quit() = 0;
};

// The player's calendar: today's date as the device's local clock names it. The
// day's puzzle, its streak and its calendar read it whenever they need it, so a
// game left open past midnight sees the new day.
class Calendar {
public:
    virtual ~Calendar() = default;
    virtual CivilDate today() const = 0;
};

// Draws the world's current frame. The null renderer draws nothing.
// Draws frames: it is handed each frame's draw list, laid out by the world for the
// screen size the back end reported, and changes nothing of the world.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const DrawList& list) = 0;
};

// The set a world talks to. Pointers are never null: the world fills gaps with
// the null versions.
struct Services {
    AudioDevice* audio = nullptr;
    Renderer* renderer = nullptr;
    FrameCapture* capture = nullptr;
    AdSdk* ads = nullptr;
    ShareSheet* share = nullptr;
    UrlOpener* url = nullptr;
    Network* network = nullptr;
    AppInfo* app = nullptr;
    Calendar* calendar = nullptr;
};

}  // namespace eng
