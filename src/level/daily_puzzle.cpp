#include "level/daily_puzzle.h"

#include "engine/components.h"
#include "progress/daily_record.h"

namespace level {
namespace {

constexpr const char* kChoiceObject = "DailyDay";

// The chosen day, on a root object kept across scene loads.
class daily_choice : public eng::Behaviour {
public:
    eng::CivilDate day;
};

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

bool after(eng::CivilDate a, eng::CivilDate b) { return eng::daysFromCivil(a) > eng::daysFromCivil(b); }

}  // namespace

void daily_puzzle::onStart() {
    if (eng::GameObject* label = world().find("levelnumber"))
        if (auto* t = label->get<eng::Text>()) t->text = dailyLabel(day);
}

bool daily_puzzle::recordsolved() {
    return progress::recordDailySolved(world().prefs(), day, world().services().calendar->today());
}

bool daily_puzzle::solved() const { return progress::dailySolved(world().prefs(), day); }

eng::CivilDate chosenDailyDay(eng::World& w) {
    const eng::CivilDate today = w.services().calendar->today();
    const eng::GameObject* o = w.find(kChoiceObject);
    const auto* choice = o ? o->get<daily_choice>() : nullptr;
    if (!choice || after(choice->day, today)) return today;
    return choice->day;
}

void openDailyPuzzle(eng::World& w, eng::CivilDate day) {
    const eng::CivilDate today = w.services().calendar->today();
    eng::GameObject* o = w.find(kChoiceObject);
    if (!o) {
        o = w.create(kChoiceObject);
        w.keepAcrossLoads(o);
    }
    auto* choice = o->get<daily_choice>();
    if (!choice) choice = o->add<daily_choice>();
    choice->day = after(day, today) ? today : day;
    w.setTimeScale(1);
    w.loadScene(kDailyScene);
}

const char* monthName(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }

std::string dailyLabel(eng::CivilDate day) {
    return "Daily " + std::string(monthName(day.month)).substr(0, 3) + " " + std::to_string(day.day);
}

}  // namespace level
