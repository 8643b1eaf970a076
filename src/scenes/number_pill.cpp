#include "scenes/number_pill.h"

#include <algorithm>

#include "engine/components.h"
#include "engine/object.h"

namespace scenes {

namespace {
constexpr float kReadable = 40.0f / 192.0f;  // the smallest text of the game, world units
constexpr float kPillInner = 0.86f;          // of the pill's width, inside its rim and round ends
constexpr float kPillPad = 0.16f;            // of its height, likewise
constexpr float kLineHeight = 1.35f;         // lines of a two-line number, in font sizes
}  // namespace

float numberTextWidth(const std::string& s) {
    float w = 0;
    for (char c : s)
        w += (c >= '0' && c <= '9') ? 0.58f : (c == '.' || c == ',') ? 0.28f : c == '-' ? 0.40f : 0.62f;
    return w;
}

PillLayout pillLayout(const std::string& text, const PillShape& shape) {
    PillLayout out;
    const float wide = numberTextWidth(text);
    if (wide <= 0 || wide * shape.smallestRound <= shape.roundTextWidth) return out;
    out.pill = true;
    const float inner = shape.width * kPillInner;
    const float oneLine = std::min(shape.largest, inner / wide);
    const size_t e = text.find('E');
    std::string first = text, second;
    // A number that would be small on one line reads better split before its exponent.
    if (e != std::string::npos && e > 0 && oneLine < shape.largest * 0.8f) {
        first = text.substr(0, e);
        second = text.substr(e);
    }
    const float widest = std::max(numberTextWidth(first), numberTextWidth(second));
    float font = std::min(shape.largest, inner / widest);
    if (!second.empty()) font = std::min(font, shape.height * (1 - kPillPad) / (2 * kLineHeight));
    out.font = std::max(font, kReadable);
    out.lines = second.empty() ? first : first + "\n" + second;
    out.size = {std::clamp(widest * out.font / kPillInner, shape.height, shape.width), shape.height};
    return out;
}

void number_pill::update() {
    eng::GameObject* textObj = gameObject().child("text");
    eng::GameObject* pillObj = gameObject().child("pill_text");
    auto* sr = gameObject().get<eng::SpriteRenderer>();
    if (!textObj || !pillObj || !sr) return;
    auto* text = textObj->get<eng::WorldText>();
    auto* pillText = pillObj->get<eng::WorldText>();
    if (!text || !pillText) return;
    if (!started_) {
        started_ = true;
        roundArt_ = sr->sprite;
        roundSize_ = sr->size;
    } else if (text->text == shown_) {
        return;
    }
    shown_ = text->text;
    PillLayout l = pillLayout(shown_, shape);
    l.size.x = std::max(l.size.x, roundSize_.x);  // never narrower than the round shape
    sr->sprite = l.pill ? pillArt : roundArt_;
    sr->size = l.pill ? l.size : roundSize_;
    text->setEnabled(!l.pill);
    pillText->setEnabled(l.pill);
    pillText->text = l.lines;
    pillText->fontSize = l.pill ? l.font : text->fontSize;
    pillText->maxWidth = l.pill ? l.size.x * kPillInner : 0;
}

}  // namespace scenes
