// The levels file (assets/levels.json, see docs/levels.md): per level its
// equation, the kinds of its board lines in order, its time allowance and whether
// it carries the narration. Loading checks every level and fails with one message
// naming the file, the level and the fault.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace level {

struct LevelData {
    std::string equation;
    std::vector<int> lines;  // 1: one number and one tile; 2: two of each
    int time = 0;            // seconds (the level's gametime)
    bool narration = false;
};

struct LevelSet {
    std::string file;
    std::vector<LevelData> levels;  // levels[n - 1] is level n
};

class LevelFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kMaxLevels = 80;
inline constexpr int kMaxLines = 5;  // the screen holds at most five board lines

// The first way in which a level's board and equation disagree (line kinds other
// than 1 or 2, more than kMaxLines lines, a piece count that does not fit the
// board, an unreadable piece), or "" when they agree.
std::string boardFault(const LevelData& level);

// One level as an entry of the levels file writes it, on one line:
// {"equation": "...", "lines": [1, 2], "time": 90, "narration": false}.
std::string levelEntryText(const LevelData& level);

// Reads and checks a levels file of 1 to 80 levels. Throws LevelFileError with a
// message "FILE: level N: fault" (or "FILE: fault" for the file as a whole).
LevelSet loadLevels(const std::string& path);
LevelSet parseLevels(const std::string& jsonText, const std::string& fileNameForMessages);

// loadLevels in two steps, for a caller that spreads the work over two turns:
// read() reads the file and its JSON and checks its top level, levels() checks
// every level and returns the set (reading first if read() was not called).
// Each throws LevelFileError as loadLevels does, with the same message.
class LevelsReader {
public:
    explicit LevelsReader(std::string path);
    ~LevelsReader();
    LevelsReader(const LevelsReader&) = delete;
    LevelsReader& operator=(const LevelsReader&) = delete;

    void read();
    LevelSet levels();

private:
    struct Parsed;
    std::string path_;
    std::unique_ptr<Parsed> parsed_;
};

}  // namespace level
