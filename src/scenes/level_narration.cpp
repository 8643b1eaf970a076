#include "scenes/level_narration.h"

#include <algorithm>
#include <string>

#include "effects/blink.h"
#include "engine/components.h"
#include "scenes/point_at.h"
#include "scenes/scene_kit.h"
#include "tutorial/talking_mouth.h"
#include "tutorial/typewriter.h"

namespace scenes {
namespace {

using eng::GameObject;
using eng::Vec2;
using eng::World;

using namespace kit;

// --- reference units, from the lower-left corner: the captain stands at the
// bottom, his cloud beside him under the board, clear of the tiles and the hint
// button
constexpr float kPirate = 370;
constexpr Vec2 kPirateAt{195, 195};
constexpr Vec2 kCloud{730, 420};    // the bubble's art is 1000 x 600
constexpr Vec2 kCloudAt{695, 420};  // its tail ends at the captain's mouth
// The text's width in the cloud, and a size at which the widest written line,
// "May the best PIRATE WIN !!", stands whole on one line at every pixel scale.
constexpr float kCloudText = 0.88f;
constexpr float kCloudFont = 48;
constexpr float kCloudLine = 1.3f;  // a line of the cloud's text, in font sizes
constexpr float kHand = 150;
// How far a hand stands from the centre of what it points at: beside a star, over
// a tile (the cloud is under it), to the left of a button.
constexpr float kBesideStar = 175, kOverTile = 165, kBesideButton = 175;

// A hand of the hand_point art (its finger points up), turned to point the other
// way by `turn` degrees, kept `offset` away from its target.
GameObject* hand(World& w, const std::string& name, GameObject* hands, GameObject* target, Vec2 offset,
                 float turn) {
    GameObject* o = centred(w, name, hands, offset, {kHand, kHand});
    picture(o, "hand_point", false);
    o->localRotation = turn;
    auto* p = o->add<point_at>();
    p->target = target;
    p->offset = offset;
    o->setActive(false);
    return o;
}

// About how many lines a sentence takes when wrapped at `width` in the body font of
// `size` (reference units): words are moved whole to the next line.
int wrappedLines(const std::string& s, float width, float size) {
    const auto charWidth = [size](char c) {
        if (c == ' ') return 0.26f * size;
        if (c >= 'A' && c <= 'Z') return 0.64f * size;
        if (c == '!' || c == '.' || c == ',' || c == '\'' || c == 'i' || c == 'l') return 0.27f * size;
        return 0.52f * size;
    };
    int lines = 1;
    float x = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\n') {
            ++lines, x = 0, ++i;
            continue;
        }
        size_t end = i;
        float word = 0;
        while (end < s.size() && s[end] != ' ' && s[end] != '\n') word += charWidth(s[end++]);
        if (x > 0 && x + word > width) ++lines, x = 0;
        x += word;
        while (end < s.size() && s[end] == ' ') x += charWidth(s[end++]);
        i = end;
    }
    return lines;
}

// Keeps the sentence being typed centred in the cloud's body: the label is as tall
// as the whole sentence will be, so it is typed from the top left of that block.
class sentence_block : public eng::Behaviour {
public:
    eng::ObjRef narrator;  // the Typewriter's object
    float bodyHeight = 0;  // the most the cloud's body holds

    void onStart() override { fit(); }
    void onFrame() override { fit(); }

private:
    void fit() {
        auto* tw = narrator ? narrator->get<tutorial::Typewriter>() : nullptr;
        auto* rt = gameObject().get<eng::RectTransform>();
        const auto* label = gameObject().get<eng::Text>();
        if (!tw || !rt || !label || tw->DisplayText == sentence_) return;
        sentence_ = tw->DisplayText;
        const float lines = static_cast<float>(wrappedLines(sentence_, rt->size().x, label->fontSize));
        rt->sizeDelta = {rt->sizeDelta.x, std::min(bodyHeight, lines * label->fontSize * kCloudLine)};
    }
    std::string sentence_;
};

}  // namespace

void buildNarration(World& w, GameObject* canvas) {
    GameObject* narration = w.create("Narration");
    auto* tw = narration->add<tutorial::Typewriter>();

    // The captain, blinking now and then as on the menu, and moving his mouth while
    // his words are typed.
    GameObject* pirate = uiObject(w, "pirate", canvas, {0, 0}, kPirateAt, {kPirate, kPirate});
    picture(pirate, "pirate", false);
    GameObject* eyes = centred(w, "eyes", pirate, {0, 0}, {kPirate, kPirate});
    picture(eyes, "pirate_eyes_closed", false)->setEnabled(false);
    eyes->add<effects::blink>();
    GameObject* mouth = centred(w, "mouth", pirate, {0, 0}, {kPirate, kPirate});
    picture(mouth, "pirate_mouth_shut", false)->setEnabled(false);
    mouth->add<tutorial::talking_mouth>()->narrator = narration;

    GameObject* cloud = uiObject(w, "cloud", canvas, {0, 0}, kCloudAt, kCloud);
    picture(cloud, "speech_bubble", false);
    // The label stands in the bubble's body above its tail, typed from the top left
    // of the sentence's block, which is centred in the body.
    const float body = kCloud.y * 0.62f;
    eng::Text* label =
        text(w, "text", cloud, {0, kCloud.y * 0.10f}, {kCloud.x * kCloudText, body}, "", kCloudFont);
    label->align = eng::HAlign::Left;
    label->valign = eng::VAlign::Top;
    auto* block = label->gameObject().add<sentence_block>();
    block->narrator = narration;
    block->bodyHeight = body;

    GameObject* hands = centred(w, "hands", canvas, {0, 0}, {0, 0});
    GameObject* isle = w.find("Isle");
    GameObject* target = isle ? isle->child("target") : nullptr;
    // The calculated number is the last line's result, the star over the empty chest.
    GameObject* last = nullptr;
    if (GameObject* board = w.find("Board"))
        for (GameObject* line : board->children())
            if (GameObject* c = line->child("centre_number")) last = c;
    GameObject* tile = w.findPath("Board/line1/left_operator");

    tw->text = &label->gameObject();
    tw->DisplayText = "Ahoy, matey! Welcome aboard my isle!";
    tw->hand1 = hand(w, "hand1", hands, target, {kBesideStar, 0}, 90);  // points left
    tw->hand2 = hand(w, "hand2", hands, last, {-kBesideStar, 0}, -90);  // points right
    tw->hand3 = hand(w, "hand3", hands, tile, {0, kOverTile}, 180);     // points down
    tw->hand4 = hand(w, "hand4", hands, canvas->child("Tips"), {-kBesideButton, 0}, -90);
    tw->hand5 = hand(w, "hand5", hands, canvas->child("challenge"), {-kBesideButton, 0}, -90);
    tw->cloud = cloud;
    tw->pirate = pirate;
    tw->hands = hands;
}

}  // namespace scenes
