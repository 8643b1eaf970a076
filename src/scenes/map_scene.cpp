#include "scenes/map_scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "effects/button_grow.h"
#include "engine/components.h"
#include "level/daily_puzzle.h"
#include "menus/level_button.h"
#include "menus/map.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"

namespace scenes {
namespace {

using eng::GameObject;
using eng::Vec2;
using eng::World;

using namespace kit;

// --- the path: it swings from side to side, kWave reference units up per full
// swing, kSwing (give or take kSwingVary) to either side of the centre line, with
// the buttons kSpacing apart along it and dots between them.
constexpr float kPi = 3.14159265f;
// The map ends where its art does: the start beach stands kEndPad above the
// bottom edge and the treasure island's palms kEndPad below the top, so a map
// scrolled to either end shows a designed picture, not bare parchment.
constexpr float kBottomMargin = 754;  // below level 1, the path's lead-in and the start beach
constexpr float kEndPad = 40;
constexpr float kMinHeight = 2520;  // a short map still fills the tallest phone (9:21)
constexpr float kTile = 1920;       // the parchment picture repeats every kTile
constexpr float kWave = 1000;
constexpr float kSwing = 320, kSwingVary = 40;
constexpr float kSpacing = 300;
constexpr float kLeadIn = 300;    // dots from the start beach up to level 1
constexpr float kLeadOut = 330;   // and from level 80 on to the treasure
constexpr float kDotStep = 34;    // dot to dot, along the path
constexpr float kDotClear = 100;  // no dot this close to a button's centre
constexpr float kDotSize = 24;

// --- the level buttons
constexpr float kNumberFont = 66;
constexpr float kStarSize = 66, kStarDrop = 72;            // "star": a small star on the rim
constexpr float kMainStarSize = 124, kMainStarLift = 122;  // "star_main": the big star over it
constexpr float kPulseMax = 1.12f, kPulseMin = 0.96f, kPulseStep = 0.008f;

// --- the wooden beams above and below the map: the map scrolls between them,
// so no level button ever passes under the buttons they carry. Each beam's
// picture also casts a shadow onto the map.
constexpr float kBarH = 230, kBarWood = 197;  // the top beam, and its wood without the shadow
// The bottom beam is deep enough that its buttons end 48 units over the edge.
constexpr float kFootH = 264, kFootWood = 230;
constexpr float kBarMid = 98;        // the top beam's buttons, down from the top edge
constexpr float kSmallButton = 166;  // its face 146 across, a full-size tap target
constexpr float kCornerX = 118;      // the beams' buttons, in from the sides
constexpr Vec2 kCoinPill{300, 100};  // room for a seven-digit balance at 40 units
// The bottom beam's middle button, 24 units or more clear of the corner buttons.
constexpr Vec2 kDailyButton{440, 150};

Vec2 pathPoint(float theta) {
    const float swing = kSwing + kSwingVary * std::sin(0.37f * theta);
    return {swing * std::sin(theta - kPi / 2), kBottomMargin + theta * kWave / (2 * kPi)};
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Walks the path from theta0 in small steps and calls at(point) every `every`
// units of length, count times (the first at theta0 itself). Returns the theta
// reached.
template <class F>
float walk(float theta0, float dir, float every, int count, F at) {
    constexpr float kStep = 0.0005f;
    float theta = theta0, run = 0, next = 0;
    Vec2 p = pathPoint(theta);
    for (int made = 0; made < count;) {
        if (run >= next) {
            at(p);
            ++made;
            next += every;
            continue;
        }
        theta += dir * kStep;
        const Vec2 q = pathPoint(theta);
        run += distance(p, q);
        p = q;
    }
    return theta;
}

// A small deterministic jitter in -1..1, so the fillers do not stand on a grid.
float jitter(int i) {
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    return static_cast<float>((h >> 8) & 0xFFFF) / 32767.5f - 1.0f;
}

MapLayout makeLayout(int count) {
    MapLayout m;
    float lastTheta = 0;
    // The buttons, and the dots between each and the next.
    std::vector<float> thetas;
    float theta = 0;
    for (int n = 1; n <= count; ++n) {
        m.buttons.push_back(pathPoint(theta));
        thetas.push_back(theta);
        if (n < count) theta = walk(theta, 1, kSpacing, 2, [](Vec2) {});
    }
    lastTheta = theta;
    auto dotsFrom = [&](float theta, float dir, float length) {
        const int count = static_cast<int>(length / kDotStep);
        walk(theta, dir, kDotStep, count, [&](Vec2 p) {
            bool clear = true;
            for (Vec2 b : m.buttons) clear = clear && distance(p, b) >= kDotClear;
            if (clear) m.dots.push_back(p);
        });
    };
    dotsFrom(0, -1, kLeadIn);
    for (size_t i = 0; i + 1 < thetas.size(); ++i) dotsFrom(thetas[i], 1, kSpacing);
    dotsFrom(lastTheta, 1, kLeadOut);

    // The start below level 1 and the treasure above the last level. The island
    // stays whole on the parchment: where the path ends near a side, it stands
    // further in and the dots go on straight across to its X.
    const Vec2 start = pathPoint(walk(0, -1, kLeadIn, 2, [](Vec2) {}));
    const Vec2 end = pathPoint(walk(lastTheta, 1, kLeadOut, 2, [](Vec2) {}));
    constexpr Vec2 kTreasureSize{640, 520};
    constexpr float kIslandReach = 540 - kTreasureSize.x / 2 - 20;
    const float islandX = std::clamp(end.x, -kIslandReach, kIslandReach);
    const float across = islandX - end.x;
    for (float run = kDotStep; run < std::fabs(across); run += kDotStep)
        m.dots.push_back({end.x + std::copysign(run, across), end.y});
    std::sort(m.dots.begin(), m.dots.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; });
    const float treasureAt = end.y + 190;
    m.height = std::max(std::ceil(treasureAt + kTreasureSize.y / 2 + kEndPad), kMinHeight);
    m.decorations.push_back({"map_start", {start.x + 40, start.y - 260}, {700, 520}, false});
    m.decorations.push_back({"map_treasure", {islandX, treasureAt}, kTreasureSize, false});
    m.decorations.push_back({"chest_open", {islandX, end.y + 165}, {228, 190}, false});

    // In every bay of the path, on the side it swings away from, a picture.
    static const char* const kBays[] = {"map_ship",  "map_island", "map_serpent", "map_compass",
                                        "map_whale", "map_islet",  "map_kraken"};
    static const Vec2 kBaySize[] = {{360, 360}, {400, 340}, {380, 240}, {330, 330},
                                    {380, 240}, {320, 240}, {340, 300}};
    constexpr int kBayKinds = sizeof(kBays) / sizeof(kBays[0]);
    for (int k = 1; static_cast<float>(k) * kPi < lastTheta - 0.5f; ++k) {
        const float side = (k % 2 == 1) ? -1.0f : 1.0f;
        const float y = pathPoint(static_cast<float>(k) * kPi).y;
        const int kind = (k - 1) % kBayKinds;
        const bool lettered = std::string(kBays[kind]) == "map_compass";  // its N must read
        m.decorations.push_back(
            {kBays[kind], {side * 300, y}, kBaySize[kind], !lettered && ((k / kBayKinds) % 2) == 1});
    }

    // Small waves and gulls wherever the parchment is bare.
    auto clearOf = [&](Vec2 p, float r) {
        for (Vec2 b : m.buttons)
            if (distance(p, b) < r + kLevelButtonSize * 0.7f) return false;
        for (Vec2 d : m.dots)
            if (distance(p, d) < r + 30) return false;
        for (const auto& d : m.decorations)
            if (std::fabs(p.x - d.at.x) < r + d.size.x / 2 && std::fabs(p.y - d.at.y) < r + d.size.y / 2)
                return false;
        return true;
    };
    int i = 0;
    for (float y = 260; y < m.height - 200; y += 210) {
        for (float x : {-420.0f, -140.0f, 140.0f, 420.0f}) {
            ++i;
            const Vec2 p{x + 60 * jitter(i), y + 60 * jitter(i + 977)};
            if (std::fabs(p.x) > 470 || !clearOf(p, 70)) continue;
            const bool gull = (i % 5) == 0;
            m.decorations.push_back(
                {gull ? "map_gulls" : "map_waves", p, gull ? Vec2{110, 60} : Vec2{130, 50}, (i % 2) == 0});
        }
    }
    return m;
}

// A piece of the map, placed from the bottom centre of its layer. The map's
// pictures are given rects of their art's own shape, so none needs fitting.
GameObject* bottomUp(World& w, const std::string& name, GameObject* layer, Vec2 at, Vec2 size) {
    return uiObject(w, name, layer, {0.5f, 0}, at, size);
}

// A layer of the map, as large as the content.
GameObject* layer(World& w, const std::string& name, GameObject* content) {
    GameObject* o = w.create(name, content);
    auto* rt = o->add<eng::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return o;
}

void levelButton(World& w, GameObject* levels, int n, Vec2 at) {
    GameObject* b = bottomUp(w, std::to_string(n), levels, at, {kLevelButtonSize, kLevelButtonSize});
    picture(b, "level_locked", true, false);
    b->add<eng::Button>();
    auto* pulse = b->add<effects::button_grow>();
    pulse->max = kPulseMax;
    pulse->min = kPulseMin;
    pulse->speed = kPulseStep;
    pulse->setEnabled(false);
    auto* lb = b->add<menus::level_button>();
    lb->green = "level_done";
    lb->yellow = "level_locked";
    lb->grey = "level_current";
    text(w, "text", b, {-2, 10}, {150, 100}, std::to_string(n), kNumberFont, kInk, "title");
    GameObject* star = centred(w, "star", b, {0, -kStarDrop}, {kStarSize, kStarSize});
    picture(star, "star_gold", false, false);
    star->setActive(false);
    GameObject* mainStar = centred(w, "star_main", b, {0, kMainStarLift}, {kMainStarSize, kMainStarSize});
    picture(mainStar, "star_big", false, false);
    mainStar->setActive(false);
}

// A round button over the map that calls the map's operations.
GameObject* barButton(World& w, const std::string& name, GameObject* canvas, Vec2 anchor, Vec2 pos,
                      const std::string& icon) {
    GameObject* o = roundButton(w, name, canvas, {0, 0}, kSmallButton, icon, 0.56f, 0.04f);
    auto* rt = o->get<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->setAnchoredPosition(pos);
    return o;
}

}  // namespace

const MapLayout& mapLayout(int levels) {
    levels = std::max(levels, 1);
    static std::map<int, MapLayout> made;
    auto it = made.find(levels);
    if (it == made.end()) it = made.emplace(levels, makeLayout(levels)).first;
    return it->second;
}

void buildMapScene(World& w) {
    const MapLayout& m = mapLayout(levelCount());

    GameObject* cam = w.create("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->add<eng::Camera>()->background = eng::Color::hex(0xF3D9A4);
    auto* ctl = cam->add<menus::map>();

    w.create("click")->add<eng::AudioSource>()->clip = "click";

    GameObject* canvas = w.create("Canvas");
    canvas->add<eng::RectTransform>();
    canvas->add<eng::Canvas>();

    // The scroll view fills the screen between the beams; its content is anchored
    // at its centre, so a snap puts the current level's button in the middle of the
    // map (or as near it as the map's ends allow).
    GameObject* view = w.create("Scroll View", canvas);
    auto* vrt = view->add<eng::RectTransform>();
    vrt->anchorMin = {0, 0};
    vrt->anchorMax = {1, 1};
    vrt->sizeDelta = {0, -(kBarWood + kFootWood)};
    vrt->setAnchoredPosition({0, (kFootWood - kBarWood) / 2});
    view->add<eng::Image>()->color = eng::Color{1, 1, 1, 0};  // unseen; takes the drags on bare parchment
    auto* scroll = view->add<eng::ScrollView>();

    // As wide as the screen (wider than 1080 on a tablet, where the parchment
    // stretches and the path stays in the middle).
    // Until the map snaps to the current level, the start of the voyage shows.
    const float startShown = m.height / 2 - (eng::kRefHeight - kBarWood - kFootWood) / 2;
    GameObject* content = centred(w, "Content", view, {0, startShown}, {1080, m.height});
    auto* crt = content->get<eng::RectTransform>();
    crt->anchorMin = {0, 0.5f};
    crt->anchorMax = {1, 0.5f};
    crt->sizeDelta = {0, m.height};
    crt->setAnchoredPosition({0, startShown});
    scroll->content = content;

    GameObject* paper = layer(w, "paper", content);
    for (int i = 0; static_cast<float>(i) * kTile < m.height; ++i) {
        GameObject* sheet =
            bottomUp(w, "sheet", paper, {0, static_cast<float>(i) * kTile + kTile / 2}, {0, kTile});
        auto* srt = sheet->get<eng::RectTransform>();
        srt->anchorMin = {0, 0};
        srt->anchorMax = {1, 0};
        srt->setAnchoredPosition({0, static_cast<float>(i) * kTile + kTile / 2});
        picture(sheet, "map_bg", false, false);
    }
    GameObject* art = layer(w, "decoration", content);
    for (const auto& d : m.decorations) {
        GameObject* o = bottomUp(w, d.art, art, d.at, d.size);
        picture(o, d.art, false, false);
        if (d.mirrored) o->localScale.x = -1;
    }
    GameObject* path = layer(w, "path", content);
    for (Vec2 p : m.dots)
        picture(bottomUp(w, "dot", path, p, {kDotSize, kDotSize}), "path_dot", false, false);
    GameObject* levels = layer(w, "levels", content);
    for (size_t i = 0; i < m.buttons.size(); ++i)
        levelButton(w, levels, static_cast<int>(i) + 1, m.buttons[i]);

    // --- above the map: the top beam with home, the title and the coins; below
    // it the bottom beam with rate and the social page
    GameObject* bar = uiObject(w, "topbar", canvas, {0.5f, 1}, {0, -kBarH / 2}, {1080, kBarH});
    auto* brt = bar->get<eng::RectTransform>();
    brt->anchorMin = {0, 1};
    brt->anchorMax = {1, 1};
    brt->sizeDelta = {0, kBarH};
    picture(bar, "map_header", true, false);
    GameObject* home = barButton(w, "home", canvas, {0, 1}, {kCornerX, -kBarMid}, "icon_menu");
    GameObject* ribbon = uiObject(w, "title", canvas, {0.5f, 1}, {-50, -kBarMid}, {500, 124});
    picture(ribbon, "title_ribbon", false);
    // The title between the ribbon's stitches.
    text(w, "text", ribbon, {0, 12.7f}, {360, 90}, "Treasure Map", 44, kPaper, "title")->wrap = false;
    GameObject* coins = uiObject(w, "coins", canvas, {1, 1}, {-175, -kBarMid}, kCoinPill);
    picture(coins, "pill_coin", false);
    eng::Text* balance = balanceText(w, coins, 50);

    GameObject* foot = uiObject(w, "bottombar", canvas, {0.5f, 0}, {0, kFootH / 2}, {1080, kFootH});
    auto* frt = foot->get<eng::RectTransform>();
    frt->anchorMin = {0, 0};
    frt->anchorMax = {1, 0};
    frt->sizeDelta = {0, kFootH};
    picture(foot, "map_footer", true, false);
    // They end 48 units over the bottom edge, on the beam.
    const float footY = std::max(kFootWood / 2, 48 + kSmallButton / 2);
    GameObject* rate = barButton(w, "rate", canvas, {0, 0}, {kCornerX, footY}, "icon_rate");
    GameObject* social = barButton(w, "social", canvas, {1, 0}, {-kCornerX, footY}, "icon_web");
    // The day's puzzle, between them on the beam.
    GameObject* daily = wideButton(w, "daily", canvas, {0, 0}, kDailyButton, "icon_calendar", "Daily puzzle");
    auto* drt = daily->get<eng::RectTransform>();
    drt->anchorMin = drt->anchorMax = {0.5f, 0};
    drt->setAnchoredPosition({0, footY});

    home->get<eng::Button>()->addListener([ctl] {
        ctl->clicksound();
        ctl->loadmainmenu();
    });
    rate->get<eng::Button>()->addListener([ctl] {
        ctl->clicksound();
        ctl->rateus();
    });
    social->get<eng::Button>()->addListener([ctl] {
        ctl->clicksound();
        ctl->facebook();
    });
    daily->get<eng::Button>()->addListener([ctl, &w] {
        ctl->clicksound();
        // The level music takes over, as when a level opens.
        if (GameObject* music = w.find("Audioobject")) w.destroy(music);
        level::openDailyPuzzle(w, w.services().calendar->today());
    });

    ctl->cointext = balance;
    ctl->scrollRect = scroll;
    ctl->contentPanel = content->get<eng::RectTransform>();
    ctl->levels = levels;
}

}  // namespace scenes
