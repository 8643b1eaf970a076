// Loading the levels file: every fault stops the load with one message naming the
// file, the level and the fault.
#include "level/levels_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const std::string kData = std::string(OI_SOURCE_DIR) + "/tests/level/data/";

std::string loadError(const std::string& path) {
    try {
        level::loadLevels(path);
    } catch (const level::LevelFileError& e) {
        return e.what();
    }
    return "(loaded without error)";
}

std::string parseError(const std::string& text) {
    try {
        level::parseLevels(text, "x.json");
    } catch (const level::LevelFileError& e) {
        return e.what();
    }
    return "(loaded without error)";
}

TEST(LevelsFile, BadFilesGiveOneMessageNamingFileAndLevel) {
    struct Case {
        const char* file;
        const char* message;  // after "PATH: "
    } const cases[] = {
        {"wrong_piece_count.json", "level 2: the equation has 4 pieces but the board needs 3"},
        {"kind_3.json", "level 1: line 2 has kind 3; a line is of kind 1 or 2"},
        {"unknown_key.json", "level 1: unknown key \"equatoin\""},
        {"missing_key.json", "level 1: missing key \"time\""},
        {"wrong_type.json", "level 1: \"time\" must be a whole number of seconds"},
        {"empty_lines.json", "level 1: \"lines\" is empty; a board has at least one line"},
        {"no_levels.json", "no levels; at least 1"},
        {"unreadable_piece.json", "level 1: piece 1 of the equation, \"1.2.3\", is not a number"},
        {"absent.json", "cannot be opened (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(loadError(kData + c.file), kData + c.file + ": " + c.message);
    }
}

TEST(LevelsFile, TheTwoStepReaderFailsWhereTheFaultIsWithTheSameMessage) {
    // The file and its top level are read in the first step, the levels checked
    // in the second.
    struct Case {
        const char* file;
        bool atRead;
    } const cases[] = {
        {"absent.json", true},     {"broken.json", true},           {"no_levels.json", true},
        {"kind_3.json", false},    {"unreadable_piece.json", false}, {"wrong_piece_count.json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        level::LevelsReader reader(kData + c.file);
        std::string readFault, levelsFault;
        try {
            reader.read();
        } catch (const level::LevelFileError& e) {
            readFault = e.what();
        }
        if (readFault.empty()) {
            try {
                reader.levels();
            } catch (const level::LevelFileError& e) {
                levelsFault = e.what();
            }
        }
        EXPECT_EQ(c.atRead ? readFault : levelsFault, loadError(kData + c.file));
        EXPECT_EQ(c.atRead ? levelsFault : readFault, "");
    }
}

TEST(LevelsFile, TheTwoStepReaderLoadsWhatLoadLevelsLoads) {
    const std::string shipped = std::string(OI_SOURCE_DIR) + "/assets/levels.json";
    const level::LevelSet whole = level::loadLevels(shipped);
    level::LevelsReader reader(shipped);
    reader.read();
    const level::LevelSet stepped = reader.levels();
    EXPECT_EQ(stepped.file, whole.file);
    ASSERT_EQ(stepped.levels.size(), whole.levels.size());
    for (size_t i = 0; i < whole.levels.size(); ++i) {
        EXPECT_EQ(level::levelEntryText(stepped.levels[i]), level::levelEntryText(whole.levels[i])) << i;
    }
}

TEST(LevelsFile, BrokenJsonNamesTheFileAndTheParserFault) {
    std::string message = loadError(kData + "broken.json");
    std::string prefix = kData + "broken.json: not valid JSON: ";
    ASSERT_EQ(message.substr(0, prefix.size()), prefix);
    EXPECT_NE(message.find("parse error at line 2"), std::string::npos) << message;  // where it stopped
    EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
}

TEST(LevelsFile, ChecksTheWholeFileShape) {
    std::string many = "{\"levels\": [";
    for (int i = 0; i < 81; ++i)
        many += std::string(i ? "," : "") + R"({"equation": "3+2", "lines": [1], "time": 60})";
    many += "]}";
    const std::pair<std::string, std::string> cases[] = {
        {many, "x.json: 81 levels; at most 80"},
        {"[]", "x.json: the top level must be an object with the key \"levels\""},
        {"{}", "x.json: missing key \"levels\""},
        {R"({"levels": [], "extra": 1})", "x.json: unknown key \"extra\" at the top level"},
        {R"({"levels": {}})", "x.json: \"levels\" must be an array"},
        {R"({"levels": [3]})", "x.json: level 1: an entry must be an object"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(parseError(text), message);
    }
}

TEST(LevelsFile, ChecksEveryFieldOfALevel) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"equation": 32, "lines": [1], "time": 60})", "\"equation\" must be a string"},
        {R"({"equation": "3+2", "lines": 1, "time": 60})", "\"lines\" must be an array of line kinds"},
        {R"({"equation": "3+2", "lines": ["1"], "time": 60})", "line 1 must be a kind, 1 or 2"},
        {R"({"equation": "3+2", "lines": [1.5], "time": 60})", "line 1 must be a kind, 1 or 2"},
        {R"({"equation": "3+2", "lines": [0], "time": 60})", "line 1 has kind 0; a line is of kind 1 or 2"},
        {R"({"equation": "3+2", "lines": [1], "time": 0})", "\"time\" must be above 0"},
        {R"({"equation": "3+2", "lines": [1], "time": -5})", "\"time\" must be above 0"},
        {R"({"equation": "3+2", "lines": [1], "time": 60.5})", "\"time\" must be a whole number of seconds"},
        {R"({"equation": "3+2", "lines": [1], "time": 9999999999})", "\"time\" is too large"},
        {R"({"equation": "3+2", "lines": [1], "time": 60, "narration": 1})",
         "\"narration\" must be true or false"},
        {R"({"equation": "1+1+1+1+1+1+1", "lines": [1, 1, 1, 1, 1, 1], "time": 60})",
         "6 lines; a board has at most 5"},
        {R"({"equation": "3+2", "lines": [2], "time": 60})",
         "the equation has 2 pieces but the board needs 3"},
        {R"({"equation": "3++2", "lines": [2], "time": 60})",
         "piece 2 of the equation, \"\", is not a number"},
        {R"({"equation": "3+inf", "lines": [1], "time": 60})",
         "piece 2 of the equation, \"inf\", is not a number"},
    };
    for (const auto& [entry, fault] : cases) {
        SCOPED_TRACE(entry);
        // Level 2 is the faulty one, so the message must carry the right number.
        std::string text =
            std::string(R"({"levels": [{"equation": "3+2", "lines": [1], "time": 60}, )") + entry + "]}";
        EXPECT_EQ(parseError(text), std::string("x.json: level 2: ") + fault);
    }
}

