#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/file_writer.h"
#include "engine/focus.h"
#include "engine/log.h"
#include "engine/text_file.h"
#include "platform/png_size.h"

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

// A value as the script would write it: in quotes, with its escapes, cut short
// when it is far longer than any real one.
std::string quote(std::string_view whole) {
    const std::string s = eng::clipped(whole);
    std::string out = "\"";
    // Writes the three escapes that splitScriptLine reads, so a quoted value that was not cut
    // short can be pasted back into a script.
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

// The word must be a number from its first to its last character: "12a", "1.5" and "+5" fail, as
// does a value beyond long long. Callers apply their own range afterwards.
bool parseInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end;
}

bool parseSeconds(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // from_chars also reads "inf" and "nan". NaN has to be stopped here, because it would pass the
    // callers' range tests: both nan < 0 and nan > 60 are false.
    return !s.empty() && ec == std::errc() && p == end && std::isfinite(out);
}

// One line's words as the parsers below check them.
struct Line {
    // A reference to the caller's words, so a Line must not outlive them; parseCommand builds one
    // for the length of a single call.
    const std::vector<std::string>& w;
    // One less than the number of words, which makes w[n] the last argument and w[0] the command
    // itself.
    size_t n;  // arguments after the command word

    // "" when the command has `count` arguments, else what is wrong; form shows them.
    std::string want(size_t count, const std::string& form) const {
        if (n == count) return "";
        return "\"" + w[0] + "\" takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s") +
               " (" + form + "), got " + std::to_string(n);
    }
};

// Each parser checks one command's line and fills the command; it returns what is
// wrong, or "".
using Parser = std::string (*)(const Line&, ScriptCommand&);

// The number is read as a long long so that one outside the 32-bit range can be reported instead
// of wrapping. prefSet relies on this check when it narrows the value.
std::string prefValue(const std::string& s, long long& out) {
    if (!parseInt(s, out) || out < std::numeric_limits<int32_t>::min() ||
        out > std::numeric_limits<int32_t>::max())
        return "a preference value is a 32-bit whole number, got " + quote(s);
    return "";
}

std::string parseScene(const Line& l, ScriptCommand& c) {
    if (std::string e = l.want(1, "scene NAME"); !e.empty()) return e;
    c.kind = Kind::Scene;
    c.arg = l.w[1];
    return "";
}

std::string parseFrames(const Line& l, ScriptCommand& c) {
    if (std::string e = l.want(1, "frames N"); !e.empty()) return e;
    // The number is read straight into the command. A refused command never reaches the list, so a
    // value left there by a failed check does no harm.
    if (!parseInt(l.w[1], c.number) || c.number < 0 || c.number > 10'000'000)
        return "frames needs a whole number from 0 to 10000000, got " + quote(l.w[1]);
    c.kind = Kind::Frames;
    return "";
}

