#include "scenes/level_scene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/assign_values.h"
#include "board/centre_box_val.h"
#include "board/equation.h"
#include "board/hint.h"
#include "board/line_type.h"
#include "board/numberbox.h"
#include "board/operatormath.h"
#include "board/rules.h"
#include "engine/components.h"
#include "engine/number_text.h"
#include "level/game_script.h"
#include "level/gametime.h"
#include "level/spoken_level.h"
#include "progress/player_prefs.h"
#include "scenes/fit_width.h"
#include "scenes/level_effects.h"
#include "scenes/level_end_windows.h"
#include "scenes/level_narration.h"
#include "scenes/level_windows.h"
#include "scenes/number_pill.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"

namespace scenes {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;
using eng::World;

using namespace kit;

// --- world layout (the view is 10 units tall and 5.625 wide on a 9:16 screen;
// 192 reference units make one world unit)
constexpr float kViewW = 5.625f;
constexpr float kBoardTop = 0.94f;      // the top plank's edge: its log ends stay clear of the islet's foam
constexpr float kRaftAbove = 0.12f;     // the log ends showing above the top plank
constexpr float kRaftBelow = 0.15f;     // and below the bottom one
constexpr float kBoardBottom = -3.90f;  // above the bottom controls
constexpr float kPlankW = 5.55f;
constexpr float kPlankH = 0.88f;        // the plank art, a little flatter than drawn
constexpr float kRowSpanHalf = 2.66f;   // items stand within +-this
constexpr float kTile = 0.84f;          // 161 reference units: the most tapped target
constexpr float kBox = 0.80f;           // number boxes
constexpr float kStartSlot = 0.66f;     // the first number's column (the arrows of later lines)
constexpr float kBadge = 0.86f;         // result badges
constexpr float kBoardFont = 0.46f;     // 88 reference units
constexpr float kMinBoardFont = 0.34f;  // long numbers shrink down to this
constexpr float kCloudW = 0.92f, kCloudH = 0.46f;
// A cloud stands this far over its plank (and under the plank above), clear of
// the numbers and tiles, where the board has the room.
constexpr float kCloudClear = 0.03f;
constexpr float kRowGapMax = 0.30f, kRowGapMin = 0.05f;
constexpr float kChestX = 1.50f, kChestY = 1.86f;
constexpr float kChestW = 1.24f, kChestH = kChestW * 5.0f / 6.0f;
constexpr float kStarY = 2.80f, kStarSize = 1.02f;
constexpr float kStarFont = 0.42f;
// How wide a text may be drawn on its shape, world units at scale 1: inside a
// number box's paper, a badge's paper centre, a star's face, a cloud's puffs.
constexpr float kBoxTextShare = 0.80f;
constexpr float kBadgeTextW = kBadge * 0.66f;
constexpr float kStarTextW = kStarSize * 0.50f;
constexpr float kCloudTextW = kCloudW * 0.70f;
// A badge or star whose number would be drawn smaller than these widens
// into a pill (wider for the star up on the isle, where there is room).
constexpr float kRoundSmallest = 0.24f;  // 46 reference units on a badge
constexpr float kStarSmallest = 0.215f;  // 41 on the larger star, as the target's star shows it
constexpr float kBadgePillW = 1.16f, kBadgePillH = 0.70f;
constexpr float kStarPillW = 1.50f, kStarPillH = 0.80f;
constexpr float kPillFont = 0.34f;
// The hint label on its badge: the font sizes 0.6 / 0.4 draw at 0.38 / 0.26, the
// symbol as large as the badge's red face allows.
constexpr float kHintBadge = 0.46f;
constexpr float kHintScale = 0.64f;
constexpr float kHintTextW = kHintBadge * 0.72f / kHintScale;

// Slots of a board row, left to right: start (first number or incoming arrow),
// tile, number, tile, number, result.
constexpr float kSlotW[6] = {kStartSlot, kTile, kBox, kTile, kBox, kBadge};

float slotX(int i) {
    float sum = 0;
    for (float w : kSlotW) sum += w;
    const float gap = (2 * kRowSpanHalf - sum) / 5.0f;
    float x = -kRowSpanHalf;
    for (int k = 0; k < i; ++k) x += kSlotW[k] + gap;
    return x + kSlotW[i] / 2;
}

// --- sorting orders of the world
constexpr int kOrderBackground = -100;
constexpr int kOrderRaft = -20;
constexpr int kOrderPlank = -10;
constexpr int kOrderItem = 0;
constexpr int kOrderHint = 5;
constexpr int kOrderText = 10;
constexpr int kOrderCloud = 20;
constexpr int kOrderChest = 1;
constexpr int kOrderChestCover = 2;
constexpr int kOrderStar = 30;  // the result star flies over everything

GameObject* sprite(World& w, const std::string& name, GameObject* parent, const std::string& art, Vec3 pos,
                   Vec2 size, int order) {
    GameObject* o = w.create(name, parent);
    o->localPosition = pos;
    auto* sr = o->add<eng::SpriteRenderer>();
    sr->sprite = art;
    sr->size = size;
    sr->sortingOrder = order;
    return o;
}

// A text on a shape, drawn smaller when it grows wider than maxWidth.
eng::WorldText* worldText(World& w, const std::string& name, GameObject* parent, Vec3 pos,
                          const std::string& text, float size, int order, float maxWidth,
                          Color color = kInk) {
    GameObject* o = w.create(name, parent);
    o->localPosition = pos;
    auto* t = o->add<eng::WorldText>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->sortingOrder = order;
    t->maxWidth = maxWidth;
    return t;
}

// The largest board font (up to kBoardFont) at which every text fits the width.
float fitFont(const std::vector<std::string>& texts, float width, float largest = kBoardFont,
              float smallest = kMinBoardFont) {
    float f = largest;
    for (auto& t : texts) {
        const float w = numberTextWidth(t);
        if (w > 0) f = std::min(f, width / w);
    }
    return std::max(f, smallest);
}

GameObject* numberBox(World& w, const std::string& name, GameObject* parent, float x, float size,
                      float value) {
    GameObject* o = sprite(w, name, parent, "number_box", {x, 0, 0}, {size, size}, kOrderItem);
    auto* nb = o->add<board::numberbox>();
    const float font = fitFont({eng::numberText(value)}, size * kBoxTextShare);
    worldText(w, "text", o, {0, 0, 0}, "", font, kOrderText, size * kBoxTextShare);
    nb->txt = o->child("text");
    return o;
}

// What the designed solution shows on the board: the result of every line (and
// the cloud of every two-number line), for sizing the result fonts.
struct SolutionTexts {
    std::vector<std::string> results, clouds;
    std::string last;
};

SolutionTexts solutionTexts(const board::Evaluation& solved, const std::vector<int>& kinds) {
    SolutionTexts out;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const board::LineValue& line = solved.lines[i];
        if (kinds[i] == board::kTwoNumberLine) out.clouds.push_back(eng::oneDecimalText(line.cloud));
        (i + 1 == kinds.size() ? out.last : out.results.emplace_back()) = eng::oneDecimalText(line.result);
    }
    return out;
}