// Numbers no number type holds, anywhere in the file, are a fault of the file like
// any other: one message, no exception out of the loader.
TEST(LevelsFile, NumbersOutOfRangeAreAFaultOfTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"levels": 1e999})", "'1e999'"},
        {R"({"levels": [{"equation": "3+2", "lines": [1], "time": 1e400}]})", "'1e400'"},
        {R"({"levels": [{"equation": "3+2", "lines": [1], "time": 60, "x": -1e309}]})", "'-1e309'"},
        {R"({"levels": [{"equation": "3+2", "lines": [1e999], "time": 60}]})", "'1e999'"},
    };
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        const std::string message = parseError(text);
        EXPECT_EQ(message.rfind("x.json: a number out of range: ", 0), 0u) << message;
        EXPECT_NE(message.find(number), std::string::npos) << message;
        EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
    }
}

TEST(LevelsFile, FoldersDevicesAndHugeFilesAreRefusedWithAReason) {
    const std::string big = std::string(OI_BUILD_DIR) + "/levels_file_test_big.json";
    {
        std::ofstream out(big, std::ios::binary);
        out << R"({"levels": [{"equation": "3+2", "lines": [1], "time": 60}], "pad": ")";
        out << std::string(5u << 20, ' ') << "\"}";
    }
    const std::pair<std::string, std::string> cases[] = {
        {kData, "is a folder, not a file"},
        {"/dev/zero", "is not a regular file (a device)"},
        {big, "is larger than 4 MB"},
    };
    for (const auto& [path, fault] : cases) EXPECT_EQ(loadError(path), path + ": " + fault);
    std::remove(big.c_str());
}

