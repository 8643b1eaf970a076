#include "scenes/accessible_names.h"

#include <charconv>
#include <string_view>

#include "board/spoken.h"
#include "engine/focus.h"
#include "level/controller.h"
#include "level/game_script.h"
#include "menus/level_button.h"
#include "progress/audio_choice.h"
#include "progress/player_prefs.h"
#include "scenes/daily_scene.h"
#include "scenes/scene_kit.h"

namespace scenes {

namespace {

struct Named {
    std::string_view object;
    const char* words;
};

// Buttons that show a picture and no words: named by what they do.
constexpr Named kIconButtons[] = {
    {"play", "Play"},
    {"Pausebutton", "Pause"},
    {"challenge", "Challenge friends"},
    {"resume", "Resume"},
    {"restart", "Restart"},
    {"menu", "Menu"},
    {"home", "Menu"},
    {"next", "Next level"},
    {"rate", "Rate the game"},
    {"facebook", "Social page"},
    {"social", "Social page"},
    {"privacy", "Privacy policy"},
    {"replay", "Replay the lesson"},
    {"close", "Close"},
    {"calendar", "Calendar of daily puzzles"},
    {"share", "Share the result"},
};

// The first focus of a layer: the step a player most likely takes next.
constexpr std::string_view kFirstChoices[] = {"play",  "resume",      "next",
                                              "share", "videobutton", "challengefriends"};

bool hasText(const eng::GameObject& o) {
    if (const auto* t = o.get<eng::Text>(); t && !t->text.empty()) return true;
    for (const eng::GameObject* c : o.children())
        if (c->activeInHierarchy() && hasText(*c)) return true;
    return false;
}

const std::string* childText(const eng::GameObject& o, std::string_view path) {
    const eng::GameObject* c = o.child(path);
    const auto* t = c ? c->get<eng::Text>() : nullptr;
    return t ? &t->text : nullptr;
}

int levelOf(const eng::GameObject& o) {
    int n = 0;
    const auto r = std::from_chars(o.name.data(), o.name.data() + o.name.size(), n);
    return r.ec == std::errc() && r.ptr == o.name.data() + o.name.size() ? n : 0;
}

void audioSwitch(eng::World& w, const char* what, const char* key, std::string& out) {
    out = what;
    switch (progress::readAudioChoice(w.prefs(), key)) {
        case progress::AudioChoice::On:
            out += ", on";
            break;
        case progress::AudioChoice::Off:
            out += ", off";
            break;
        case progress::AudioChoice::Neither:
            break;
    }
}

void nameOf(eng::World& w, const eng::GameObject& o, std::string& out) {
    if (board::tileName(o, out)) return;
    if (o.get<menus::level_button>()) {
        const int n = levelOf(o);
        const int current = progress::currentLevel(w.prefs());
        out = "Level ";
        out += std::to_string(n);
        out += n < current ? ", completed" : n == current ? ", current" : ", locked";
        return;
    }
    if (const auto* day = o.get<calendar_day>()) {
        out = calendarDayName(*day);
        return;
    }
    const eng::GameObject* parent = o.parent();
    const std::string_view parentName = parent ? std::string_view(parent->name) : std::string_view();
    if (o.name == "Coin_holder") {
        const std::string* balance = childText(o, "text");
        out = "Coins: ";
        out += balance ? *balance : "";
        return;
    }
    if (o.name == "Tips") {
        const std::string* price = childText(o, "price/coinscount");
        out = "Hint";
        if (price) out += ", " + *price + " coins";
        return;
    }
    if (o.name == "music" || parentName == "musicrow") return audioSwitch(w, "Music", progress::kMusic, out);
    if (o.name == "sound" || parentName == "soundrow") return audioSwitch(w, "Sound", progress::kSound, out);
    if (o.name == "videobutton" && parentName == "video_coin") {
        out = "Watch a video for 50 coins";
        return;
    }
    if (hasText(o)) return;  // its own label says it
    for (const Named& n : kIconButtons)
        if (o.name == n.object) {
            out = n.words;
            return;
        }
}

// The level's balance pill stands over the windows' overlay, and a tap on it then does nothing.
bool idleNow(eng::World& w, const eng::GameObject& o) {
    if (o.name != "Coin_holder") return false;
    const level::game_script* gs = level::controller(w);
    return gs && (gs->playWindowOpen() || gs->victorydisplayed || gs->faileddisplayed);
}

bool firstChoice(eng::World& w, const eng::GameObject& o) {
    if (o.get<menus::level_button>()) return levelOf(o) == progress::currentLevel(w.prefs());
    if (const auto* day = o.get<calendar_day>()) return day->playing;
    // A level starts on its first tile.
    if (o.name == "left_operator" && o.parent() && o.parent()->name == "line1") return true;
    const eng::GameObject* parent = o.parent();
    if (o.name == "no" && parent && parent->name == "exitwindow")
        return true;  // leaving is never the default
    if (o.name == "restart" && parent && parent->name == "failedwindow") return true;
    if (o.name == "rate" && parent && parent->name == "ratewindow") return true;
    if (o.name == "box" && parent && parent->name == "musicrow") return true;  // the settings' first switch
    for (std::string_view n : kFirstChoices)
        if (o.name == n) return true;
    return false;
}

}  // namespace

void installAccessibleNames(eng::World& world) {
    eng::Focus& f = world.focus();
    // The ring: a gold band edged in ink, like the game's coins and buttons.
    f.ringColor = eng::Color::hex(0xFFC93C);
    f.ringEdge = kit::kInk;
    f.namer = [&world](const eng::GameObject& o, std::string& out) { nameOf(world, o, out); };
    f.preferred = [&world](const eng::GameObject& o) { return firstChoice(world, o); };
    f.idle = [&world](const eng::GameObject& o) { return idleNow(world, o); };
}

}  // namespace scenes
