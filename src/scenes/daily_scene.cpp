#include "scenes/daily_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "effects/shake_icon.h"
#include "engine/components.h"
#include "level/controller.h"
#include "level/daily_board.h"
#include "level/daily_puzzle.h"
#include "level/daily_share.h"
#include "level/game_script.h"
#include "progress/daily_record.h"
#include "rewards/video_offer.h"
#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"
#include "tutorial/screenshot.h"

namespace scenes {
namespace {

using eng::CivilDate;
using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::World;

using namespace kit;

// --- the calendar window, reference units from its centre
// Tall enough for a month over six weeks and the legend under it.
constexpr Vec2 kCalendarPanel{1000, 1350};
constexpr float kCalendarY = -40;
constexpr float kPanelTop = kCalendarPanel.y / 2;
constexpr float kStreakY = kPanelTop - 220;
constexpr float kWeekdayY = kPanelTop - 310;
constexpr float kFirstRowY = kPanelTop - 410;
// A day's place: seven across the panel, touching tap areas with the faces apart.
constexpr float kDayPitch = 128, kDayFace = 114;
constexpr float kDayFont = 48;
constexpr float kTickSize = 56;
constexpr float kLegendGap = 130;  // from the last row of days down to the legend
constexpr float kCloseButton = 150;
const Color kLaterInk = Color::hex(0x3B2412, 0.45f);

// The level's bottom-left corner, mirroring the hint button.
constexpr Vec2 kCalendarButtonPos{125, 170};
constexpr float kCalendarButton = 170;

// The victory window's row of buttons (as the level's end windows place them).
constexpr Vec2 kShareAt{250, -340};
constexpr float kShareButton = 200;

constexpr const char* kWeekdays[7] = {"M", "T", "W", "T", "F", "S", "S"};

std::string daysWord(int n) { return std::to_string(n) + (n == 1 ? " day" : " days"); }

// One day of the grid: a paper face to press, gold for today, a tick once solved;
// a day still to come shows only its number on a dashed ring and takes no press.
void dayButton(World& w, GameObject* days, level::game_script* gs, CivilDate day, CivilDate today,
               CivilDate playing, Vec2 at, bool solved) {
    const long long n = eng::daysFromCivil(day), t = eng::daysFromCivil(today);
    GameObject* o = centred(w, "day" + std::to_string(day.day), days, at, {kDayPitch, kDayPitch});
    auto* hit = o->add<eng::Image>();
    hit->color = Color{1, 1, 1, 0};
    const bool later = n > t;
    GameObject* face = centred(w, "face", o, {0, 0}, {kDayFace, kDayFace});
    picture(face, later ? "day_later" : n == t ? "day_today" : "day_cell", false);
    text(w, "text", o, {0, 6}, {kDayFace, kDayFace * 0.6f}, std::to_string(day.day), kDayFont,
         later ? kLaterInk : kInk, "title")
        ->wrap = false;
    if (solved) picture(centred(w, "tick", o, {38, -36}, {kTickSize, kTickSize}), "tick", false);
    auto* about = o->add<calendar_day>();
    about->day = day;
    about->solved = solved;
    about->today = n == t;
    about->playing = day == playing;
    if (later) return;  // nothing to open yet
    hit->raycastTarget = true;
    o->add<eng::Button>();
    const eng::CompRef<level::game_script> ref(gs);
    onClick(o, [ref, day, playing, &w] {
        level::game_script* c = ref.get();
        if (!c) return;
        c->clicksound();
        if (day == playing)
            c->destroycalendarmenu();
        else
            level::openDailyPuzzle(w, day);
    });
}

// The month of `playing` with its days, the streak as of today and a legend.
GameObject* buildCalendarWindow(World& w, GameObject* canvas, level::game_script* gs, CivilDate playing,
                                CivilDate today) {
    const eng::Prefs& prefs = w.prefs();
    const std::string title =
        std::string(level::monthName(playing.month)) + " " + std::to_string(playing.year);
    GameObject* win = window(w, "calendarwindow", canvas, {0, kCalendarY}, kCalendarPanel, "panel", title);

    text(w, "streak", win, {-215, kStreakY}, {420, 80},
         "Streak: " + daysWord(progress::currentStreak(prefs, today)), kBodyFont)
        ->wrap = false;
    text(w, "best", win, {215, kStreakY}, {420, 80}, "Best: " + daysWord(progress::bestStreak(prefs)),
         kBodyFont)
        ->wrap = false;

    for (int c = 0; c < 7; ++c)
        text(w, "weekday" + std::to_string(c + 1), win, {(static_cast<float>(c) - 3) * kDayPitch, kWeekdayY},
             {kDayPitch, 60}, kWeekdays[c], kCaptionFont, kInk, "title");

    GameObject* days = centred(w, "days", win, {0, 0}, {7 * kDayPitch, 6 * kDayPitch});
    const int first = eng::weekdayOf({playing.year, playing.month, 1}) - 1;  // 0 for Monday
    const std::vector<int> solved = progress::dailySolvedDays(prefs, playing.year, playing.month);
    const int count = eng::daysInMonth(playing.year, playing.month);
    const int rows = (first + count + 6) / 7;
    for (int d = 1; d <= count; ++d) {
        const int cell = first + d - 1;
        const Vec2 at{(static_cast<float>(cell % 7) - 3) * kDayPitch,
                      kFirstRowY - static_cast<float>(cell / 7) * kDayPitch};
        const bool isSolved = std::find(solved.begin(), solved.end(), d) != solved.end();
        dayButton(w, days, gs, {playing.year, playing.month, d}, today, playing, at, isSolved);
    }

    // What the marks mean, in words beside them, under the last row.
    const float legendY = kFirstRowY - static_cast<float>(rows - 1) * kDayPitch - kLegendGap;
    picture(centred(w, "legend_tick", win, {-330, legendY}, {kTickSize, kTickSize}), "tick", false);
    text(w, "legend_solved", win, {-190, legendY}, {200, 70}, "solved", kCaptionFont)->wrap = false;
    picture(centred(w, "legend_today", win, {40, legendY}, {70, 70}), "day_today", false);
    text(w, "legend_now", win, {170, legendY}, {200, 70}, "today", kCaptionFont)->wrap = false;

    GameObject* close = roundButton(w, "close", win, {kCalendarPanel.x / 2 - 90, kCalendarPanel.y / 2 - 90},
                                    kCloseButton, "icon_close", kIconShare, kIconLift);
    onClickWithSound(close, gs, &level::game_script::destroycalendarmenu);
    gs->calendarwindow = win;
    return win;
}

}  // namespace

std::string calendarDayName(const calendar_day& d) {
    std::string out = std::string(level::monthName(d.day.month)) + " " + std::to_string(d.day.day);
    if (d.today) out += ", today";
    if (d.solved) out += ", solved";
    if (d.playing) out += ", on the board";
    return out;
}

void buildDailyScene(World& w) {
    const CivilDate today = w.services().calendar->today();
    const CivilDate day = level::chosenDailyDay(w);
    const level::DailyBoard board = level::dailyBoard(day);
    buildLevelScene(w, board.level);

    level::game_script* gs = level::controller(w);
    GameObject* canvas = w.find("Canvas");
    if (!gs || !canvas) return;
    gs->menuscene = "Map";
    auto* puzzle = gs->gameObject().add<level::daily_puzzle>();
    puzzle->day = day;
    puzzle->likelevel = board.likeLevel;

    // The calendar's button in the corner the hint button leaves free.
    GameObject* open =
        roundButton(w, "calendar", canvas, {0, 0}, kCalendarButton, "icon_calendar", 0.56f, 0.02f);
    auto* rt = open->get<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->setAnchoredPosition(kCalendarButtonPos);
    // Under the overlay and the windows, as the level's other controls: they
    // move after it, in their order.
    std::vector<GameObject*> above;
    bool fromOverlay = false;
    for (GameObject* c : canvas->children()) {
        fromOverlay = fromOverlay || c->name == "black";
        if (fromOverlay && c != open) above.push_back(c);
    }
    for (GameObject* c : above) c->moveLast();
    onClickWithSound(open, gs, &level::game_script::displaycalendarmenu);
    buildCalendarWindow(w, canvas, gs, day, today);

    // The shares send words of the day's own: the date, how it went, one mark a line.
    auto* shot = gs->gameObject().get<tutorial::screenshot>();
    if (shot) {
        shot->ownsubject = "Operator Isle daily puzzle";
        const eng::CompRef<level::game_script> ref(gs);
        shot->owntext = [ref, board, &w] {
            const level::game_script* c = ref.get();
            const bool solved = c && (c->victoryachieved || progress::dailySolved(w.prefs(), board.date));
            return level::dailyShareText(board, solved, c ? c->hintcount : 0, level::storePageLink(w));
        };
    }
    if (GameObject* words = w.findPath("Canvas/challengewindow/text"))
        if (auto* t = words->get<eng::Text>())
            t->text = "Share how the day's puzzle went, with no answer in it!";

    // The victory window: the day is solved, there is no next level, and the
    // result can be shared from where the next button stood.
    if (GameObject* win = gs->victorywindow.get()) {
        if (auto* t = win->child("completed") ? win->child("completed")->get<eng::Text>() : nullptr)
            t->text = "Daily puzzle solved";
        if (GameObject* next = win->child("next")) next->setActive(false);
        GameObject* share = roundButton(w, "share", win, kShareAt, kShareButton, "icon_share", 0.56f);
        // It beckons as the next button does in a level.
        auto* beckon = share->child("icon")->add<effects::shake_icon>();
        beckon->start = 1.5f;
        beckon->frequency = 1.2f;
        // Before the flying coin, which flies over everything in the window.
        if (GameObject* coin = win->child("coin_win")) coin->moveLast();
        if (shot) {
            const eng::CompRef<level::game_script> ref(gs);
            onClick(share, [ref, shot] {
                if (level::game_script* c = ref.get()) c->clicksound();
                shot->Challengefriends();
            });
        }
    }
}

}  // namespace scenes