// There is no command kind for seconds: the time is turned into frames at 60 a second and runs as
// a frames command.
std::string parseSecondsCommand(const Line& l, ScriptCommand& c) {
    if (std::string e = l.want(1, "seconds S"); !e.empty()) return e;
    double s = 0;
    if (!parseSeconds(l.w[1], s) || s < 0 || s > 100'000)
        return "seconds needs a number of seconds from 0 to 100000, got " + quote(l.w[1]);
    c.kind = Kind::Frames;
    // Rounds to the nearest frame: 0.5 gives 30, 0.01 gives 0.6 and so 1 frame, and 0.008 gives
    // 0.48 and so none.
    c.number = std::llround(s * 60.0);
    return "";
}

std::string parseTap(const Line& l, ScriptCommand& c) {
    if (std::string e = l.want(1, "tap PATH"); !e.empty()) return e;
    c.kind = Kind::Tap;
    c.arg = l.w[1];
    return "";
}

// The points stay fractions of the screen here, since a script is parsed without a world;
// ScriptRunner::drag converts them when the command runs.
std::string parseDrag(const Line& l, ScriptCommand& c) {
    if (std::string e = l.want(5, "drag FROM_X FROM_Y TO_X TO_Y SECONDS"); !e.empty()) return e;
    double v[4];
    // The four fractions are words 1 to 4, in the order from x, from y, to x, to y; word 5 is the
    // duration.
    for (int i = 0; i < 4; ++i)
        if (!parseSeconds(l.w[static_cast<size_t>(i) + 1], v[i]) || v[i] < 0 || v[i] > 1)
            return "drag takes screen fractions from 0 to 1, got " + quote(l.w[static_cast<size_t>(i) + 1]);
    double s = 0;
    if (!parseSeconds(l.w[5], s) || s < 0 || s > 60)
        return "a drag lasts from 0 to 60 seconds, got " + quote(l.w[5]);
    c.kind = Kind::Drag;
    c.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
    c.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
    // A duration of 0 is allowed and gives 0 frames, which drag treats as a special case.
    c.number = std::llround(s * 60.0);
    return "";
}

// The keys a script presses, by name.
struct KeyName {
    const char* name;
    int code;
};
constexpr KeyName kKeyNames[] = {
    {"back", eng::kBackKey},   {"tab", eng::kTabKey},   {"enter", eng::kEnterKey},
    {"space", eng::kSpaceKey}, {"left", eng::kLeftKey}, {"right", eng::kRightKey},
    {"up", eng::kUpKey},       {"down", eng::kDownKey}, {"shift", eng::kShiftKey},
};
constexpr int kShiftTab = -1;  // key shift-tab: tab with shift held

// key KEY, hold KEY, release KEY
std::string parseKey(const Line& l, ScriptCommand& c) {
    const std::string& cmd = l.w[0];
    if (std::string e = l.want(1, cmd + " KEY"); !e.empty()) return e;
    c.kind = cmd == "key" ? Kind::KeyBack : cmd == "hold" ? Kind::HoldBack : Kind::ReleaseBack;
    if (cmd == "key" && l.w[1] == "shift-tab") {
        c.number = kShiftTab;
        return "";
    }
    for (const KeyName& k : kKeyNames)
        if (l.w[1] == k.name) {
            c.number = k.code;
            return "";
        }
    return "the keys are back, tab, shift-tab (key only), enter, space, left, right, up, down and shift, "
           "got " +
           quote(l.w[1]);
}

std::string parseApp(const Line& l, ScriptCommand& c) {
    if (std::string e = l.want(1, "app pause|resume"); !e.empty()) return e;
    if (l.w[1] != "pause" && l.w[1] != "resume")
        return "app takes \"pause\" or \"resume\", got " + quote(l.w[1]);
    c.kind = l.w[1] == "pause" ? Kind::AppPause : Kind::AppResume;
    return "";
}

std::string parsePref(const Line& l, ScriptCommand& c) {
    // The count is tested first because w[1] exists only when there is an argument. In "pref set
    // KEY VALUE" the word "set" counts as one, which is why three are required below.
    if (l.n < 1 || l.w[1] != "set") return "pref takes \"set KEY VALUE\"";
    if (l.n != 3) return "\"pref set\" takes KEY and VALUE";
    if (std::string e = prefValue(l.w[3], c.number); !e.empty()) return e;
    c.kind = Kind::PrefSet;
    c.arg = l.w[2];
    return "";
}

std::string parseNetwork(const Line& l, ScriptCommand& c) {
    if (std::string e = l.want(1, "network online|offline|auto"); !e.empty()) return e;
    if (l.w[1] != "online" && l.w[1] != "offline" && l.w[1] != "auto")
        return "network takes \"online\", \"offline\" or \"auto\", got " + quote(l.w[1]);
    c.kind = Kind::Network;
    c.arg = l.w[1];
    return "";
}

std::string parseDate(const Line& l, ScriptCommand& c) {
    if (std::string e = l.want(1, "date YYYY-MM-DD"); !e.empty()) return e;
    eng::CivilDate day;
    if (!eng::parseDate(l.w[1], day)) return "date takes a calendar date YYYY-MM-DD, got " + quote(l.w[1]);
    c.kind = Kind::Date;
    c.arg = l.w[1];
    return "";
}

// screenshot FILE, dump FILE
std::string parseFileCommand(const Line& l, ScriptCommand& c) {
    const std::string& cmd = l.w[0];
    if (std::string e = l.want(1, cmd + " FILE"); !e.empty()) return e;
    // One parser serves both commands, told apart by the command word, which was matched in
    // kCommands before the call.
    c.kind = cmd == "dump" ? Kind::Dump : Kind::Screenshot;
    c.arg = l.w[1];
    return "";
}

std::string parseAd(const Line& l, ScriptCommand& c) {
    if (std::string e = l.want(1, "ad watch|skip"); !e.empty()) return e;
    if (l.w[1] != "watch" && l.w[1] != "skip") return "ad takes \"watch\" or \"skip\", got " + quote(l.w[1]);
    c.kind = l.w[1] == "watch" ? Kind::AdWatch : Kind::AdSkip;
    return "";
}

// --- expect WHAT ...

std::string expectText(const Line& l, ScriptCommand& c) {
    // The counts in the expect parsers include the word after "expect": for expect text PATH
    // "TEXT" n is 3, the path is w[2] and the text w[3]. A text with blanks has to be quoted, or
    // it splits into more words and fails here.
    if (l.n != 3) return "\"expect text\" takes PATH and \"TEXT\"";
    c.kind = Kind::ExpectText;
    c.arg = l.w[2];
    c.text = l.w[3];
    return "";
}

// expect active|exists|onscreen PATH yes|no
std::string expectYesNo(const Line& l, ScriptCommand& c) {
    const std::string& what = l.w[1];
    if (l.n != 3) return "\"expect " + what + "\" takes PATH and yes or no";
    if (l.w[3] != "yes" && l.w[3] != "no")
        return "\"expect " + what + "\" needs yes or no, got " + quote(l.w[3]);
    // kExpectations leads here from active, exists and onscreen alone, so the last branch needs no
    // test.
    c.kind = what == "active"   ? Kind::ExpectActive
             : what == "exists" ? Kind::ExpectExists
                                : Kind::ExpectOnScreen;
    c.arg = l.w[2];
    c.yes = l.w[3] == "yes";
    return "";
}

std::string expectPref(const Line& l, ScriptCommand& c) {
    if (l.n != 3) return "\"expect pref\" takes KEY and VALUE";
    if (std::string e = prefValue(l.w[3], c.number); !e.empty()) return e;
    c.kind = Kind::ExpectPref;
    c.arg = l.w[2];
    return "";
}

std::string expectScene(const Line& l, ScriptCommand& c) {
    if (l.n != 2) return "\"expect scene\" takes NAME";
    c.kind = Kind::ExpectScene;
    c.arg = l.w[2];
    return "";
}

std::string expectLog(const Line& l, ScriptCommand& c) {
    if (l.n != 2) return "\"expect log\" takes one \"LINE\"";
    c.kind = Kind::ExpectLog;
    c.text = l.w[2];
    return "";
}

// The width travels in number and the height in text; ScriptRunner::expectSaved joins the two
// again into a size such as "540 x 960".
std::string expectSaved(const Line& l, ScriptCommand& c) {
    if (l.n != 4) return "\"expect saved\" takes NAME, WIDTH and HEIGHT";
    long long h = 0;
    if (!parseInt(l.w[3], c.number) || !parseInt(l.w[4], h) || c.number <= 0 || h <= 0 || c.number > 100000 ||
        h > 100000)
        return "a picture's size is two whole numbers from 1 to 100000, got " + quote(l.w[3]) + " " +
               quote(l.w[4]);
    c.kind = Kind::ExpectSaved;
    c.arg = l.w[2];
    c.text = l.w[4];
    return "";
}

// expect focus "NAME", expect said "WORDS"
std::string expectWords(const Line& l, ScriptCommand& c) {
    if (l.n != 2) return "\"expect " + l.w[1] + "\" takes one \"TEXT\"";
    c.kind = l.w[1] == "focus" ? Kind::ExpectFocus : Kind::ExpectSaid;
    c.text = l.w[2];
    return "";
}

std::string expectRing(const Line& l, ScriptCommand& c) {
    if (l.n != 2 || (l.w[2] != "yes" && l.w[2] != "no")) return "\"expect ring\" takes yes or no";
    c.kind = Kind::ExpectRing;
    c.yes = l.w[2] == "yes";
    return "";
}

// A row of the two tables below. They are searched from the top for an exact match, so the order
// of rows does not matter as long as no word appears twice.
struct Word {
    const char* word;
    Parser parse;
};

constexpr Word kExpectations[] = {
    {"text", expectText},   {"active", expectYesNo}, {"exists", expectYesNo}, {"onscreen", expectYesNo},
    {"pref", expectPref},   {"scene", expectScene},  {"log", expectLog},      {"saved", expectSaved},
    {"focus", expectWords}, {"said", expectWords},   {"ring", expectRing},
};

std::string parseExpect(const Line& l, ScriptCommand& c) {
    if (l.n < 1)
        return "expect needs what to expect: text, active, exists, onscreen, pref, scene, log, saved, focus, "
               "said or ring";
    for (const Word& e : kExpectations)
        if (l.w[1] == e.word) return e.parse(l, c);
    return "cannot expect " + quote(l.w[1]) +
           " (text, active, exists, onscreen, pref, scene, log, saved, focus, said or ring)";
}

constexpr Word kCommands[] = {
    {"scene", parseScene},
    {"frames", parseFrames},
    {"seconds", parseSecondsCommand},
    {"tap", parseTap},
    {"drag", parseDrag},
    {"key", parseKey},
    {"hold", parseKey},
    {"release", parseKey},
    {"app", parseApp},
    {"pref", parsePref},
    {"network", parseNetwork},
    {"date", parseDate},
    {"expect", parseExpect},
    {"screenshot", parseFileCommand},
    {"dump", parseFileCommand},
    {"ad", parseAd},
};

// Checks one parsed line and fills the command; returns what is wrong, or "".
std::string parseCommand(const std::vector<std::string>& w, ScriptCommand& c) {
    // The words must not be empty: size() - 1 would wrap around and w[0] would not exist.
    // parseScript skips blank lines before it calls this.
    const Line line{w, w.size() - 1};
    for (const Word& cmd : kCommands)
        if (w[0] == cmd.word) return cmd.parse(line, c);
    return "unknown command " + quote(w[0]);
}

// Makes the folders a file is to be written in; a failure shows when the file is written.
void makeParentFolders(const std::string& file) {
    // With an error code create_directories reports a failure here instead of throwing, which
    // leaves the message to the command that writes the file.
    std::error_code ec;
    const auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

nlohmann::ordered_json vec(eng::Vec3 v) { return nlohmann::ordered_json::array({v.x, v.y, v.z}); }

}  // namespace

// A blank line or a pure comment is a success with no words. On failure words may hold those
// finished before the fault, so callers must go by the result.
bool splitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    // The carriage return counts as a blank, so scripts with Windows line ends split the same way.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n) break;
        // This is tested where a word begins, so "a #b" is the word a and a comment, while "a#b"
        // is one word. Inside quotes the sign is ordinary text.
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
                // The loop index already stands past c, so a plain character needs no further
                // step; after a backslash the next character is taken as well.
                if (c != '\\') {
                    word += c;
                    continue;
                }
                // A backslash at the very end of the line has nothing to escape. Leaving the loop
                // with closed still false reports the word as not closed.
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
            // Without this test "a"b would silently become two words; a blank or the end of the
            // line has to follow the closing quote.
            if (i < n && !blank(line[i])) {
                error = "a quoted word must be followed by a blank";
                return false;
            }
        } else {
            // Backslashes have no special meaning in a word without quotes, so a path such as
            // C:\shots passes unchanged.
            while (i < n && !blank(line[i])) {
                if (line[i] == '"') {
                    error = "a quote inside a word (quote the whole word)";
                    return false;
                }
                word += line[i++];
            }
        }
        // The word is stored even when it is empty: a pair of quotes with nothing between them is
        // how a script expects an empty text.
        words.push_back(std::move(word));
    }
    return true;
}