// The tag's reveal: from nothing it grows a little past its size and settles, in
// a quarter of a second, from the frame its badge is first shown.
class hint_reveal : public eng::Behaviour {
public:
    static constexpr float kSeconds = 0.25f, kOvershoot = 0.18f;

    void onFrame() override {
        const auto* badge = gameObject().get<eng::SpriteRenderer>();
        const bool shown = badge && badge->enabled();
        if (!shown) {
            t_ = -1;
            return;
        }
        if (t_ >= kSeconds) return;
        t_ = t_ < 0 ? 0 : t_ + world().time().deltaTime;
        const float u = std::min(t_ / kSeconds, 1.0f);
        // Up to 1 + kOvershoot at two thirds of the way, then back to 1.
        const float s = u < 2.0f / 3 ? (1 + kOvershoot) * u * 1.5f : 1 + kOvershoot * (1 - u) * 3;
        gameObject().localScale = {s, s, 1};
    }

private:
    float t_ = -1;  // seconds since the badge showed; < 0 while hidden
};

GameObject* operatorTile(World& w, const std::string& name, GameObject* parent, float x) {
    GameObject* o = sprite(w, name, parent, "tile_blank", {x, 0, 0}, {kTile, kTile}, kOrderItem);
    o->add<eng::Collider>()->size = {kTile, kTile};
    auto* op = o->add<board::operatormath>();
    op->plus = "tile_plus";
    op->minus = "tile_minus";
    op->multiply = "tile_multiply";
    op->divide = "tile_divide";

    // The bought hint: a parchment tag like the tiles' own faces, the sign in ink,
    // pinned at the tile's upper-right corner; it pops in as it is bought.
    GameObject* holder = sprite(w, "hintholder", o, "hint_badge", {kTile * 0.40f, kTile * 0.40f, 0},
                                {kHintBadge, kHintBadge}, kOrderHint);
    holder->tag = "hint";
    holder->get<eng::SpriteRenderer>()->setEnabled(false);
    holder->add<hint_reveal>();
    GameObject* label = w.create("hint", holder);
    label->localScale = {kHintScale, kHintScale, 1};
    label->add<board::hint>();
    auto* t = label->add<eng::WorldText>();
    t->color = kInk;
    t->font = "title";
    t->maxWidth = kHintTextW;
    t->sortingOrder = kOrderHint + 1;
    label->setActive(false);
    return o;
}

