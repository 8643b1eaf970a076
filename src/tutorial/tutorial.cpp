#include "tutorial/tutorial.h"

namespace tutorial {

void tutorial::onStart() { displaytutorial(); }

void tutorial::displaytutorial() {
    playing_ = true;
    startRoutine(sequenceaction());
}

void tutorial::resetstate() {
    playing_ = false;
    for (const eng::ObjRef* o : {&pirate, &back, &line, &bubble, &hand1, &hand2, &plus, &divide, &cloud,
                                 &oplus, &ominus, &omultiply, &treasureempty, &treasurefilled, &bigstar})
        show(*o, false);
    write(emptytreasuretext, "??");
    write(answer, "--");
}

void tutorial::show(const eng::ObjRef& o, bool on) {
    if (eng::GameObject* g = o.get()) g->setActive(on);
}

void tutorial::write(const eng::CompRef<eng::Text>& label, const std::string& s) {
    if (eng::Text* t = label.get()) t->text = s;
}

void tutorial::say(const std::string& sentence) { write(textbox, sentence); }

eng::Routine tutorial::sequenceaction() {
    using eng::Seconds;
    co_await Seconds{0.3f};
    // 0.3 s: the pirate greets.
    show(bubble, true);
    say(line1);
    show(pirate, true);
    co_await Seconds{3};
    say(line2);
    co_await Seconds{4};
    // 7.3 s: the puzzle appears.
    show(treasureempty, true);
    show(back, true);
    show(line, true);
    show(bubble, false);
    co_await Seconds{3};
    say(line3);
    show(bubble, true);
    co_await Seconds{3};
    // 13.3 s: the first hand points at the tile.
    show(hand1, true);
    show(bubble, false);
    co_await Seconds{1};
    show(bubble, true);
    say(line4);
    co_await Seconds{3};
    show(bubble, false);
    co_await Seconds{2};
    // 19.3 s: a tap gives plus.
    show(plus, true);
    co_await Seconds{3};
    show(hand1, false);
    show(bubble, false);
    co_await Seconds{3};
    show(bubble, true);
    say(line5);
    co_await Seconds{3};
    // 28.3 s: the cloud.
    show(bubble, false);
    show(cloud, true);
    co_await Seconds{3};
    show(bubble, true);
    say(line7);
    co_await Seconds{4};
    // 35.3 s: the second hand and the row of signs, one a second.
    show(hand2, true);
    show(bubble, false);
    co_await Seconds{1};
    show(oplus, true);
    co_await Seconds{1};
    show(ominus, true);
    co_await Seconds{1};
    show(omultiply, true);
    co_await Seconds{1};
    show(divide, true);
    co_await Seconds{3};
    show(bubble, true);
    say(line6);
    co_await Seconds{3};
    show(bubble, false);
    show(hand2, false);
    co_await Seconds{1};
    // 46.3 s: the answer, then the chest fills and the big star shows.
    write(answer, "2");
    co_await Seconds{1};
    show(bubble, true);
    say(line8);
    co_await Seconds{1};
    show(bubble, false);
    co_await Seconds{1};
    write(emptytreasuretext, "2");
    co_await Seconds{1};
    show(treasureempty, false);
    show(treasurefilled, true);
    co_await Seconds{1};
    show(bigstar, true);
}

}  // namespace tutorial
