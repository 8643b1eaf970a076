// A line's result box. Every fixed step it recomputes its line from the start
// value (the first number box, or the previous line's result box), its tiles and
// its number boxes, and shows the result shortened to one decimal, or "--" while
// one of its tiles has no operator. The exact result is passed on.
#pragma once

#include "engine/behaviour.h"

namespace board {

class centre_box_val : public eng::Behaviour {
public:
    eng::ObjRef leftbox;        // the line's "left_number"
    eng::ObjRef rightbox;       // the line's "right_number" (two-number lines)
    eng::ObjRef leftoperator;   // the line's "left_operator"
    eng::ObjRef rightoperator;  // the line's "right_operator" (two-number lines)
    float answer = 0;           // the line's exact result
    eng::ObjRef txt;            // shows the line's result
    eng::ObjRef lastnumber;     // first number box (first line) or previous result box
    bool isfirstline = false;
    bool islastline = false;
    // This line's tiles and those of every earlier line have an operator.
    bool alloperatorsused = false;

private:
    bool victoryparadeshown = false;

public:
    float lerpspeed = 0;
    eng::ObjRef treasure;  // where the last line's box flies after the win

private:
    bool lerp = false;
    bool starreached = false;
    // The shake routine's state.
    float duration = 0;
    float magnitude = 0;
    eng::Vec3 shakestart;
    float elapsed = 0;

public:
    eng::ObjRef spritemaskforgems;
    eng::ObjRef finalscoretextobj;
    eng::ObjRef emptytreasurestar;
    float cloudanswer = 0;    // intermediate result after the left tile (two-number lines)
    eng::ObjRef cloudnumber;  // shows cloudanswer on its child "text"; may be empty

    void onFixedStep() override;

    void finalcalculationstype1();
    void finalcalculationstype2();
    void bottomcalculationtype1();
    void bottomcalculationtype2();
    // One tile: its operator applied to lastnum and curnum, as board/rules.h does.
    float calculation(eng::ObjRef opertype, float lastnum, float curnum);
    // The win and what follows it are the level's: victoryparade, Shake,
    // lerpactivate, delayedvictoryscreen and the flight and shrink steps are
    // defined in src/level/victory_parade.cpp.
    // The win test of the last line (none once the level is lost). The first step
    // that finds its exact result equal to the target stops the music, plays the victory sound and starts the
    // parade: shake, flight to `treasure`, shrink, and the victory window.
    void victoryparade();
    // Shakes the camera for duration seconds of game time, then starts the flight.
    eng::Routine Shake(float duration, float magnitude);
    void lerpactivate();
    // Waits 0.5 s, then asks the controller for the victory window.
    eng::Routine delayedvictoryscreen();

private:
    void flightstep();
    void shrinkstep();
    float startValue() const;
    bool previousLineComplete() const;
    // With every tile of the line chosen, the line counts as complete once the
    // lines above it are; with one still blank it shows "--" and is incomplete.
    void updateoperatorsused(bool tileschosen);
    void showText(const char* s);
};

}  // namespace board
