// The daily scene "Daily": the day's board played in the level's own scene, with
// a calendar window of the month (the streak, the days solved, earlier days to
// play) and a share that gives nothing of the board away.
#pragma once

#include "engine/behaviour.h"
#include "engine/civil_date.h"
#include "engine/world.h"

namespace scenes {

// A day button of the calendar, for the words a screen reader says of it.
class calendar_day : public eng::Behaviour {
public:
    eng::CivilDate day;
    bool solved = false;
    bool today = false;
    bool playing = false;  // the board on the screen is this day's
};

// Builds the day's puzzle for the day chosen (level::chosenDailyDay).
void buildDailyScene(eng::World& world);

// The words for a day button: "January 4, today, solved".
std::string calendarDayName(const calendar_day& d);

}  // namespace scenes