// What the parser alone would let through: a key given twice (the last would
// win unnoticed), bytes after the JSON, a NUL byte (which it takes for the end).
// Raw bytes that are not UTF-8 never reach the terminal: they print escaped.
TEST(LevelsFile, DuplicateKeysTrailingBytesAndRawBytesAreFaultsNamingThePlace) {
    const std::string entry = R"({"equation": "3+2", "lines": [1], "time": 60})";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"levels": [)" + entry + R"(, {"equation": "3+2", "equation": "9x9", "lines": [1], "time": 60}]})",
         R"(x.json: level 2: duplicate key "equation")"},
        {R"({"levels": [)" + entry + R"(], "levels": []})", R"(x.json: duplicate key "levels" at the top level)"},
        {R"({"levels": [{"equation": "3+2", "lines": [1], "time": 60, "time": 99}]})",
         R"(x.json: level 1: duplicate key "time")"},
        {R"({"levels": [)" + entry + "]}" + std::string(1, '\0'),
         "x.json: not valid JSON: a NUL byte at line 1, column 60"},
        {R"({"levels": [)" + entry + "]}\n\n  " + std::string(1, '\0') + "junk",
         "x.json: not valid JSON: a NUL byte at line 3, column 3"},
        {R"({"levels": [)" + entry + "]} {}",
         "x.json: not valid JSON: parse error at line 1, column 61: syntax error while parsing value - "
         "unexpected '{'; expected end of input"},
        {R"({"levels": [)" + entry + "]}\nx", "x.json: not valid JSON: parse error at line 2, column 1"},
        // A key that is valid JSON but would drive the terminal.
        {R"({"levels": [{"equation": "3+2", "lines": [1], "time": 60, "k\u001b[2J": 1}]})",
         R"(x.json: level 1: unknown key "k\x1b[2J")"},
        // Bytes that are not UTF-8: the parser's message quotes them, escaped.
        {"{\"levels\": [\"\xc3\x28\"]}", "x.json: not valid JSON: parse error at line 1, column 15"},
        {"{\"lev\xff" "els\": 1}", "x.json: not valid JSON: parse error at line 1, column 6"},
    };
    for (const auto& c : cases) {
        const std::string message = parseError(c.text);
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        for (unsigned char ch : message) EXPECT_LT(ch, 0x80) << "raw byte in " << message;
    }
}

TEST(LevelsFile, MessagesQuoteAtMostAShortPieceOfTheFile) {
    const std::string longKey(1u << 20, 'k');
    const std::string longPiece = "3+" + std::string(1u << 20, '9') + "z";
    const std::string cases[] = {
        R"({"levels": [{"equation": "3+2", "lines": [1], "time": 60, ")" + longKey + R"(": 1}]})",
        R"({"levels": [{"equation": ")" + longPiece + R"(", "lines": [1], "time": 60}]})",
        R"({"levels": [)" + std::string(1u << 20, '[') + "]}",
        R"({")" + longKey + R"(": 1})",
    };
    for (const std::string& text : cases) {
        const std::string message = parseError(text);
        EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
        EXPECT_EQ(message.rfind("x.json: ", 0), 0u) << message.substr(0, 400);
    }
}

TEST(LevelsFile, ReadsAValidFile) {
    level::LevelSet set = level::parseLevels(R"({"levels": [
        {"equation": "3+2", "lines": [1], "time": 60, "narration": true},
        {"equation": " 6 + 2x5-1 ", "lines": [2, 1], "time": 125}
    ]})",
                                             "ok.json");
    EXPECT_EQ(set.file, "ok.json");
    ASSERT_EQ(set.levels.size(), 2u);
    EXPECT_EQ(set.levels[0].equation, "3+2");
    EXPECT_EQ(set.levels[0].lines, (std::vector<int>{1}));
    EXPECT_EQ(set.levels[0].time, 60);
    EXPECT_TRUE(set.levels[0].narration);
    EXPECT_EQ(set.levels[1].equation, " 6 + 2x5-1 ");
    EXPECT_EQ(set.levels[1].lines, (std::vector<int>{2, 1}));
    EXPECT_EQ(set.levels[1].time, 125);
    EXPECT_FALSE(set.levels[1].narration);  // absent means false
}

}  // namespace