// Stops at the first fault with a "file:line: what" message, leaving in out the commands read
// before it. The file name is used for messages and is not opened here.
bool parseScript(std::string_view text, const std::string& file, Script& out, std::string& error) {
    out.file = file;
    out.commands.clear();
    int lineNo = 0;
    size_t pos = 0;
    std::vector<std::string> words;
    // With <= the last line is read even without a newline after it. For "a\nb" the first pass
    // ends at 1 and sets pos to 2, the second runs to the end at 3 and sets pos to 4, which ends
    // the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        // Blank and comment lines are counted too, so the number in a message matches what an
        // editor shows.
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
    // An empty answer means the text was read. A reading fault is reported with the path alone,
    // since there is no line to point at.
    const std::string fault = eng::readTextFile(path, text);
    if (!fault.empty()) {
        error = path + ": " + fault;
        return false;
    }
    return parseScript(text, path, out, error);
}

ScriptRunner::ScriptRunner(eng::World& world, ScriptHost host) : world_(world), host_(std::move(host)) {}

// A host with its own frame function drives the game, and its false means that the run cannot go
// on. Without one the world is stepped directly by a fixed time, which does not depend on the
// clock and cannot fail here.
bool ScriptRunner::frame() {
    if (host_.frame) return host_.frame();
    world_.step(kFrameSeconds);
    return true;
}

