// The tutorial window's lesson: the pirate says eight sentences in his speech
// bubble while a small puzzle is put together beside him, on a fixed timetable of
// scaled seconds. It only shows and hides objects and writes texts; it plays no
// sound and ignores taps. A run belongs to the window: hiding the window ends it.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/components.h"

namespace tutorial {

class tutorial : public eng::Behaviour {
public:
    // The lesson's objects, hidden at rest.
    eng::ObjRef pirate;
    eng::ObjRef back;  // the board's background
    eng::ObjRef line;  // the board line
    eng::ObjRef bubble;
    eng::ObjRef hand1;
    eng::ObjRef hand2;
    eng::ObjRef plus;    // the plus shown on its own
    eng::ObjRef divide;  // the last of the row of four signs
    eng::ObjRef cloud;
    eng::ObjRef oplus;  // the row of four signs: plus, minus, multiply (and divide)
    eng::ObjRef ominus;
    eng::ObjRef omultiply;
    eng::ObjRef treasureempty;
    eng::ObjRef treasurefilled;
    eng::ObjRef bigstar;
    // The labels.
    eng::CompRef<eng::Text> textbox;            // inside bubble
    eng::CompRef<eng::Text> answer;             // "--" at rest
    eng::CompRef<eng::Text> emptytreasuretext;  // "??" at rest
    // The sentences, said in the order 1, 2, 3, 4, 5, 7, 6, 8.
    std::string line1;
    std::string line2;
    std::string line3;
    std::string line4;
    std::string line5;
    std::string line6;
    std::string line7;
    std::string line8;

    // The first showing of the window plays the lesson.
    void onStart() override;

    // Starts a new run of the lesson, whether or not one is going on.
    void displaytutorial();
    // The rest state: every lesson object hidden, "??" on the chest and "--" as
    // the answer. The sentence in the bubble is kept.
    void resetstate();
    // One run of the lesson, 51.3 s long.
    eng::Routine sequenceaction();
    // A run has begun since the window was last put at rest: the lesson owns the
    // window's picture, even in the moments before its first object shows.
    bool playing() const { return playing_; }

private:
    bool playing_ = false;
    static void show(const eng::ObjRef& o, bool on);
    static void write(const eng::CompRef<eng::Text>& label, const std::string& s);
    void say(const std::string& sentence);
};

}  // namespace tutorial