// --- interface helpers (reference units)
// A label filling the part of its parent between the fractions x0 and x1 of its width.
eng::Text* label(World& w, const std::string& name, GameObject* parent, float x0, float x1,
                 const std::string& s, float size, Color color = kInk) {
    GameObject* o = w.create(name, parent);
    auto* rt = o->add<eng::RectTransform>();
    rt->anchorMin = {x0, 0};
    rt->anchorMax = {x1, 1};
    rt->sizeDelta = {0, 0};
    rt->setAnchoredPosition({0, 0});
    auto* t = o->add<eng::Text>();
    t->text = s;
    t->fontSize = size;
    t->color = color;
    t->wrap = false;
    return t;
}

GameObject* button(World& w, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, float size,
                   const std::string& art) {
    GameObject* o = uiObject(w, name, parent, anchor, pos, {size, size});
    picture(o, art, true);
    o->add<eng::Button>();
    return o;
}

// Vertical centres of the planks, top line first: the rows share the board's
// height, each two-number line but the first keeping room above it for its cloud.
std::vector<float> rowCentres(const std::vector<int>& kinds) {
    const int n = static_cast<int>(kinds.size());
    std::vector<float> ys;
    if (n == 0) return ys;
    const float band = kBoardTop - kBoardBottom;
    int clouds = 0;
    for (int i = 1; i < n; ++i) clouds += kinds[static_cast<size_t>(i)] == board::kTwoNumberLine;
    float room = kCloudH + kCloudClear * 2;
    float gap = n > 1 ? (band - n * kPlankH - clouds * room) / (n - 1) : 0;
    if (n > 1 && gap < kRowGapMin) {
        // A crowded board: the clouds lean over the plank above instead.
        gap = kRowGapMin;
        room = clouds ? std::max(0.0f, (band - n * kPlankH - (n - 1) * gap) / clouds) : 0;
    }
    gap = std::min(gap, kRowGapMax);
    float total = n * kPlankH + (n - 1) * gap;
    for (int i = 1; i < n; ++i) total += kinds[static_cast<size_t>(i)] == board::kTwoNumberLine ? room : 0;
    // A short board stands nearer the isle than the bottom.
    float y = kBoardTop - (band - total) * 0.4f;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            y -= gap;
            if (kinds[static_cast<size_t>(i)] == board::kTwoNumberLine) y -= room;
        }
        ys.push_back(y - kPlankH / 2);
        y -= kPlankH;
    }
    return ys;
}

