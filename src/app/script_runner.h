// Scenario scripts: one command per line, run against a live world frame by frame
// with exactly 1/60 s per frame. docs/scripting.md describes the language.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world.h"
#include "platform/desktop/desktop_ads.h"
#include "platform/desktop/desktop_services.h"

namespace app {

struct ScriptCommand {
    enum class Kind {
        Scene,           // scene NAME
        Frames,          // frames N
        Tap,             // tap PATH
        Drag,            // drag FROM_X FROM_Y TO_X TO_Y SECONDS
        KeyBack,         // key KEY (number: its code; shift-tab holds shift around tab)
        HoldBack,        // hold KEY
        ReleaseBack,     // release KEY
        AppPause,        // app pause
        AppResume,       // app resume
        PrefSet,         // pref set KEY VALUE
        Network,         // network online|offline|auto
        Date,            // date YYYY-MM-DD
        ExpectText,      // expect text PATH "TEXT"
        ExpectActive,    // expect active PATH yes|no
        ExpectExists,    // expect exists PATH yes|no
        ExpectOnScreen,  // expect onscreen PATH yes|no
        ExpectPref,      // expect pref KEY VALUE
        ExpectScene,     // expect scene NAME
        ExpectLog,       // expect log "LINE"
        ExpectSaved,     // expect saved NAME W H
        ExpectFocus,     // expect focus "NAME"
        ExpectRing,      // expect ring yes|no
        ExpectSaid,      // expect said "WORDS"
        Screenshot,      // screenshot FILE
        Dump,            // dump FILE
        AdWatch,         // ad watch
        AdSkip,          // ad skip
    };
    Kind kind;
    int line = 0;
    std::string arg;       // the name, path, key, file or line
    std::string text;      // expected text
    long long number = 0;  // frame count, pref value
    bool yes = false;
    // drag: screen fractions, 0 0 the top-left corner and 1 1 the bottom-right
    eng::Vec2 from, to;
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

// Splits one line into words: blanks separate them, a word in double quotes may
// hold blanks and the escapes \" \\ \n, an unquoted word starting with '#' begins
// a comment. False with `error` set for a malformed line.
bool splitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error);

// Parses a whole script. False with `error` = "FILE:LINE: what is wrong" at the
// first bad line.
bool parseScript(std::string_view text, const std::string& file, Script& out, std::string& error);
bool loadScript(const std::string& path, Script& out, std::string& error);

// What the runner needs from the program around the world.
struct ScriptHost {
    // Runs one frame of exactly 1/60 s: events, world step, present. False when
    // the window was closed. Defaults to world.step(1/60) alone.
    std::function<bool()> frame;
    // Writes the last rendered frame as a PNG; false on failure.
    std::function<bool(const std::string&)> screenshot;
    platform::AdControl* ads = nullptr;
    platform::DesktopNetwork* network = nullptr;
    platform::DesktopCalendar* calendar = nullptr;  // the day a `date` command fixes
};

struct ScriptResult {
    int exitCode = 0;     // 0 every expectation held, 1 one failed, 2 malformed script
    std::string message;  // "FILE:LINE: expected ..., got ..." when not 0
};

class ScriptRunner {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    ScriptRunner(eng::World& world, ScriptHost host);
    ScriptResult run(const Script& script);
    // Parses and runs; a malformed script runs nothing.
    ScriptResult runText(std::string_view text, const std::string& file);

private:
    // One command: "" when it held, else what went wrong ("expected ..., got ...").
    using Handler = std::string (ScriptRunner::*)(const ScriptCommand&);
    static Handler handlerFor(ScriptCommand::Kind kind);

    std::string scene(const ScriptCommand& c);
    std::string frames(const ScriptCommand& c);
    std::string tap(const ScriptCommand& c);
    std::string drag(const ScriptCommand& c);
    std::string keyBack(const ScriptCommand& c);
    std::string holdBack(const ScriptCommand& c);
    std::string releaseBack(const ScriptCommand& c);
    std::string appPause(const ScriptCommand& c);
    std::string appResume(const ScriptCommand& c);
    std::string prefSet(const ScriptCommand& c);
    std::string network(const ScriptCommand& c);
    std::string date(const ScriptCommand& c);
    std::string expectText(const ScriptCommand& c);
    std::string expectActive(const ScriptCommand& c);
    std::string expectExists(const ScriptCommand& c);
    std::string expectOnScreen(const ScriptCommand& c);
    std::string expectPref(const ScriptCommand& c);
    std::string expectScene(const ScriptCommand& c);
    std::string expectLog(const ScriptCommand& c);
    std::string expectSaved(const ScriptCommand& c);
    std::string expectFocus(const ScriptCommand& c);
    std::string expectRing(const ScriptCommand& c);
    std::string expectSaid(const ScriptCommand& c);
    std::string screenshot(const ScriptCommand& c);
    std::string dump(const ScriptCommand& c);
    std::string ad(const ScriptCommand& c);

    bool frame();
    // A point of the screen given as fractions (0 0 top-left, 1 1 bottom-right), in world units.
    eng::Vec2 screenPoint(eng::Vec2 fraction) const;
    bool onScreen(eng::Vec2 worldPos) const;
    // Runs count frames; "" when they ran, else the closed-window failure.
    std::string runFrames(long long count);
    std::string fail(const ScriptCommand& c, const std::string& what) const;
    eng::World& world_;
    ScriptHost host_;
    std::string file_;
    size_t logStart_ = 0;
};

// The JSON of `dump`: the scene's name, the time scale and every object.
std::string dumpWorldJson(eng::World& world);

}  // namespace app
