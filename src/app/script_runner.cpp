#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/text_file.h"
#include "platform/sdl_capture.h"

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

// A value as the script would write it: in quotes, with its escapes, cut short
// when it is far longer than any real one.
std::string quote(std::string_view whole) {
    const std::string s = eng::clipped(whole);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

bool parseInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end;
}

bool parseSeconds(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end && std::isfinite(out);
}

// Checks one parsed line and fills the command; returns what is wrong, or "".
std::string parseCommand(const std::vector<std::string>& w, ScriptCommand& c) {
    const std::string& cmd = w[0];
    const size_t n = w.size() - 1;  // arguments
    auto want = [&](size_t count, const char* form) -> std::string {
        if (n == count) return "";
        return "\"" + cmd + "\" takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s") +
               " (" + form + "), got " + std::to_string(n);
    };
    std::string e;
    if (cmd == "scene") {
        if (!(e = want(1, "scene NAME")).empty()) return e;
        c.kind = Kind::Scene;
        c.arg = w[1];
    } else if (cmd == "frames") {
        if (!(e = want(1, "frames N")).empty()) return e;
        if (!parseInt(w[1], c.number) || c.number < 0 || c.number > 10'000'000)
            return "frames needs a whole number from 0 to 10000000, got " + quote(w[1]);
        c.kind = Kind::Frames;
    } else if (cmd == "seconds") {
        if (!(e = want(1, "seconds S")).empty()) return e;
        double s = 0;
        if (!parseSeconds(w[1], s) || s < 0 || s > 100'000)
            return "seconds needs a number of seconds from 0 to 100000, got " + quote(w[1]);
        c.kind = Kind::Frames;
        c.number = std::llround(s * 60.0);
    } else if (cmd == "tap") {
        if (!(e = want(1, "tap PATH")).empty()) return e;
        c.kind = Kind::Tap;
        c.arg = w[1];
    } else if (cmd == "drag") {
        if (!(e = want(5, "drag FROM_X FROM_Y TO_X TO_Y SECONDS")).empty()) return e;
        double v[4];
        for (int i = 0; i < 4; ++i)
            if (!parseSeconds(w[static_cast<size_t>(i) + 1], v[i]) || v[i] < 0 || v[i] > 1)
                return "drag takes screen fractions from 0 to 1, got " + quote(w[static_cast<size_t>(i) + 1]);
        double s = 0;
        if (!parseSeconds(w[5], s) || s < 0 || s > 60)
            return "a drag lasts from 0 to 60 seconds, got " + quote(w[5]);
        c.kind = Kind::Drag;
        c.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
        c.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
        c.number = std::llround(s * 60.0);
    } else if (cmd == "key" || cmd == "hold" || cmd == "release") {
        if (!(e = want(1, (cmd + " back").c_str())).empty()) return e;
        if (w[1] != "back") return "the only key is \"back\", got " + quote(w[1]);
        c.kind = cmd == "key" ? Kind::KeyBack : cmd == "hold" ? Kind::HoldBack : Kind::ReleaseBack;
    } else if (cmd == "app") {
        if (!(e = want(1, "app pause|resume")).empty()) return e;
        if (w[1] != "pause" && w[1] != "resume")
            return "app takes \"pause\" or \"resume\", got " + quote(w[1]);
        c.kind = w[1] == "pause" ? Kind::AppPause : Kind::AppResume;
    } else if (cmd == "pref") {
        if (n < 1 || w[1] != "set") return "pref takes \"set KEY VALUE\"";
        if (n != 3) return "\"pref set\" takes KEY and VALUE";
        if (!parseInt(w[3], c.number) || c.number < std::numeric_limits<int32_t>::min() ||
            c.number > std::numeric_limits<int32_t>::max())
            return "a preference value is a 32-bit whole number, got " + quote(w[3]);
        c.kind = Kind::PrefSet;
        c.arg = w[2];
    } else if (cmd == "network") {
        if (!(e = want(1, "network online|offline|auto")).empty()) return e;
        if (w[1] != "online" && w[1] != "offline" && w[1] != "auto")
            return "network takes \"online\", \"offline\" or \"auto\", got " + quote(w[1]);
        c.kind = Kind::Network;
        c.arg = w[1];
    } else if (cmd == "expect") {
        if (n < 1)
            return "expect needs what to expect: text, active, exists, onscreen, pref, scene, log or saved";
        const std::string& what = w[1];
        if (what == "text") {
            if (n != 3) return "\"expect text\" takes PATH and \"TEXT\"";
            c.kind = Kind::ExpectText;
            c.arg = w[2];
            c.text = w[3];
        } else if (what == "active") {
            if (n != 3) return "\"expect active\" takes PATH and yes or no";
            if (w[3] != "yes" && w[3] != "no") return "\"expect active\" needs yes or no, got " + quote(w[3]);
            c.kind = Kind::ExpectActive;
            c.arg = w[2];
            c.yes = w[3] == "yes";
        } else if (what == "exists") {
            if (n != 3) return "\"expect exists\" takes PATH and yes or no";
            if (w[3] != "yes" && w[3] != "no") return "\"expect exists\" needs yes or no, got " + quote(w[3]);
            c.kind = Kind::ExpectExists;
            c.arg = w[2];
            c.yes = w[3] == "yes";
        } else if (what == "pref") {
            if (n != 3) return "\"expect pref\" takes KEY and VALUE";
            if (!parseInt(w[3], c.number) || c.number < std::numeric_limits<int32_t>::min() ||
                c.number > std::numeric_limits<int32_t>::max())
                return "a preference value is a 32-bit whole number, got " + quote(w[3]);
            c.kind = Kind::ExpectPref;
            c.arg = w[2];
        } else if (what == "onscreen") {
            if (n != 3) return "\"expect onscreen\" takes PATH and yes or no";
            if (w[3] != "yes" && w[3] != "no")
                return "\"expect onscreen\" needs yes or no, got " + quote(w[3]);
            c.kind = Kind::ExpectOnScreen;
            c.arg = w[2];
            c.yes = w[3] == "yes";
        } else if (what == "scene") {
            if (n != 2) return "\"expect scene\" takes NAME";
            c.kind = Kind::ExpectScene;
            c.arg = w[2];
        } else if (what == "log") {
            if (n != 2) return "\"expect log\" takes one \"LINE\"";
            c.kind = Kind::ExpectLog;
            c.text = w[2];
        } else if (what == "saved") {
            if (n != 4) return "\"expect saved\" takes NAME, WIDTH and HEIGHT";
            long long h = 0;
            if (!parseInt(w[3], c.number) || !parseInt(w[4], h) || c.number <= 0 || h <= 0 ||
                c.number > 100000 || h > 100000)
                return "a picture's size is two whole numbers from 1 to 100000, got " + quote(w[3]) + " " +
                       quote(w[4]);
            c.kind = Kind::ExpectSaved;
            c.arg = w[2];
            c.text = w[4];
        } else {
            return "cannot expect " + quote(what) +
                   " (text, active, exists, onscreen, pref, scene, log or saved)";
        }
    } else if (cmd == "screenshot" || cmd == "dump") {
        if (!(e = want(1, (cmd + " FILE").c_str())).empty()) return e;
        c.kind = cmd == "dump" ? Kind::Dump : Kind::Screenshot;
        c.arg = w[1];
    } else if (cmd == "ad") {
        if (!(e = want(1, "ad watch|skip")).empty()) return e;
        if (w[1] != "watch" && w[1] != "skip") return "ad takes \"watch\" or \"skip\", got " + quote(w[1]);
        c.kind = w[1] == "watch" ? Kind::AdWatch : Kind::AdSkip;
    } else {
        return "unknown command " + quote(cmd);
    }
    return "";
}

