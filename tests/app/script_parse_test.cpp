// The script language: words, quotes and escapes, comments, and malformed lines
// reported with their line numbers before anything runs.
#include <gtest/gtest.h>

#include "app/script_runner.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

using Strings = std::vector<std::string>;

// Each row feeds one raw line to splitScriptLine and compares the complete word list in order.
// Blank and comment-only rows must succeed with an empty list, so a caller can tell a line with
// nothing to do from a malformed one.
TEST(ScriptWords, SplitsQuotesEscapesAndComments) {
    struct Case {
        const char* line;
        Strings words;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"# a comment", {}},
        {"   # an indented comment", {}},
        {"frames 10", {"frames", "10"}},
        {"frames\t10  # wait a little", {"frames", "10"}},
        {"tap \"Canvas/Play button\"", {"tap", "Canvas/Play button"}},
        {R"(expect text a/b "say \"hi\"")", {"expect", "text", "a/b", "say \"hi\""}},
        {R"(expect text a "back\\slash")", {"expect", "text", "a", "back\\slash"}},
        {R"(expect text a "two\nlines")", {"expect", "text", "a", "two\nlines"}},
        {R"(expect text a "# not a comment")", {"expect", "text", "a", "# not a comment"}},
        {R"(expect text a "")", {"expect", "text", "a", ""}},
        {"scene 1\r", {"scene", "1"}},
    };
    for (const Case& c : cases) {
        // Fresh outputs for each row, so words left over from the row before cannot make a wrong
        // result look right.
        Strings words;
        std::string error;
        // A row that does not split ends the test here, since its word list would mean nothing to
        // the comparison below.
        ASSERT_TRUE(app::splitScriptLine(c.line, words, error)) << c.line << ": " << error;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST(ScriptParse, ReadsEveryCommand) {
    const char* text =
        "scene _test\n"
        "frames 3\n"
        "seconds 0.5\n"
        "tap \"Canvas/Button\"\n"
        "key back\nhold back\nrelease back\n"
        "app pause\napp resume\n"
        "pref set totalcoins -7\n"
        "network offline\n"
        "expect text Canvas/Button/Label \"Tapped 1\"\n"
        "expect active Canvas no\n"
        "expect exists Canvas yes\n"
        "expect pref totalcoins 2147483647\n"
        "expect scene Map\n"
        "expect log \"Share: x\"\n"
        "screenshot shots/a.png\n"
        "dump out.json\n"
        "ad watch\nad skip\n"
        "expect saved ScreenShot.png 540 960\n"
        "drag 0.5 0.25 0.5 1 0.5\n"
        "expect onscreen \"Canvas/Scroll View/Content/levels/12\" no\n"
        "date 2028-02-29\n";
    app::Script s;
    std::string error;
    ASSERT_TRUE(app::parseScript(text, "t.txt", s, error)) << error;
    using K = app::ScriptCommand::Kind;
    const std::vector<K> kinds = {
        K::Scene,        K::Frames,       K::Frames,     K::Tap,         K::KeyBack,   K::HoldBack,
        K::ReleaseBack,  K::AppPause,     K::AppResume,  K::PrefSet,     K::Network,   K::ExpectText,
        K::ExpectActive, K::ExpectExists, K::ExpectPref, K::ExpectScene, K::ExpectLog, K::Screenshot,
        K::Dump,         K::AdWatch,      K::AdSkip,     K::ExpectSaved, K::Drag,      K::ExpectOnScreen,
        K::Date};
    ASSERT_EQ(s.commands.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(s.commands[i].kind, kinds[i]) << "command " << i;
        EXPECT_EQ(s.commands[i].line, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(s.commands[1].number, 3);
    EXPECT_EQ(s.commands[2].number, 30) << "seconds are frames of 1/60 s";
    EXPECT_EQ(s.commands[3].arg, "Canvas/Button");
    EXPECT_EQ(s.commands[9].arg, "totalcoins");
    EXPECT_EQ(s.commands[9].number, -7);
    EXPECT_EQ(s.commands[11].text, "Tapped 1");
    EXPECT_FALSE(s.commands[12].yes);
    EXPECT_TRUE(s.commands[13].yes);
    EXPECT_EQ(s.commands[14].number, 2147483647);
    EXPECT_EQ(s.commands[21].arg, "ScreenShot.png");
    EXPECT_EQ(s.commands[21].number, 540);
    EXPECT_EQ(s.commands[21].text, "960");
    EXPECT_EQ(s.commands[22].from, (eng::Vec2{0.5f, 0.25f}));
    EXPECT_EQ(s.commands[22].to, (eng::Vec2{0.5f, 1}));
    EXPECT_EQ(s.commands[22].number, 30) << "a drag's frames";
    EXPECT_EQ(s.commands[23].arg, "Canvas/Scroll View/Content/levels/12");
    EXPECT_FALSE(s.commands[23].yes);
    EXPECT_EQ(s.commands[24].arg, "2028-02-29");
}

TEST(ScriptParse, MalformedLinesNameTheirLineAndRunNothing) {
    struct Case {
        const char* line;
        const char* complaint;  // a part of the message
    };
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"frames", "\"frames\" takes 1 argument"},
        {"frames -1", "frames needs a whole number"},
        {"frames ten", "frames needs a whole number"},
        {"seconds 1e999", "seconds needs a number"},
        {"tap \"Canvas/Play", "not closed"},
        {R"(expect text a "bad \t escape")", "unknown escape \\t"},
        {"tap Canvas/\"Play\"", "quote inside a word"},
        {"expect text a \"x\"y", "followed by a blank"},
        {"key home", "the keys are back, tab, shift-tab"},
        {"hold shift-tab", "the keys are back"},
        {"expect ring maybe", "\"expect ring\" takes yes or no"},
        {"expect focus", "\"expect focus\" takes one"},
        {"app sleep", "\"pause\" or \"resume\""},
        {"pref set k 1.5", "32-bit whole number"},
        {"pref set k 2147483648", "32-bit whole number"},
        {"pref get k", "pref takes \"set KEY VALUE\""},
        {"expect active a maybe", "yes or no"},
        {"expect exists a perhaps", "yes or no"},
        {"expect colour a red", "cannot expect \"colour\""},
        {"expect text a", "takes PATH and \"TEXT\""},
        {"ad play", "\"watch\" or \"skip\""},
        {"network wifi", "\"online\", \"offline\" or \"auto\""},
        {"expect saved a.png 0 5", "two whole numbers from 1 to 100000"},
        {"expect saved a.png 5 x", "two whole numbers from 1 to 100000"},
        {"expect saved a.png", "takes NAME, WIDTH and HEIGHT"},
        {"drag 0.5 0.5 0.5 0.5", "\"drag\" takes 5 arguments"},
        {"drag 0.5 0.5 1.5 0.5 1", "screen fractions from 0 to 1"},
        {"drag -0.1 0.5 0.5 0.5 1", "screen fractions from 0 to 1"},
        {"drag 0.5 0.5 0.5 up 1", "screen fractions from 0 to 1"},
        {"drag 0 0 1 1 -1", "from 0 to 60 seconds"},
        {"drag 0 0 1 1 61", "from 0 to 60 seconds"},
        {"expect onscreen a maybe", "yes or no"},
        {"date 2027-02-29", "date takes a calendar date YYYY-MM-DD, got \"2027-02-29\""},
        {"date", "\"date\" takes 1 argument"},
    };
    for (const Case& c : cases) {
        eng::World world;
        const std::string text = std::string("frames 5\n# fine so far\n\n") + c.line + "\nframes 5\n";
        app::ScriptRunner runner(world, {});
        const app::ScriptResult r = runner.runText(text, "bad.txt");
        EXPECT_EQ(r.exitCode, 2) << c.line;
        EXPECT_EQ(r.message.rfind("bad.txt:4: ", 0), 0u) << c.line << " -> " << r.message;
        EXPECT_NE(r.message.find(c.complaint), std::string::npos) << c.line << " -> " << r.message;
        EXPECT_EQ(world.time().frameCount, 0u) << "a malformed script runs nothing: " << c.line;
    }
}

TEST(ScriptParse, AMissingFileIsReported) {
    app::Script s;
    std::string error;
    EXPECT_FALSE(app::loadScript("/nonexistent/script.txt", s, error));
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

}  // namespace

namespace {

TEST(ScriptParse, FoldersAndEndlessFilesAreRefused) {
    const std::pair<std::string, std::string> cases[] = {
        {OI_SOURCE_DIR, "is a folder, not a file"},
        {"/dev/zero", "is not a regular file (a device)"},
    };
    for (const auto& [path, fault] : cases) {
        app::Script s;
        std::string error;
        EXPECT_FALSE(app::loadScript(path, s, error)) << path;
        EXPECT_EQ(error, path + ": " + fault);
        EXPECT_TRUE(s.commands.empty());
    }
}

// A word of 3 x 1048576 letters is tried in four places that echo the offending word: as the
// command, as the key's name, as the thing expected, and in quotes as the network state.
TEST(ScriptParse, MessagesQuoteAtMostAShortPieceOfAWord) {
    const std::string word(3u << 20, 'w');
    for (const std::string& line : {word, "key " + word, "expect " + word, "network \"" + word + "\""}) {
        eng::World world;
        app::ScriptRunner runner(world, {});
        const app::ScriptResult r = runner.runText(line + "\n", "long.txt");
        EXPECT_EQ(r.exitCode, 2);
        // Only the first 300 characters go into the failure output; otherwise a broken limit would
        // print megabytes.
        EXPECT_EQ(r.message.rfind("long.txt:1: ", 0), 0u) << r.message.substr(0, 300);
        // The limit covers the complete message, file name and line number included, so the quoted
        // piece has to be shorter still.
        EXPECT_LT(r.message.size(), 400u) << r.message.substr(0, 300);
    }
}

}  // namespace
