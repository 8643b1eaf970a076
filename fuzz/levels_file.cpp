// Fuzzes the levels file loader and the board's reading of equations. Any input
// must either load or give one LevelFileError; an equation must always split into
// one number more than it has operators; and every level that loads must play as
// designed: its own operators bring the board to its target, to the bit.
#include "level/levels_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "board/equation.h"
#include "board/rules.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

bool sameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void checkEquation(std::string_view text) {
    const board::Equation e = board::parseEquation(text);
    check(e.numbers.size() == e.ops.size() + 1, "one number more than operators");
    check(board::splitPieces(text).size() == e.numbers.size(), "a number for every piece");
    for (const std::string& op : e.ops)
        check(op.size() == 1 && board::isOperatorChar(op[0]), "operators are one character");
}

void checkLevel(const level::LevelData& d) {
    check(level::boardFault(d).empty(), "a loaded level fits its board");
    check(d.time > 0, "a loaded level has time");
    const board::Equation e = board::parseEquation(d.equation);
    const board::Evaluation ev = board::evaluate(e, d.lines, board::designedOperators(e));
    check(ev.lines.size() == d.lines.size(), "one value per line");
    check(sameFloat(ev.lines.back().result, board::leftToRightTotal(e)),
          "the designed operators reach the target");
    check(sameFloat(ev.target, board::leftToRightTotal(e)), "the evaluation's target is the total");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkEquation(text);
    try {
        const level::LevelSet set = level::parseLevels(text, "fuzz.json");
        check(!set.levels.empty() && set.levels.size() <= static_cast<size_t>(level::kMaxLevels),
              "1 to 80 levels");
        for (const level::LevelData& d : set.levels) {
            checkEquation(d.equation);
            checkLevel(d);
        }
    } catch (const level::LevelFileError& e) {
        check(std::strlen(e.what()) < 1000, "messages stay short");
    }
    return 0;
}