// --- the builders of buildLevelScene, in build order

// What the builders hand on to each other.
struct LevelParts {
    GameObject* camera = nullptr;
    level::game_script* controller = nullptr;
    board::assign_values* setup = nullptr;
    fit_width* fit = nullptr;
    GameObject* board = nullptr;
    GameObject* lastBox = nullptr;  // the last line's result box
};

// The designer sizes every text of the board to what it will show.
struct BoardFonts {
    float badge = 0, star = 0, cloud = 0;
};

BoardFonts boardFonts(const level::LevelData& data) {
    const board::Equation eq = board::parseEquation(data.equation);
    const board::Evaluation solved = board::evaluate(eq, data.lines, board::designedOperators(eq));
    SolutionTexts sol = solutionTexts(solved, data.lines);
    sol.results.push_back("-100");
    BoardFonts f;
    f.badge = fitFont(sol.results, kBadgeTextW);
    f.star = fitFont({sol.last, "-100", eng::numberText(solved.target)}, kStarTextW, kStarFont);
    f.cloud = fitFont(sol.clouds, kCloudTextW, 0.32f, 0.24f);
    return f;
}

// "Main Camera" with the level controller and the board setup.
void buildController(World& w, const level::LevelData& data, LevelParts& parts) {
    GameObject* cam = w.create("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->add<eng::Camera>()->background = Color::hex(0x0B4F8A);
    auto* gs = cam->add<level::game_script>();
    gs->maxlevels = levelCount();
    gs->equation = data.equation;
    gs->gametime = data.time;
    parts.camera = cam;
    parts.controller = gs;
    parts.setup = cam->add<board::assign_values>();
}

// The background, with the open sea mirrored at its sides for windows wider than
// 9:16 (one islet in the middle), and the click every tile and button plays.
void buildBackground(World& w, LevelParts& parts) {
    GameObject* background =
        sprite(w, "Background", nullptr, "bg_level", {0, 0, 0}, {kViewW, eng::kViewHeight}, kOrderBackground);
    // The sea goes on past the frame's sides, into a wide window's bars: mirrored
    // copies, then straight ones, so each meets its neighbour edge to edge.
    for (float side : {-1.0f, 1.0f}) {
        sprite(w, "side", background, "bg_sea", {side * kViewW, 0, 0}, {-kViewW, eng::kViewHeight},
               kOrderBackground);
        sprite(w, "far", background, "bg_sea", {side * 2 * kViewW, 0, 0}, {kViewW, eng::kViewHeight},
               kOrderBackground);
    }
    parts.fit = background->add<fit_width>();
    // On tall phones the board and the isle shrink towards the board's top edge, so
    // the chests stay on the islet's sand and the board under its foam.
    parts.fit->pivot = {0, kBoardTop};

    GameObject* click = w.create("click");
    click->add<eng::AudioSource>()->clip = "click";
}

// A long number's pill for a result box: its second text, hidden until needed.
void widensIntoPill(World& w, GameObject* box, const PillShape& shape, int order) {
    worldText(w, "pill_text", box, {0, 0, 0}, "", shape.largest, order, 0)->setEnabled(false);
    box->add<number_pill>()->shape = shape;
}

// A line's result box: a badge at the plank's end, or for the last line the star
// over the empty chest up on the isle.
GameObject* resultBox(World& w, GameObject* line, bool isLast, float lineY, const BoardFonts& fonts) {
    if (isLast) {
        // A painted arrow at the plank's end sends the line's result up to the star.
        GameObject* up =
            sprite(w, "arrow", line, "arrow_down", {slotX(5), 0.05f, 0}, {kBadge, kBadge}, kOrderItem);
        up->localRotation = 180;
        GameObject* box = sprite(w, "centre_number", line, "star_gold", {kChestX, kStarY - lineY, 0},
                                 {kStarSize, kStarSize}, kOrderStar);
        box->add<eng::AudioSource>()->clip = "victory";
        worldText(w, "text", box, {0, -0.06f, 0}, "--", fonts.star, kOrderStar + 1, kStarTextW);
        return box;
    }
    GameObject* box =
        sprite(w, "centre_number", line, "result_badge", {slotX(5), 0, 0}, {kBadge, kBadge}, kOrderItem);
    worldText(w, "text", box, {0, 0, 0}, "--", fonts.badge, kOrderText, kBadgeTextW);
    return box;
}

// The hidden cloud of a two-number line, above the line where its left part
// ends: between the left number and the right tile, in the room kept above the plank.
GameObject* lineCloud(World& w, GameObject* line, const std::vector<float>& rows, int i,
                      const BoardFonts& fonts) {
    const float cx = (slotX(2) + kBox / 2 + slotX(3) - kTile / 2) / 2;
    float cy = kPlankH / 2 + kCloudH / 2 + kCloudClear;
    if (i > 0) {
        const float room = rows[static_cast<size_t>(i - 1)] - rows[static_cast<size_t>(i)] - kPlankH;
        cy = std::min(cy, kPlankH / 2 + room / 2);
    }
    GameObject* cloud = sprite(w, "cloud", line, "cloud", {cx, cy, 0}, {kCloudW, kCloudH}, kOrderCloud);
    worldText(w, "text", cloud, {0, -0.05f, 0}, "", fonts.cloud, kOrderCloud + 1, kCloudTextW);
    cloud->setActive(false);
    return cloud;
}

// One board line: its plank, tiles and number boxes, and its result box (the
// star up on the isle for the last line). `number` hands out the equation's
// numbers in reading order.
void buildLine(World& w, const std::vector<int>& kinds, const std::vector<float>& rows, int i,
               const BoardFonts& fonts, const std::function<float()>& number, LevelParts& parts) {
    const int n = static_cast<int>(kinds.size());
    const int kind = kinds[static_cast<size_t>(i)];
    const bool isFirst = i == 0, isLast = i == n - 1;
    GameObject* line = w.create("line" + std::to_string(i + 1), parts.board);
    line->localPosition = {0, rows[static_cast<size_t>(i)], 0};
    line->add<board::line_type>()->linetype = kind;
    parts.setup->lines.push_back(line);

    sprite(w, "plank", line, "plank", {0, 0, 0}, {kPlankW, kPlankH}, kOrderPlank);
    if (!isFirst)  // the previous line's result comes down into this one
        sprite(w, "arrow", line, "arrow_down", {slotX(0), 0.06f, 0}, {kStartSlot, kStartSlot}, kOrderItem);

    GameObject* leftOp = operatorTile(w, "left_operator", line, slotX(1));
    GameObject* leftNum = numberBox(w, "left_number", line, slotX(2), kBox, number());
    GameObject* rightOp = nullptr;
    GameObject* rightNum = nullptr;
    if (kind == board::kTwoNumberLine) {
        rightOp = operatorTile(w, "right_operator", line, slotX(3));
        rightNum = numberBox(w, "right_number", line, slotX(4), kBox, number());
    }

    GameObject* box = resultBox(w, line, isLast, rows[static_cast<size_t>(i)], fonts);
    auto* c = box->add<board::centre_box_val>();
    c->leftbox = leftNum;
    c->rightbox = rightNum;
    c->leftoperator = leftOp;
    c->rightoperator = rightOp;
    c->txt = box->child("text");
    c->isfirstline = isFirst;
    c->islastline = isLast;
    if (kind == board::kTwoNumberLine) c->cloudnumber = lineCloud(w, line, rows, i, fonts);
    if (isLast) parts.lastBox = box;
    // After the result box's behaviour, so the pill follows the text in the same step.
    if (isLast)
        widensIntoPill(w, box, {kStarTextW, fonts.star, kStarSmallest, kStarPillW, kStarPillH, kPillFont},
                       kOrderStar + 1);
    else
        widensIntoPill(w, box,
                       {kBadgeTextW, fonts.badge, kRoundSmallest, kBadgePillW, kBadgePillH, kPillFont},
                       kOrderText);
}

// The board. It is built first line first: the engine steps behaviours in
// creation order, so one fixed step evaluates the chain in order and two quick
// taps can never let the last line test a combination that was never on the
// board.
void buildBoard(World& w, const level::LevelData& data, const BoardFonts& fonts, LevelParts& parts) {
    const std::vector<int>& kinds = data.lines;
    const int n = static_cast<int>(kinds.size());
    const board::Equation eq = board::parseEquation(data.equation);
    size_t nextNumber = 0;
    const std::function<float()> number = [&] {
        return nextNumber < eq.numbers.size() ? eq.numbers[nextNumber++] : 0.0f;
    };

    const std::vector<float> rows = rowCentres(kinds);
    parts.board = w.create("Board");
    if (n > 0) {
        const float top = rows.front() + kPlankH / 2, bottom = rows.back() - kPlankH / 2;
        sprite(w, "raft", parts.board, "raft", {0, (top + bottom + kRaftAbove - kRaftBelow) / 2, 0},
               {kPlankW - 0.5f, top - bottom + kRaftAbove + kRaftBelow}, kOrderRaft);
    }
    GameObject* first = numberBox(w, "firstnumber", parts.board, slotX(0) - 0.02f, 0.74f, number());
    first->localPosition.y = n > 0 ? rows.front() : 0;
    parts.setup->firstnumber = first;
    for (int i = 0; i < n; ++i) buildLine(w, kinds, rows, i, fonts, number, parts);
}

// The isle: the treasure chest under the target, the empty chest under the
// calculated number; the last result box flies to the treasure after the win.
void buildIsle(World& w, const BoardFonts& fonts, LevelParts& parts) {
    GameObject* isle = w.create("Isle");
    parts.fit->targets = {parts.board, isle};
    GameObject* treasure =
        sprite(w, "treasure", isle, "chest_open", {-kChestX, kChestY, 0}, {kChestW, kChestH}, kOrderChest);
    // Covers the open chest until the win shows its gems.
    GameObject* cover = sprite(w, "chest_cover", isle, "chest_closed", {-kChestX, kChestY, 0},
                               {kChestW, kChestH}, kOrderChestCover);
    GameObject* target =
        sprite(w, "target", isle, "star_gold", {-kChestX, kStarY, 0}, {kStarSize, kStarSize}, 3);
    auto* targetText = target->add<eng::WorldText>();
    targetText->fontSize = fonts.star;
    targetText->color = kInk;
    targetText->sortingOrder = 4;
    targetText->maxWidth = kStarTextW;
    parts.controller->targetnumberballoon = target;
    sprite(w, "empty_chest", isle, "chest_empty", {kChestX, kChestY, 0}, {kChestW, kChestH}, kOrderChest);
    GameObject* finalStar =
        sprite(w, "final_star", isle, "star_gold", {kChestX, kStarY, 0}, {kStarSize, kStarSize}, 3);
    worldText(w, "text", finalStar, {0, -0.06f, 0}, "", fonts.star, 4, kStarTextW);
    finalStar->setActive(false);
    if (parts.lastBox) {
        auto* c = parts.lastBox->get<board::centre_box_val>();
        c->treasure = treasure;
        c->spritemaskforgems = cover;
        c->emptytreasurestar = finalStar;
        c->finalscoretextobj = finalStar->child("text");
    }
}

// The level controls on "Canvas": pause, challenge, the timer, the coin holder,
// the level's ribbon and the hint button. Returns the canvas.
GameObject* buildControls(World& w, const level::LevelData& data) {
    GameObject* canvas = w.create("Canvas");
    canvas->add<eng::RectTransform>();
    canvas->add<eng::Canvas>();
    const Vec2 topLeft{0, 1}, topRight{1, 1}, topCentre{0.5f, 1}, bottomRight{1, 0};

    button(w, "Pausebutton", canvas, topLeft, {115, -115}, 150, "btn_pause");
    // Designed under the top-right corner; the controller lifts it level with the
    // pause button and puts the coin holder at this height.
    button(w, "challenge", canvas, topRight, {-115, -285}, 150, "btn_challenge");

    GameObject* timeHolder = uiObject(w, "Time_Holder", canvas, topCentre, {0, -115}, {300, 100});
    picture(timeHolder, "pill_time", false);
    label(w, "text", timeHolder, 0.32f, 0.95f, level::timerText(data.time), 56);

    // The coin pill's pivot is its coin icon (the picture's coin is centred a sixth
    // of the way in), so a flying coin lands on the icon, beside the balance. Its
    // anchored position is that of the icon: the pill's rect spans -335 .. -35, wide
    // enough for a seven-digit balance at 40 units.
    constexpr Vec2 kCoinPill{300, 100};
    constexpr float kCoinIcon = 1.0f / 6.0f;
    GameObject* coins =
        uiObject(w, "Coin_holder", canvas, topRight, {-335 + kCoinIcon * kCoinPill.x, -285}, kCoinPill);
    coins->get<eng::RectTransform>()->pivot = {kCoinIcon, 0.5f};
    picture(coins, "pill_coin", false);
    balanceText(w, coins, 50)->text = std::to_string(progress::totalCoins(w.prefs()));
    // An invisible, taller tap area: the pill is thinner than a finger. It keeps
    // 24 units clear of the challenge button above.
    GameObject* coinsHit = centred(w, "taparea", coins, {0, -4}, {300, 150});
    auto* hitImage = coinsHit->add<eng::Image>();
    hitImage->color = Color{1, 1, 1, 0};
    hitImage->raycastTarget = true;

    // The level's ribbon under the pause button, balancing the coin holder.
    // Tall enough that the number's letters stand between its stitches.
    GameObject* ribbon = uiObject(w, "ribbon", canvas, topLeft, {230, -285}, {440, 112});
    picture(ribbon, "ribbon", false);
    eng::Text* number = label(w, "levelnumber", ribbon, 0.14f, 0.86f, "Level", 40, kPaper);
    number->font = "title";
    number->gameObject().get<eng::RectTransform>()->setAnchoredPosition({0, 6.7f});

    // Its price badge, hanging from its lower edge, ends 52 units over the bottom.
    GameObject* tips = button(w, "Tips", canvas, bottomRight, {-125, 170}, 170, "btn_hint");
    GameObject* price = uiObject(w, "price", tips, {0.5f, 0}, {0, 0}, {132, 66});
    picture(price, "price_badge", false);
    label(w, "coinscount", price, 0.42f, 0.95f, "50", 42);
    return canvas;
}

}  // namespace

void buildLevelScene(World& w, const level::LevelData& data) {
    LevelParts parts;
    buildController(w, data, parts);
    const BoardFonts fonts = boardFonts(data);
    buildBackground(w, parts);
    buildBoard(w, data, fonts, parts);
    buildIsle(w, fonts, parts);
    GameObject* canvas = buildControls(w, data);
    if (data.narration) buildNarration(w, canvas);
    buildLevelWindows(w, parts.camera, canvas);
    buildLevelEndWindows(w, canvas);
    addLevelEffects(w);
    auto* spoken = parts.camera->add<level::spoken_level>();
    spoken->board = parts.board;
    spoken->target = w.findPath("Isle/target");
    spoken->first = w.findPath("Board/firstnumber/text");
    spoken->cloud = w.findPath("Canvas/cloud/text");
}

void buildLevelScene(World& w, int n) {
    const auto& set = levels().levels;
    if (n < 1 || n > static_cast<int>(set.size())) return;
    buildLevelScene(w, set[static_cast<size_t>(n - 1)]);
}

}  // namespace scenes