// Makes the folders a file is to be written in; a failure shows when the file is written.
void makeParentFolders(const std::string& file) {
    std::error_code ec;
    const auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

nlohmann::ordered_json vec(eng::Vec3 v) { return nlohmann::ordered_json::array({v.x, v.y, v.z}); }

}  // namespace

bool splitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n) break;
        if (line[i] == '#') break;  // a comment to the end of the line
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word += c;
                    continue;
                }
                if (i >= n) break;
                const char e = line[i++];
                if (e == '"' || e == '\\')
                    word += e;
                else if (e == 'n')
                    word += '\n';
                else {
                    error = std::string("unknown escape \\") + e + " (only \\\" \\\\ \\n)";
                    return false;
                }
            }
            if (!closed) {
                error = "a quoted word is not closed";
                return false;
            }
            if (i < n && !blank(line[i])) {
                error = "a quoted word must be followed by a blank";
                return false;
            }
        } else {
            while (i < n && !blank(line[i])) {
                if (line[i] == '"') {
                    error = "a quote inside a word (quote the whole word)";
                    return false;
                }
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool parseScript(std::string_view text, const std::string& file, Script& out, std::string& error) {
    out.file = file;
    out.commands.clear();
    int lineNo = 0;
    size_t pos = 0;
    std::vector<std::string> words;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        ++lineNo;
        pos = end + 1;
        std::string what;
        if (!splitScriptLine(line, words, what)) {
            error = file + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        }
        if (words.empty()) continue;
        ScriptCommand c{};
        c.line = lineNo;
        what = parseCommand(words, c);
        if (!what.empty()) {
            error = file + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

bool loadScript(const std::string& path, Script& out, std::string& error) {
    std::string text;
    const std::string fault = eng::readTextFile(path, text);
    if (!fault.empty()) {
        error = path + ": " + fault;
        return false;
    }
    return parseScript(text, path, out, error);
}

ScriptRunner::ScriptRunner(eng::World& world, ScriptHost host) : world_(world), host_(std::move(host)) {}

bool ScriptRunner::frame() {
    if (host_.frame) return host_.frame();
    world_.step(kFrameSeconds);
    return true;
}

std::string ScriptRunner::fail(const ScriptCommand& c, const std::string& what) const {
    return file_ + ":" + std::to_string(c.line) + ": " + what;
}

ScriptResult ScriptRunner::runText(std::string_view text, const std::string& file) {
    Script s;
    std::string error;
    if (!parseScript(text, file, s, error)) return {2, error};
    return run(s);
}

ScriptResult ScriptRunner::run(const Script& script) {
    file_ = script.file;
    logStart_ = eng::logLines().size();
    for (const ScriptCommand& c : script.commands) {
        const std::string what = (this->*handlerFor(c.kind))(c);
        if (!what.empty()) return {1, fail(c, what)};
    }
    return {0, ""};
}

// A switch rather than a map: a new kind without its handler does not compile.
ScriptRunner::Handler ScriptRunner::handlerFor(Kind kind) {
    switch (kind) {
        case Kind::Scene:
            return &ScriptRunner::scene;
        case Kind::Frames:
            return &ScriptRunner::frames;
        case Kind::Tap:
            return &ScriptRunner::tap;
        case Kind::Drag:
            return &ScriptRunner::drag;
        case Kind::KeyBack:
            return &ScriptRunner::keyBack;
        case Kind::HoldBack:
            return &ScriptRunner::holdBack;
        case Kind::ReleaseBack:
            return &ScriptRunner::releaseBack;
        case Kind::AppPause:
            return &ScriptRunner::appPause;
        case Kind::AppResume:
            return &ScriptRunner::appResume;
        case Kind::PrefSet:
            return &ScriptRunner::prefSet;
        case Kind::Network:
            return &ScriptRunner::network;
        case Kind::ExpectText:
            return &ScriptRunner::expectText;
        case Kind::ExpectActive:
            return &ScriptRunner::expectActive;
        case Kind::ExpectExists:
            return &ScriptRunner::expectExists;
        case Kind::ExpectOnScreen:
            return &ScriptRunner::expectOnScreen;
        case Kind::ExpectPref:
            return &ScriptRunner::expectPref;
        case Kind::ExpectScene:
            return &ScriptRunner::expectScene;
        case Kind::ExpectLog:
            return &ScriptRunner::expectLog;
        case Kind::ExpectSaved:
            return &ScriptRunner::expectSaved;
        case Kind::Screenshot:
            return &ScriptRunner::screenshot;
        case Kind::Dump:
            return &ScriptRunner::dump;
        case Kind::AdWatch:
            return &ScriptRunner::ad;
        case Kind::AdSkip:
            return &ScriptRunner::ad;
    }
    return nullptr;
}

std::string ScriptRunner::runFrames(long long count) {
    for (long long i = 0; i < count; ++i)
        if (!frame()) return "expected the window open, got it closed";
    return "";
}

std::string ScriptRunner::scene(const ScriptCommand& c) {
    if (!world_.hasScene(c.arg)) return "expected a scene " + quote(c.arg) + ", got none such";
    // Between frames is where the game's own loads happen (at the end of a frame);
    // then the new scene runs its first frame.
    world_.loadSceneNow(c.arg);
    return runFrames(1);
}

std::string ScriptRunner::frames(const ScriptCommand& c) { return runFrames(c.number); }

std::string ScriptRunner::tap(const ScriptCommand& c) {
    eng::GameObject* o = world_.findPath(c.arg);
    if (!o) return "expected an object " + quote(c.arg) + " to tap, got none";
    if (!o->activeInHierarchy()) return "expected " + quote(c.arg) + " shown to tap, got it inactive";
    eng::Vec2 at;
    if (!world_.screenCentre(o, at))
        return "expected " + quote(c.arg) + " shown to tap, got nothing of it on screen";
    world_.pointerDown(at);
    if (std::string e = runFrames(1); !e.empty()) return e;
    world_.pointerUp(at);
    return runFrames(1);
}

// A finger pressed at from moves in a straight line to `to`, one step a frame for
// the drag's frames, and lifts at once (a quick drag flings what it scrolls); one
// frame runs after the lift.
std::string ScriptRunner::drag(const ScriptCommand& c) {
    const eng::Vec2 a = screenPoint(c.from), b = screenPoint(c.to);
    world_.pointerDown(a);
    const long long steps = std::max<long long>(c.number, 1);
    for (long long i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        world_.pointerMove({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
        if (c.number > 0)
            if (std::string e = runFrames(1); !e.empty()) return e;
    }
    world_.pointerUp(b);
    return runFrames(1);
}

eng::Vec2 ScriptRunner::screenPoint(eng::Vec2 fraction) const {
    const eng::Camera* cam = world_.mainCamera();
    const float halfH = cam ? cam->orthographicSize : eng::kViewHeight / 2;
    const float aspect = world_.screenHeight() > 0 ? static_cast<float>(world_.screenWidth()) /
                                                         static_cast<float>(world_.screenHeight())
                                                   : eng::kRefWidth / eng::kRefHeight;
    const eng::Vec3 centre = cam ? cam->gameObject().position() : eng::Vec3{};
    return {centre.x + (fraction.x - 0.5f) * 2 * halfH * aspect, centre.y + (0.5f - fraction.y) * 2 * halfH};
}

bool ScriptRunner::onScreen(eng::Vec2 p) const {
    const eng::Vec2 lo = screenPoint({0, 1}), hi = screenPoint({1, 0});
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// Holds when the object's visible centre is on the screen and inside the viewport
// of every scroll view whose content holds it: where a finger could reach it.
std::string ScriptRunner::expectOnScreen(const ScriptCommand& c) {
    eng::GameObject* o = world_.findPath(c.arg);
    if (!o) return "expected an object " + quote(c.arg) + ", got none";
    world_.updateLayout();
    eng::Vec2 at;
    bool seen = o->activeInHierarchy() && world_.screenCentre(o, at) && onScreen(at);
    for (eng::GameObject* a = o->parent(); a && seen; a = a->parent()) {
        const auto* view = a->get<eng::ScrollView>();
        if (!view || !view->enabled()) continue;
        eng::Vec2 q[4];
        if (!world_.worldQuad(a, q)) continue;
        const float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}),
                    x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
        const float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}),
                    y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
        seen = at.x >= x0 && at.x <= x1 && at.y >= y0 && at.y <= y1;
    }
    if (seen == c.yes) return "";
    return "expected " + quote(c.arg) + (c.yes ? " on screen" : " off the screen") + ", got it " +
           (seen ? "on screen" : "off the screen");
}

std::string ScriptRunner::keyBack(const ScriptCommand&) {
    world_.input().press(eng::kBackKey);
    if (std::string e = runFrames(1); !e.empty()) return e;
    world_.input().release(eng::kBackKey);
    return "";
}

std::string ScriptRunner::holdBack(const ScriptCommand&) {
    world_.input().press(eng::kBackKey);
    return "";
}

std::string ScriptRunner::releaseBack(const ScriptCommand&) {
    world_.input().release(eng::kBackKey);
    return "";
}

std::string ScriptRunner::appPause(const ScriptCommand&) {
    world_.appPause(true);
    return "";
}

std::string ScriptRunner::appResume(const ScriptCommand&) {
    world_.appPause(false);
    return "";
}

std::string ScriptRunner::prefSet(const ScriptCommand& c) {
    world_.prefs().setInt(c.arg, static_cast<int32_t>(c.number));
    return "";
}

std::string ScriptRunner::network(const ScriptCommand& c) {
    if (!host_.network) return "expected a network service to set, got none";
    using O = platform::DesktopNetwork::Override;
    host_.network->setOverride(c.arg == "online" ? O::Online : c.arg == "offline" ? O::Offline : O::None);
    return "";
}

std::string ScriptRunner::expectText(const ScriptCommand& c) {
    const std::string want = "expected text " + quote(c.text) + " at " + quote(c.arg);
    eng::GameObject* o = world_.findPath(c.arg);
    if (!o) return want + ", got no object";
    const std::string* shown = nullptr;
    if (auto* t = o->get<eng::Text>())
        shown = &t->text;
    else if (auto* wt = o->get<eng::WorldText>())
        shown = &wt->text;
    if (!shown) return want + ", got an object with no text";
    if (*shown != c.text) return want + ", got " + quote(*shown);
    return "";
}

std::string ScriptRunner::expectActive(const ScriptCommand& c) {
    eng::GameObject* o = world_.findPath(c.arg);
    const std::string want = std::string("expected ") + quote(c.arg) + " active " + (c.yes ? "yes" : "no");
    if (!o) return want + ", got no object";
    const bool active = o->activeInHierarchy();
    if (active == c.yes) return "";
    std::string got = active ? "yes" : "no";
    if (!active && o->activeSelf()) got += " (its own flag is on, a parent is inactive)";
    return want + ", got " + got;
}

std::string ScriptRunner::expectExists(const ScriptCommand& c) {
    eng::GameObject* o = world_.findPath(c.arg);
    const bool exists = o && !o->markedForDestroy();
    if (exists == c.yes) return "";
    return std::string("expected ") + quote(c.arg) + (c.yes ? " to exist" : " not to exist") + ", got " +
           (exists ? "an object" : "no object");
}

std::string ScriptRunner::expectPref(const ScriptCommand& c) {
    const int32_t v = world_.prefs().getInt(c.arg);
    if (v == c.number) return "";
    return "expected pref " + quote(c.arg) + " " + std::to_string(c.number) + ", got " + std::to_string(v) +
           (world_.prefs().has(c.arg) ? "" : " (not set)");
}

std::string ScriptRunner::expectScene(const ScriptCommand& c) {
    if (world_.activeSceneName() == c.arg) return "";
    return "expected scene " + quote(c.arg) + ", got " + quote(world_.activeSceneName());
}

std::string ScriptRunner::expectLog(const ScriptCommand& c) {
    const auto& lines = eng::logLines();
    const size_t from = logStart_ <= lines.size() ? logStart_ : 0;
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == c.text) return "";
    std::string got = "no such line since the script began";
    if (lines.size() > from) got += " (last: " + quote(lines.back()) + ")";
    return "expected log line " + quote(c.text) + ", got " + got;
}

// The game's files are written by workers: they are waited for first.
std::string ScriptRunner::expectSaved(const ScriptCommand& c) {
    eng::joinFileWriters();
    const std::string path = world_.services().app->dataPath() + "/" + c.arg;
    int w = 0, h = 0;
    if (!platform::pngSize(path, w, h))
        return "expected a PNG picture saved as " + quote(c.arg) + ", got none";
    const std::string want = std::to_string(c.number) + " x " + c.text,
                      got = std::to_string(w) + " x " + std::to_string(h);
    if (want == got) return "";
    return "expected " + quote(c.arg) + " of " + want + " pixels, got " + got;
}

std::string ScriptRunner::screenshot(const ScriptCommand& c) {
    makeParentFolders(c.arg);
    if (!host_.screenshot || !host_.screenshot(c.arg))
        return "expected a screenshot written to " + quote(c.arg) + ", got a failure";
    return "";
}

std::string ScriptRunner::dump(const ScriptCommand& c) {
    makeParentFolders(c.arg);
    std::ofstream out(c.arg, std::ios::binary | std::ios::trunc);
    out << dumpWorldJson(world_) << "\n";
    out.close();
    if (!out) return "expected the dump written to " + quote(c.arg) + ", got a failure";
    return "";
}

std::string ScriptRunner::ad(const ScriptCommand& c) {
    const bool watch = c.kind == Kind::AdWatch;
    if (!host_.ads || !(watch ? host_.ads->watchCurrent() : host_.ads->skipCurrent()))
        return "expected an ad video showing, got none";
    return runFrames(1);
}

std::string dumpWorldJson(eng::World& world) {
    using J = nlohmann::ordered_json;
    world.updateLayout();
    J objects = J::array();
    for (eng::GameObject* o : world.allObjects()) {
        J j;
        j["path"] = o->path();
        j["active"] = o->activeInHierarchy();
        j["activeSelf"] = o->activeSelf();
        j["position"] = vec(o->position());
        j["scale"] = vec(o->lossyScale());
        j["rotation"] = o->rotation();
        if (auto* s = o->get<eng::SpriteRenderer>())
            j["sprite"] = s->sprite;
        else if (auto* img = o->get<eng::Image>(); img && !img->sprite.empty())
            j["sprite"] = img->sprite;
        if (auto* t = o->get<eng::Text>())
            j["text"] = t->text;
        else if (auto* wt = o->get<eng::WorldText>())
            j["text"] = wt->text;
        if (auto* b = o->get<eng::Button>()) j["interactable"] = b->interactable;
        objects.push_back(std::move(j));
    }
    J root;
    root["scene"] = world.activeSceneName();
    root["timeScale"] = world.timeScale();
    root["objects"] = std::move(objects);
    return root.dump(2);
}

}  // namespace app
