#include "level/spoken_level.h"

#include <algorithm>

#include "board/numberbox.h"
#include "board/operatormath.h"
#include "board/spoken.h"
#include "engine/focus.h"
#include "engine/world.h"
#include "level/controller.h"
#include "level/daily_puzzle.h"
#include "level/game_script.h"

namespace level {

namespace {

// A result box's text as words: "--" shows there is none yet.
std::string resultWords(const std::string& shown) {
    return shown == "--" || shown.empty() ? "nothing yet" : shown;
}

std::string textOf(const eng::GameObject* o) {
    if (!o) return "";
    if (const auto* t = o->get<eng::WorldText>()) return t->text;
    if (const auto* t = o->get<eng::Text>()) return t->text;
    return "";
}

}  // namespace

std::string spoken_level::lineResult(int line) const {
    const eng::GameObject* b = board.get();
    const eng::GameObject* l = b ? b->child("line" + std::to_string(line)) : nullptr;
    const eng::GameObject* box = l ? l->child("centre_number") : nullptr;
    return resultWords(textOf(box ? box->child("text") : nullptr));
}

void spoken_level::describe() {
    eng::GameObject* b = board.get();
    if (!b) return;
    tiles_.clear();
    std::string words;
    if (const game_script* gs = controller(world())) {
        if (const auto* day = gs->gameObject().get<daily_puzzle>())
            words = std::string("Daily puzzle, ") + monthName(day->day.month) + " " +
                    std::to_string(day->day.day) + ". ";
        else
            words = "Level " + std::to_string(gs->levelnumber) + ". ";
    }
    words += "Make " + textOf(target.get()) + ". Start with " + textOf(first.get()) + ".";
    lines_ = 0;
    for (int n = 1;; ++n) {
        eng::GameObject* line = b->child("line" + std::to_string(n));
        if (!line) break;
        lines_ = n;
        std::vector<eng::GameObject*> parts;
        for (eng::GameObject* c : line->children())
            if (c->get<board::operatormath>() || c->get<board::numberbox>()) parts.push_back(c);
        std::stable_sort(parts.begin(), parts.end(), [](const eng::GameObject* p, const eng::GameObject* q) {
            return p->localPosition.x < q->localPosition.x;
        });
        words += " Line " + std::to_string(n) + ":";
        const char* sep = " ";
        for (eng::GameObject* p : parts) {
            words += sep;
            sep = ", ";
            if (const auto* op = p->get<board::operatormath>()) {
                tiles_.push_back({p, n, op->clickindex});
                words += "operator";
            } else {
                words += textOf(p->child("text"));
            }
        }
        words += ".";
    }
    world().focus().say(words);
}

void spoken_level::onStart() { waited_ = 0; }

void spoken_level::onFrame() {
    eng::Focus& focus = world().focus();
    // The number boxes show their numbers from their own first frames.
    if (!described_ && (!textOf(first.get()).empty() || ++waited_ > 10)) {
        described_ = true;
        describe();
    }
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const eng::GameObject* t = tiles_[i].tile.get();
        const auto* op = t ? t->get<board::operatormath>() : nullptr;
        if (!op || op->clickindex == tiles_[i].last) continue;
        tiles_[i].last = op->clickindex;
        pendingTile_ = static_cast<int>(i);
        // The line is worked out on the next fixed steps: wait for them.
        pendingFrames_ = 3;
    }
    if (pendingTile_ >= 0 && --pendingFrames_ <= 0) {
        const Tile& tile = tiles_[static_cast<size_t>(pendingTile_)];
        pendingTile_ = -1;
        std::string words;
        if (const eng::GameObject* t = tile.tile.get()) board::tileName(*t, words);
        words += ". Line " + std::to_string(tile.line) + " makes " + lineResult(tile.line) + ".";
        if (tile.line != lines_) words += " Last line makes " + lineResult(lines_) + ".";
        words += " Target " + textOf(target.get()) + ".";
        focus.say(words);
    }
    // A narration's sentence is said once it has stood typed out for half a second.
    if (const eng::GameObject* c = cloud.get(); c && c->activeInHierarchy()) {
        const std::string now = textOf(c);
        steady_ = now == typing_ ? steady_ + 1 : 0;
        if (now != typing_) typing_ = now;
        if (steady_ == 30 && !now.empty() && now != spokenSentence_) {
            spokenSentence_ = now;
            std::string words = now;
            std::replace(words.begin(), words.end(), '\n', ' ');
            focus.say(words);
        }
    }
    const game_script* gs = controller(world());
    if (gs && gs->victoryachieved && !won_ && pendingTile_ < 0) {
        won_ = true;
        focus.say("Treasure found!");
    }
}

}  // namespace level
