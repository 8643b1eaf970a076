#include "tutorial/typewriter.h"

#include "engine/components.h"
#include "level/controller.h"

namespace tutorial {
namespace {

void show(const eng::ObjRef& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

const char* const Typewriter::kSentences[8] = {
    "Lets learn to play this game now!!!",
    "The star over the Treasure chest indicates the target number!!",
    "The star over the Empty Treasure chest indicates the calculated number!!",
    "The Goal is to get the numbers equal in both the stars!!",
    "Tap the box to change the math operator!! Find the right operator!!",
    "You can use the HINT option to get hints for each operator!!",
    "You can use this option to challenge your friends or ask for help from your friends!!",
    "ALL THE BEST!! \nMay the best PIRATE WIN !!",
};

void Typewriter::onStart() {
    invokeRepeating([this] { AnimateText(); }, 0, kTypingStep);
    startRoutine(content());
    if (auto* gs = level::controller(world())) gs->freezegametime = true;
}

void Typewriter::AnimateText() {
    if (i >= static_cast<int>(DisplayText.size()) + 1) return;
    if (text)
        if (auto* label = text->get<eng::Text>()) label->text = DisplayText.substr(0, static_cast<size_t>(i));
    ++i;
}

void Typewriter::deactivateall() {
    // A board under an end window stays frozen.
    if (auto* gs = level::controller(world()); gs && !gs->victorydisplayed && !gs->faileddisplayed)
        gs->freezegametime = false;
    for (const eng::ObjRef* o : {&hand1, &hand2, &hand3, &hand4, &hand5, &cloud, &pirate, &hands})
        show(*o, false);
}

eng::Routine Typewriter::hold() {
    for (;;) {
        const level::game_script* gs = level::controller(world());
        if (!gs || !gs->playWindowOpen()) co_return;
        co_await eng::NextFrame{};
    }
}

void Typewriter::showLabel(bool on) {
    if (text)
        if (auto* label = text->get<eng::Text>()) label->setEnabled(on);
}

void Typewriter::showCloudImage(bool on) {
    if (cloud)
        if (auto* image = cloud->get<eng::Image>()) image->setEnabled(on);
}

void Typewriter::hidecloud() {
    showCloudImage(false);
    showLabel(false);
}

void Typewriter::begin(const std::string& sentence) {
    i = 0;
    if (text)
        if (auto* label = text->get<eng::Text>()) label->text.clear();
    DisplayText = sentence;
    showCloudImage(true);
    showLabel(true);
}

// A sentence begun: hold, show it for `shown` seconds, hide the cloud, hold, and
// keep the cloud hidden for `gap` seconds.
eng::Routine Typewriter::tell(float shown, float gap) {
    co_await hold();
    co_await eng::Seconds{shown};
    hidecloud();
    co_await hold();
    co_await eng::Seconds{gap};
}

// Every wait is in game time, so the pause window stops the narration where it is.
eng::Routine Typewriter::content() {
    // The greeting the scene put in the cloud.
    co_await hold();
    co_await eng::Seconds{6};
    hidecloud();
    if (text)
        if (auto* label = text->get<eng::Text>()) label->text.clear();
    co_await hold();
    co_await eng::Seconds{1};

    begin(kSentences[0]);
    co_await tell(5, 1);

    begin(kSentences[1]);  // the target number
    show(hand1, true);
    co_await tell(6, 1);

    begin(kSentences[2]);  // the calculated number
    show(hand1, false);
    show(hand2, true);
    co_await tell(6, 1);

    begin(kSentences[3]);  // both stars
    show(hand1, true);
    show(hand2, true);
    co_await tell(6, 1);

    begin(kSentences[4]);  // an operator tile
    show(hand1, false);
    show(hand2, false);
    show(hand3, true);
    co_await tell(6.5f, 1.5f);

    begin(kSentences[5]);  // the hint button
    show(hand3, false);
    show(hand4, true);
    co_await tell(6, 1.2f);

    // The challenge button: the player may well open its window now, so the cloud
    // stays up, with its hand, until the window is closed again.
    begin(kSentences[6]);
    show(hand4, false);
    show(hand5, true);
    co_await eng::Seconds{6};
    co_await hold();
    hidecloud();
    co_await hold();
    co_await eng::Seconds{1.2f};

    show(hand5, false);
    begin(kSentences[7]);
    co_await hold();
    co_await eng::Seconds{6};

    deactivateall();
}

}  // namespace tutorial