// Uses the same form as the parser's messages. The name comes from file_, which run sets before
// the first command.
std::string ScriptRunner::fail(const ScriptCommand& c, const std::string& what) const {
    return file_ + ":" + std::to_string(c.line) + ": " + what;
}

ScriptResult ScriptRunner::runText(std::string_view text, const std::string& file) {
    Script s;
    std::string error;
    // Since the whole text is parsed first, a mistake in the last line gives result 2 before the
    // first command has touched the world.
    if (!parseScript(text, file, s, error)) return {2, error};
    return run(s);
}

ScriptResult ScriptRunner::run(const Script& script) {
    file_ = script.file;
    // Remembers how long the log is now, so expectLog does not accept a line written before this
    // script began.
    logStart_ = eng::logLines().size();
    for (const ScriptCommand& c : script.commands) {
        const std::string what = (this->*handlerFor(c.kind))(c);
        // The first failure ends the script. What earlier commands did stays in effect, such as a
        // held key or a changed preference.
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
        case Kind::Date:
            return &ScriptRunner::date;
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
        case Kind::ExpectFocus:
            return &ScriptRunner::expectFocus;
        case Kind::ExpectRing:
            return &ScriptRunner::expectRing;
        case Kind::ExpectSaid:
            return &ScriptRunner::expectSaid;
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

// A count of 0 succeeds without running a frame. The loop stops at the first frame that fails, and
// callers pass that message on.
std::string ScriptRunner::runFrames(long long count) {
    for (long long i = 0; i < count; ++i)
        if (!frame()) return "expected the window open, got it closed";
    return "";
}

std::string ScriptRunner::scene(const ScriptCommand& c) {
    // Checked first so that a misspelt name becomes a failed expectation with its line number.
    if (!world_.hasScene(c.arg)) return "expected a scene " + quote(c.arg) + ", got none such";
    // Between frames is where the game's own loads happen (at the end of a frame);
    // then the new scene runs its first frame.
    world_.loadSceneNow(c.arg);
    return runFrames(1);
}

std::string ScriptRunner::frames(const ScriptCommand& c) { return runFrames(c.number); }

// The object has to exist, be active with its parents and have a visible centre; these are
// separate tests so that the message tells which one failed.
std::string ScriptRunner::tap(const ScriptCommand& c) {
    eng::GameObject* o = world_.findPath(c.arg);
    if (!o) return "expected an object " + quote(c.arg) + " to tap, got none";
    if (!o->activeInHierarchy()) return "expected " + quote(c.arg) + " shown to tap, got it inactive";
    eng::Vec2 at;
    if (!world_.screenCentre(o, at))
        return "expected " + quote(c.arg) + " shown to tap, got nothing of it on screen";
    // Press and lift fall into different frames, so the game sees the finger down for one whole
    // frame and then sees it lifted. The point is found once, before the press, and o is not used
    // afterwards, because the frame in between may move or destroy the object.
    world_.pointerDown(at);
    if (std::string e = runFrames(1); !e.empty()) return e;
    world_.pointerUp(at);
    return runFrames(1);
}

// A finger pressed at from moves in a straight line to `to`, one step a frame for
// the drag's frames, and lifts at once (a quick drag flings what it scrolls); one
// frame runs after the lift.
std::string ScriptRunner::drag(const ScriptCommand& c) {
    // Both ends are converted before the press, so a camera that moves during the drag does not
    // bend the path.
    const eng::Vec2 a = screenPoint(c.from), b = screenPoint(c.to);
    world_.pointerDown(a);
    // A drag of 0 seconds still needs one step, which also keeps the division below from dividing
    // by zero.
    const long long steps = std::max<long long>(c.number, 1);
    for (long long i = 1; i <= steps; ++i) {
        // The position is worked out from the start point each time, so rounding does not add up.
        // With 30 steps f runs from 1/30 to 1, and the last move lands on b.
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        world_.pointerMove({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
        // For a drag of 0 seconds no frame runs here: press, move and lift all happen before the
        // single frame at the end.
        if (c.number > 0)
            if (std::string e = runFrames(1); !e.empty()) return e;
    }
    world_.pointerUp(b);
    return runFrames(1);
}

// Turns a screen fraction, with 0,0 at the top left, into a world point. With a camera at the
// origin, orthographicSize 5 and a 540 by 960 screen, aspect is 0.5625, so 0,0 becomes -2.8125, 5
// and 0.5,0.5 becomes 0,0.
eng::Vec2 ScriptRunner::screenPoint(eng::Vec2 fraction) const {
    const eng::Camera* cam = world_.mainCamera();
    // orthographicSize is half the height of the view, hence the factor 2 below. Without a camera
    // the reference view around the origin is used.
    const float halfH = cam ? cam->orthographicSize : eng::kViewHeight / 2;
    // A screen without height would divide by zero, so the reference proportions stand in for it.
    const float aspect = world_.screenHeight() > 0 ? static_cast<float>(world_.screenWidth()) /
                                                         static_cast<float>(world_.screenHeight())
                                                   : eng::kRefWidth / eng::kRefHeight;
    const eng::Vec3 centre = cam ? cam->gameObject().position() : eng::Vec3{};
    // Fractions grow downwards and world y grows upwards, so y is subtracted from 0.5 where x has
    // 0.5 taken from it.
    return {centre.x + (fraction.x - 0.5f) * 2 * halfH * aspect, centre.y + (0.5f - fraction.y) * 2 * halfH};
}

bool ScriptRunner::onScreen(eng::Vec2 p) const {
    // Because y is flipped, the fraction 0,1 is the lower left corner with the smallest
    // coordinates and 1,0 the upper right with the largest. Points on the edge count as on screen.
    const eng::Vec2 lo = screenPoint({0, 1}), hi = screenPoint({1, 0});
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// Holds when the object's visible centre is on the screen and inside the viewport
// of every scroll view whose content holds it: where a finger could reach it.
std::string ScriptRunner::expectOnScreen(const ScriptCommand& c) {
    eng::GameObject* o = world_.findPath(c.arg);
    // A missing object fails even when the script says no; its absence is a matter for "expect
    // exists".
    if (!o) return "expected an object " + quote(c.arg) + ", got none";
    // Earlier commands may have changed objects without a frame since, so the layout is refreshed
    // before positions are measured.
    world_.updateLayout();
    eng::Vec2 at;
    // The order matters: screenCentre fills at, and onScreen may read it only after that
    // succeeded.
    bool seen = o->activeInHierarchy() && world_.screenCentre(o, at) && onScreen(at);
    // Starts at the parent, so a scroll view is not tested against its own viewport, and ends as
    // soon as one view hides the point.
    for (eng::GameObject* a = o->parent(); a && seen; a = a->parent()) {
        const auto* view = a->get<eng::ScrollView>();
        // A disabled scroll view does not limit what can be seen here, and neither does one
        // without a quad below.
        if (!view || !view->enabled()) continue;
        eng::Vec2 q[4];
        if (!world_.worldQuad(a, q)) continue;
        // Taking the smallest and largest of all four corners makes their order irrelevant. For a
        // rotated view this is the upright box around it.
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

std::string ScriptRunner::keyBack(const ScriptCommand& c) {
    const bool shiftTab = c.number == kShiftTab;
    const int code = shiftTab ? eng::kTabKey : static_cast<int>(c.number);
    if (shiftTab) world_.input().press(eng::kShiftKey);
    world_.input().press(code);
    if (std::string e = runFrames(1); !e.empty()) return e;
    world_.input().release(code);
    if (shiftTab) world_.input().release(eng::kShiftKey);
    return "";
}

std::string ScriptRunner::holdBack(const ScriptCommand& c) {
    world_.input().press(static_cast<int>(c.number));
    return "";
}

std::string ScriptRunner::releaseBack(const ScriptCommand& c) {
    world_.input().release(static_cast<int>(c.number));
    return "";
}

// Tells the world at once and runs no frame; a script that wants to see the effect over time adds
// a frames command.
std::string ScriptRunner::appPause(const ScriptCommand&) {
    world_.appPause(true);
    return "";
}

std::string ScriptRunner::appResume(const ScriptCommand&) {
    world_.appPause(false);
    return "";
}

std::string ScriptRunner::prefSet(const ScriptCommand& c) {
    // The cast loses nothing, because prefValue refused numbers outside 32 bits when the script
    // was parsed.
    world_.prefs().setInt(c.arg, static_cast<int32_t>(c.number));
    return "";
}

std::string ScriptRunner::network(const ScriptCommand& c) {
    // A host may come without a network service. The command then fails rather than being ignored,
    // since later expectations would rest on a setting that was never made.
    if (!host_.network) return "expected a network service to set, got none";
    using O = platform::DesktopNetwork::Override;
    // parseNetwork lets three words through, so the last branch is auto, which removes the
    // override.
    host_.network->setOverride(c.arg == "online" ? O::Online : c.arg == "offline" ? O::Offline : O::None);
    return "";
}

// Today becomes that day from the next frame on, as when the device's clock passes midnight.
std::string ScriptRunner::date(const ScriptCommand& c) {
    if (!host_.calendar) return "expected a calendar to set, got none";
    eng::CivilDate day;
    eng::parseDate(c.arg, day);
    host_.calendar->fix(day);
    return "";
}

std::string ScriptRunner::expectText(const ScriptCommand& c) {
    const std::string want = "expected text " + quote(c.text) + " at " + quote(c.arg);
    eng::GameObject* o = world_.findPath(c.arg);
    if (!o) return want + ", got no object";
    // A pointer keeps two cases apart: null means the object has no text component, while an empty
    // string is a text that can be expected.
    const std::string* shown = nullptr;
    // WorldText is looked at only when there is no Text, so an object with both is judged by its
    // Text. The comparison below is exact, including case and blanks.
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
    // As with onscreen, a missing object does not satisfy "no".
    if (!o) return want + ", got no object";
    const bool active = o->activeInHierarchy();
    if (active == c.yes) return "";
    std::string got = active ? "yes" : "no";
    // Tells an object that was switched off itself from one hidden by a parent, which saves
    // looking in the wrong place.
    if (!active && o->activeSelf()) got += " (its own flag is on, a parent is inactive)";
    return want + ", got " + got;
}

std::string ScriptRunner::expectExists(const ScriptCommand& c) {
    eng::GameObject* o = world_.findPath(c.arg);
    // An object marked for destruction may still be found by its path but counts as gone, so "no"
    // holds as soon as it has been marked.
    const bool exists = o && !o->markedForDestroy();
    if (exists == c.yes) return "";
    return std::string("expected ") + quote(c.arg) + (c.yes ? " to exist" : " not to exist") + ", got " +
           (exists ? "an object" : "no object");
}

std::string ScriptRunner::expectPref(const ScriptCommand& c) {
    const int32_t v = world_.prefs().getInt(c.arg);
    if (v == c.number) return "";
    // The note tells a value that getInt gave for a missing key from one that was really stored.
    return "expected pref " + quote(c.arg) + " " + std::to_string(c.number) + ", got " + std::to_string(v) +
           (world_.prefs().has(c.arg) ? "" : " (not set)");
}

std::string ScriptRunner::expectScene(const ScriptCommand& c) {
    if (world_.activeSceneName() == c.arg) return "";
    return "expected scene " + quote(c.arg) + ", got " + quote(world_.activeSceneName());
}

std::string ScriptRunner::expectLog(const ScriptCommand& c) {
    const auto& lines = eng::logLines();
    // If the log is now shorter than when the script began, the remembered position no longer fits
    // and the search starts from the first line.
    const size_t from = logStart_ <= lines.size() ? logStart_ : 0;
    // The whole line has to match; a part of it is not enough. The line may stem from anywhere in
    // the script so far, and finding it does not use it up, so a second expectation can match it
    // again.
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == c.text) return "";
    std::string got = "no such line since the script began";
    // The last line is shown only when something was logged in the searched range, which also
    // keeps back() from being called on an empty log.
    if (lines.size() > from) got += " (last: " + quote(lines.back()) + ")";
    return "expected log line " + quote(c.text) + ", got " + got;
}

std::string ScriptRunner::expectFocus(const ScriptCommand& c) {
    const eng::Focus& f = world_.focus();
    const int at = f.focusedIndex();
    if (at >= 0 && f.items()[static_cast<size_t>(at)].name == c.text) return "";
    std::string got = at < 0 ? "nothing focused" : quote(f.items()[static_cast<size_t>(at)].name);
    return "expected focus on " + quote(c.text) + ", got " + got;
}

std::string ScriptRunner::expectRing(const ScriptCommand& c) {
    const bool shown = world_.focus().ringShown();
    if (shown == c.yes) return "";
    return std::string("expected the focus ring ") + (c.yes ? "shown" : "hidden") + ", got it " +
           (shown ? "shown" : "hidden");
}

std::string ScriptRunner::expectSaid(const ScriptCommand& c) {
    const auto& said = world_.focus().saidLog();
    for (const std::string& s : said)
        if (s == c.text) return "";
    return "expected the words " + quote(c.text) + " said, got " +
           (said.empty() ? std::string("nothing said") : "last " + quote(said.back()));
}

// The game's files are written by workers: they are waited for first.
std::string ScriptRunner::expectSaved(const ScriptCommand& c) {
    eng::joinFileWriters();
    // The name is relative to the game's data folder, whereas dump opens its path as the script
    // gives it.
    const std::string path = world_.services().app->dataPath() + "/" + c.arg;
    int w = 0, h = 0;
    if (!platform::pngSize(path, w, h))
        return "expected a PNG picture saved as " + quote(c.arg) + ", got none";
    // The sizes are compared as the same texts the message shows.
    const std::string want = std::to_string(c.number) + " x " + c.text,
                      got = std::to_string(w) + " x " + std::to_string(h);
    if (want == got) return "";
    return "expected " + quote(c.arg) + " of " + want + " pixels, got " + got;
}

std::string ScriptRunner::screenshot(const ScriptCommand& c) {
    makeParentFolders(c.arg);
    // A host without a screenshot function fails in the same way as one whose function reports an
    // error.
    if (!host_.screenshot || !host_.screenshot(c.arg))
        return "expected a screenshot written to " + quote(c.arg) + ", got a failure";
    return "";
}

std::string ScriptRunner::dump(const ScriptCommand& c) {
    makeParentFolders(c.arg);
    const std::string text = dumpWorldJson(world_) + "\n";
    if (!eng::writeFileAtomic(c.arg, text.data(), text.size()))
        return "expected the dump written to " + quote(c.arg) + ", got a failure";
    return "";
}

std::string ScriptRunner::ad(const ScriptCommand& c) {
    const bool watch = c.kind == Kind::AdWatch;
    // Without an ad service, or when the service refuses the call, the command fails and no frame
    // runs. After a success one frame passes before the next command.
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
    // What the keyboard reaches, in focus order, and every line said for a screen reader.
    J focus = J::array();
    const eng::Focus& f = world.focus();
    for (const eng::FocusItem& it : f.items())
        focus.push_back({{"path", it.object->path()}, {"name", it.name}});
    root["focus"] = std::move(focus);
    root["focused"] = f.focused() ? J(f.focused()->path()) : J();
    root["said"] = J(std::vector<std::string>(f.saidLog().begin(), f.saidLog().end()));
    return root.dump(2);
}

}  // namespace app
