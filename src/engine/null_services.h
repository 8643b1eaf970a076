// Do-nothing device services: what a world talks to when no back end is given
// (unit tests, the null back end). Calls that matter to tests are recorded.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"

namespace eng {

// Plays nothing, but keeps account: every play() is recorded, and a voice that does
// not loop counts as playing until it is stopped or 1 s of update() time has passed.
class NullAudio : public AudioDevice {
public:
    struct Play {
        std::string clip;
        bool loop = false;
        float volume = 1;
    };
    std::vector<std::string> plays;  // clip names, in the order play() was called
    std::vector<Play> playCalls;     // the same calls with their arguments
    bool paused = false;             // last pauseAll()

    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void pauseAll(bool p) override { paused = p; }
    void update(float realDt) override;
    // How many times the clip was played.
    int count(const std::string& clip) const;

private:
    struct Voice {
        bool loop;
        float left;  // seconds of update() time until a one-shot ends
    };
    std::map<int, Voice> voices_;
    int next_ = 0;
};

class NullRenderer : public Renderer {
public:
    int frames = 0;  // render() calls
    void render(const DrawList&) override { ++frames; }
};

class NullCapture : public FrameCapture {
public:
    bool readPixels(int, int, int, int, std::vector<uint8_t>&) override { return false; }
    std::vector<uint8_t> encodePng(int, int, const std::vector<uint8_t>&) override { return {}; }
};

// An ad that never loads: load() is counted, isLoaded() stays false, show() is
// counted and does nothing.
class NullRewardedAd : public RewardedAd {
public:
    explicit NullRewardedAd(std::string unit) : unitId(std::move(unit)) {}
    std::string unitId;
    int loads = 0, shows = 0;
    void load(const AdRequest&) override { ++loads; }
    bool isLoaded() const override { return false; }
    void show() override { ++shows; }
};

// Initialisation completes on the next frame (events arrive from the frame loop);
// only the first initialize() has an effect.
class NullAds : public AdSdk {
public:
    int initializeCalls = 0;
    bool initialized = false;
    std::vector<std::shared_ptr<NullRewardedAd>> ads;  // every ad created, in order
    void initialize(std::function<void()> done) override;
    std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId) override;
    void update(World& world) override;

private:
    std::function<void()> pendingDone_;
};

// Records every share request and every call made on one, in order.
class NullShare : public ShareSheet {
public:
    struct File {
        std::string path, mimeType;
    };
    struct Request {
        std::vector<File> files;
        std::string subject, text;
        bool shared = false;
    };
    // Every call on the sheet and its requests: "create", "addFile", "setSubject",
    // "setText", "share", each followed by the request's number ("create 0").
    std::vector<std::string> calls;
    std::vector<Request> requests;  // in the order they were created
    std::unique_ptr<ShareRequest> createRequest() override;
};

class NullUrl : public UrlOpener {
public:
    std::vector<std::string> opened;
    void open(const std::string& url) override { opened.push_back(url); }
};

class NullNetwork : public Network {
public:
    Reachability value = Reachability::ViaLocalAreaNetwork;
    Reachability reachability() const override { return value; }
};

class NullAppInfo : public AppInfo {
public:
    std::string id = "com.example.operatorisle";
    std::string ver = "1.0.0";
    std::string data = "/tmp";
    int quitCalls = 0;
    std::string identifier() const override { return id; }
    std::string version() const override { return ver; }
    std::string dataPath() const override { return data; }
    void quit() override { ++quitCalls; }
};

// A calendar that stays on one day, 2027-01-04 (a Monday) unless told another.
class NullCalendar : public Calendar {
public:
    CivilDate value{2027, 1, 4};
    CivilDate today() const override { return value; }
};

// One of each, for whoever needs a full set (the world keeps one as its default).
struct NullServices {
    NullAudio audio;
    NullRenderer renderer;
    NullCapture capture;
    NullAds ads;
    NullShare share;
    NullUrl url;
    NullNetwork network;
    NullAppInfo app;
    NullCalendar calendar;
    Services services() {
        return {&audio, &renderer, &capture, &ads, &share, &url, &network, &app, &calendar};
    }
};

}  // namespace eng
