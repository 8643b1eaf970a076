#include "scenes/tutorial_window.h"

#include <string>

#include "effects/button_grow.h"
#include "engine/components.h"
#include "level/spoken_window.h"
#include "progress/sound_effect.h"
#include "scenes/scene_kit.h"
#include "tutorial/rest_picture.h"
#include "tutorial/tutorial.h"

namespace scenes {
namespace {

using eng::GameObject;
using eng::Vec2;
using eng::World;

using namespace kit;

// The pirate's sentences, said in the order 1-5, 7, 6, 8 while the picture is put
// together: the chest and the line "4 ? 2", a tap that gives plus, the cloud with
// the number to make, every sign in turn, and the answer 2 filling the chest.
const char* const kLines[8] = {
    "Ahoy, matey! Let me show you how to play.",
    "Every puzzle hides a treasure chest to fill.",
    "Here's a line: 4, a tile, then 2. Its answer goes to the chest.",
    "Tap the tile between 4 and 2 to choose a sign.",
    "One tap gives plus. But is plus the sign we need?",
    "Each tap gives the next sign. Divide: 4 \u00F7 2 = 2!",
    "The cloud shows the number to make: 2.",
    "It matches the cloud: the treasure is ours!",
};

// --- sizes and places, reference units, from the window's centre
constexpr Vec2 kWindowSize{1000, 1600};
constexpr Vec2 kWindowPos{0, -20};
constexpr Vec2 kBoard{0, 190};  // the centre of the puzzle picture
constexpr Vec2 kBoardSize{900, 820};
constexpr float kButton = 150;

// Places on the puzzle picture, from its centre.
constexpr Vec2 kLine{0, -110};
constexpr Vec2 kLineSize{860, 146};
constexpr float kFourX = -300, kTileX = -130, kTwoX = 40, kEqualsX = 165, kAnswerX = 300;
constexpr float kBox = 130, kTile = 140, kBadge = 140;
constexpr float kRowY = -285, kRowTile = 110, kRowStep = 160;
constexpr Vec2 kChest{250, 215};
constexpr Vec2 kChestSize{230, 192};
constexpr Vec2 kCloud{-270, 270};
constexpr Vec2 kCloudSize{300, 150};
constexpr Vec2 kStar{10, 250};
constexpr float kStarSize = 230;

constexpr Vec2 kPirate{-290, -530};
constexpr float kPirateSize = 400;
constexpr Vec2 kBubble{160, -400};
constexpr Vec2 kBubbleSize{660, 380};
constexpr float kSpeechFont = 46;
constexpr float kNumberFont = 96;

Vec2 onBoard(Vec2 p) { return {kBoard.x + p.x, kBoard.y + p.y}; }
Vec2 tileOnBoard() { return onBoard({kLine.x + kTileX, kLine.y}); }

// A gentle breathing of scale, so that a hand seems to tap and the star to shine.
void breathe(GameObject* o, float amount, float step) {
    auto* b = o->add<effects::button_grow>();
    b->max = 1 + amount;
    b->min = 1 - amount;
    b->speed = step;
}

GameObject* art(World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                const std::string& sprite) {
    GameObject* o = centred(w, name, parent, pos, size);
    picture(o, sprite);
    return o;
}

eng::Text* number(World& w, const std::string& name, GameObject* parent, float size, const std::string& s,
                  float font = kNumberFont) {
    eng::Text* t = text(w, name, parent, {0, 0}, {size, size}, s, font);
    t->wrap = false;
    return t;
}

// The line "4 ? 2 = --" on its plank; returns the answer label.
eng::Text* buildLine(World& w, GameObject* line) {
    picture(line, "plank", false, false);
    number(w, "text", art(w, "four", line, {kFourX, 0}, {kBox, kBox}, "number_box"), kBox, "4");
    art(w, "tile", line, {kTileX, 0}, {kTile, kTile}, "tile_blank");
    number(w, "text", art(w, "two", line, {kTwoX, 0}, {kBox, kBox}, "number_box"), kBox, "2");
    text(w, "equals", line, {kEqualsX, 0}, {90, kBox}, "=", kNumberFont);
    GameObject* badge = art(w, "result", line, {kAnswerX, 0}, {kBadge, kBadge}, "result_badge");
    return number(w, "answer", badge, kBadge, "--", 72);
}

// One sign of the row under the line. A tap turns the line's tile to the sign
// too, so each sign also carries a face lying on the tile.
GameObject* rowSign(World& w, const std::string& name, GameObject* win, int index,
                    const std::string& sprite) {
    const Vec2 pos = onBoard({(index - 1.5f) * kRowStep, kRowY});
    GameObject* o = art(w, name, win, pos, {kRowTile, kRowTile}, sprite);
    if (index > 0) art(w, "then", o, {-kRowStep / 2, 0}, {36, 48}, "arrow_small");
    const Vec2 tile = tileOnBoard();
    art(w, "face", o, {tile.x - pos.x, tile.y - pos.y}, {kTile, kTile}, sprite);
    return o;
}

// While no lesson plays, the captain dozes and the window says how to wake him.
GameObject* buildRestPicture(World& w, GameObject* win) {
    GameObject* nap = centred(w, "nap", win, {0, 0}, kWindowSize);
    GameObject* dozing = art(w, "pirate", nap, kPirate, {kPirateSize, kPirateSize}, "pirate");
    art(w, "eyes", dozing, {0, 0}, {kPirateSize, kPirateSize}, "pirate_eyes_closed");
    text(w, "zzz", nap, {kPirate.x + 165, kPirate.y + 200}, {200, 120}, "z Z z", 60, kInk, "title");
    text(w, "title", nap, {kBoard.x, kBoard.y + 250}, {800, 140}, "The captain is napping!", 72, kInk,
         "title");
    art(w, "chest", nap, {kBoard.x, kBoard.y + 30}, {300, 250}, "chest_closed");
    text(w, "text", nap, {kBoard.x, kBoard.y - 190}, {760, 200},
         "Tap the gold button at the bottom to hear his lesson.", kSpeechFont + 4);
    GameObject* hand =
        art(w, "hand", nap, {kWindowSize.x / 2 - 270, -kWindowSize.y / 2 + 150}, {140, 140}, "hand_point");
    hand->localRotation = -105;
    return nap;
}

}  // namespace

GameObject* buildTutorialWindow(World& w, GameObject* canvas) {
    GameObject* win = centred(w, "tutorialwindow", canvas, kWindowPos, kWindowSize);
    picture(win, "panel", true, false);
    auto* lesson = win->add<tutorial::tutorial>();

    titleRibbon(w, win, "How to play", panelLook(kWindowPos, kWindowSize));
    win->add<level::spoken_window>()->words = "How to play";

    // Under the lesson; it shows only while no run has begun (rest_picture).
    GameObject* nap = buildRestPicture(w, win);

    // The puzzle picture, drawn back to front.
    lesson->back = art(w, "back", win, kBoard, kBoardSize, "lesson_board");
    GameObject* line = centred(w, "line", win, onBoard(kLine), kLineSize);
    lesson->answer = buildLine(w, line);
    lesson->line = line;
    lesson->plus = art(w, "plus", win, tileOnBoard(), {kTile, kTile}, "tile_plus");

    GameObject* cloud = art(w, "cloud", win, onBoard(kCloud), kCloudSize, "cloud");
    number(w, "text", cloud, kCloudSize.y, "2");
    lesson->cloud = cloud;

    lesson->oplus = rowSign(w, "oplus", win, 0, "tile_plus");
    lesson->ominus = rowSign(w, "ominus", win, 1, "tile_minus");
    lesson->omultiply = rowSign(w, "omultiply", win, 2, "tile_multiply");
    lesson->divide = rowSign(w, "divide", win, 3, "tile_divide");
    art(w, "ring", lesson->divide.get(), {0, 0}, {kRowTile * 1.3f, kRowTile * 1.3f}, "tile_ring");

    GameObject* chest = art(w, "treasureempty", win, onBoard(kChest), kChestSize, "chest_empty");
    GameObject* tag = art(w, "tag", chest, {0, kChestSize.y / 2 + 30}, {120, 120}, "result_badge");
    lesson->emptytreasuretext = number(w, "emptytreasuretext", tag, 120, "??", 60);
    lesson->treasureempty = chest;
    lesson->treasurefilled = art(w, "treasurefilled", win, onBoard(kChest), kChestSize, "chest_open");
    // The big star stands in its glow, with the number the chest was filled with.
    GameObject* star = art(w, "bigstar", win, onBoard(kStar), {kStarSize * 1.7f, kStarSize * 1.7f}, "glow");
    GameObject* shine = art(w, "star", star, {0, 0}, {kStarSize, kStarSize}, "star_big");
    breathe(shine, 0.06f, 0.006f);
    number(w, "text", shine, kStarSize * 0.6f, "2", 96);
    // With it, where the bubble spoke, a cheer that stays with the end picture.
    const Vec2 cheerAt = Vec2{130, -390} - onBoard(kStar);
    GameObject* cheer = art(w, "welldone", star, cheerAt, {620, 156}, "ribbon");
    text(w, "text", cheer, {0, 9}, {520, 104}, "Well done, matey!", 50, kPaper, "title")->wrap = false;
    lesson->bigstar = star;

    // Hands: the first points up at the tile, the second taps it from above.
    const Vec2 tile = tileOnBoard();
    GameObject* hand1 = art(w, "hand1", win, {tile.x + 25, tile.y - 145}, {160, 160}, "hand_point");
    hand1->localRotation = 12;
    breathe(hand1, 0.08f, 0.012f);
    lesson->hand1 = hand1;
    GameObject* hand2 = art(w, "hand2", win, {tile.x, tile.y + 115}, {150, 150}, "hand_point");
    hand2->localRotation = 180;
    breathe(hand2, 0.08f, 0.012f);
    lesson->hand2 = hand2;

    // The pirate and his speech bubble.
    lesson->pirate = art(w, "pirate", win, kPirate, {kPirateSize, kPirateSize}, "pirate");
    GameObject* bubble = art(w, "bubble", win, kBubble, kBubbleSize, "speech_bubble");
    eng::Text* say = text(w, "textbox", bubble, {0, kBubbleSize.y * 0.06f},
                          {kBubbleSize.x * 0.86f, kBubbleSize.y * 0.62f}, "", kSpeechFont);
    lesson->textbox = say;
    lesson->bubble = bubble;
    auto* watch = win->add<tutorial::rest_picture>();
    watch->lesson = lesson;
    watch->lessonobject = lesson->pirate;
    watch->restpicture = nap;

    std::string* lines[8] = {&lesson->line1, &lesson->line2, &lesson->line3, &lesson->line4,
                             &lesson->line5, &lesson->line6, &lesson->line7, &lesson->line8};
    for (int i = 0; i < 8; ++i) *lines[i] = kLines[i];

    // Replay: a clean start from the rest state, whatever the lesson was doing.
    GameObject* replay = roundButton(w, "replay", win, {kWindowSize.x / 2 - 120, -kWindowSize.y / 2 + 110},
                                     kButton, "icon_restart", kIconShare, kIconLift);
    eng::CompRef<tutorial::tutorial> ref(lesson);
    onClick(replay, [ref] {
        tutorial::tutorial* t = ref.get();
        if (!t) return;
        progress::playSoundEffect(t->world(), "click");
        t->stopAllRoutines();
        t->resetstate();
        t->displaytutorial();
    });
    roundButton(w, "close", win, {kWindowSize.x / 2 - 95, kWindowSize.y / 2 - 95}, kButton, "icon_close",
                kIconShare, kIconLift);

    lesson->resetstate();
    win->setActive(false);
    return win;
}

}  // namespace scenes
