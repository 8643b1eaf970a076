// A day's puzzle played on a level scene: which day's board it is, the level of
// its size (its coins), and the day the daily scene is asked to play, which lasts
// across scene loads so a restart replays the same day.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/civil_date.h"
#include "engine/world.h"

namespace level {

inline constexpr const char* kDailyScene = "Daily";

// On the daily scene's "Main Camera", beside the level controller, which asks
// it how a win pays and where its buttons lead.
class daily_puzzle : public eng::Behaviour {
public:
    eng::CivilDate day;  // designer: the board's date
    int likelevel = 1;   // designer: the level (1..80) whose size the board has

    // Labels the level's ribbon with the day ("Daily Jan 4").
    void onStart() override;
    // Records the day solved while the player's calendar reads today; true the
    // first time the day is solved, when its coins are paid.
    bool recordsolved();
    // The day has been solved, in this play or an earlier one.
    bool solved() const;
};

// The day the daily scene plays: the one last chosen, never later than today;
// today when none was chosen.
eng::CivilDate chosenDailyDay(eng::World& w);
// Chooses the day (later than today: today) and loads the daily scene.
void openDailyPuzzle(eng::World& w, eng::CivilDate day);

// "January" .. "December"; "" for a month out of range.
const char* monthName(int month);
// The ribbon's words for a day: "Daily Jan 4".
std::string dailyLabel(eng::CivilDate day);

}  // namespace level
