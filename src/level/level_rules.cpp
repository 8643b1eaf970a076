#include "level/level_rules.h"

#include <cmath>

#include "engine/number_text.h"

namespace level {
namespace {

std::string text(float v) { return eng::numberText(v, eng::NumberFormat{'.'}); }

struct Counter {
    const board::Equation& e;
    const std::vector<int>& lines;
    float target;
    long long found = 0;

    // Tries every code for the tiles of line `line` onwards, starting from `start`
    // (the previous line's result); `next` is the index of the line's first number.
    void from(size_t line, size_t next, float start) {
        if (line == lines.size()) {
            if (start == target) ++found;
            return;
        }
        if (lines[line] == 2) {
            for (int left = 1; left <= 4; ++left) {
                float cloud = board::applyOperator(left, start, e.numbers[next]);
                for (int right = 1; right <= 4; ++right) {
                    from(line + 1, next + 2, board::applyOperator(right, cloud, e.numbers[next + 1]));
                }
            }
        } else {
            for (int code = 1; code <= 4; ++code) {
                from(line + 1, next + 1, board::applyOperator(code, start, e.numbers[next]));
            }
        }
    }
};

}  // namespace

float evaluateBoard(const board::Equation& e, const std::vector<int>& lines, const std::vector<int>& codes,
                    std::vector<float>* running) {
    if (running) running->clear();
    float answer = e.numbers.at(0);
    size_t number = 1;
    size_t tile = 0;
    for (int kind : lines) {
        float start = answer;
        if (kind == 2) {
            float cloud = board::applyOperator(codes.at(tile), start, e.numbers.at(number));
            if (running) running->push_back(cloud);
            answer = board::applyOperator(codes.at(tile + 1), cloud, e.numbers.at(number + 1));
            tile += 2;
            number += 2;
        } else {
            answer = board::applyOperator(codes.at(tile), start, e.numbers.at(number));
            tile += 1;
            number += 1;
        }
        if (running) running->push_back(answer);
    }
    return answer;
}

long long countSolutions(const board::Equation& e, const std::vector<int>& lines, float target) {
    Counter c{e, lines, target};
    c.from(0, 1, e.numbers.at(0));
    return c.found;
}

float precedenceValue(const board::Equation& e) {
    // Sum of terms; each term a run of x and / worked left to right.
    float sum = 0.0f;
    bool first = true;
    int sign = 1;
    float term = e.numbers.at(0);
    auto close = [&] {
        if (first) {
            sum = sign > 0 ? term : -term;
            first = false;
        } else {
            sum = sign > 0 ? sum + term : sum - term;
        }
    };
    for (size_t i = 0; i < e.ops.size(); ++i) {
        int code = board::operatorCode(e.ops[i]);
        float n = e.numbers.at(i + 1);
        if (code == 3 || code == 4) {
            term = board::applyOperator(code, term, n);
        } else {
            close();
            sign = code == 2 ? -1 : 1;
            term = n;
        }
    }
    close();
    return sum;
}

int allowedSolutions(int levelNumber) {
    if (levelNumber >= 31) return 1;
    if (levelNumber >= 11) return 3;
    return -1;
}

LevelCheck checkLevel(int levelNumber, const LevelData& level) {
    LevelCheck c;
    c.number = levelNumber;
    c.lines = level.lines;

    bool wantNarration = levelNumber == 1;
    if (level.narration != wantNarration) {
        c.faults.push_back(wantNarration ? "level 1 must carry the narration"
                                         : "only level 1 carries the narration");
    }
    std::string fault = boardFault(level);
    if (!fault.empty()) {
        c.faults.push_back(fault);
        return c;
    }

    board::Equation e = board::parseEquation(level.equation);
    c.operators = static_cast<int>(e.ops.size());
    c.target = board::leftToRightTotal(e);

    std::vector<int> design;
    for (const std::string& op : e.ops) design.push_back(board::operatorCode(op));
    std::vector<float> running;
    float result = evaluateBoard(e, level.lines, design, &running);
    if (!(result == c.target)) {
        c.faults.push_back("the board's result " + text(result) +
                           " for the designed operators is not the target " + text(c.target));
    }
    if (!std::isfinite(c.target)) c.faults.push_back("the target " + text(c.target) + " is not finite");
    if (c.target == 0.0f) c.faults.push_back("the target is 0");

    for (size_t i = 0; i < running.size(); ++i) {
        std::string at = "operator " + std::to_string(i + 1) + " (" + e.ops[i] + ")";
        float r = running[i];
        if (design[i] == 4 && e.numbers[i + 1] == 0.0f) {
            c.faults.push_back(at + " of the designed solution divides by zero");
        } else if (!std::isfinite(r)) {
            c.faults.push_back(at + " of the designed solution gives " + text(r));
        } else if (eng::roundToOneDecimal(r) != r) {
            c.faults.push_back(at + " of the designed solution gives " + text(r) + ", shown as " +
                               eng::oneDecimalText(r, eng::NumberFormat{'.'}) + " (hidden rounding)");
        }
    }

    c.solutions = countSolutions(e, level.lines, c.target);
    int allowed = allowedSolutions(levelNumber);
    if (allowed == 1 && c.solutions != 1) {
        c.faults.push_back(std::to_string(c.solutions) +
                           " operator choices reach the target; from level 31 on exactly 1");
    } else if (allowed > 1 && c.solutions > allowed) {
        c.faults.push_back(std::to_string(c.solutions) +
                           " operator choices reach the target; from level 11 on at most " +
                           std::to_string(allowed));
    }

    float p = precedenceValue(e);
    c.precedenceDiffers = !(p == c.target || (std::isnan(p) && std::isnan(c.target)));
    return c;
}

std::vector<LevelCheck> checkLevels(const LevelSet& set) {
    std::vector<LevelCheck> checks;
    for (size_t i = 0; i < set.levels.size(); ++i) {
        checks.push_back(checkLevel(static_cast<int>(i + 1), set.levels[i]));
    }
    return checks;
}

std::string formatTable(const std::vector<LevelCheck>& checks) {
    std::string out = "| level | operators | lines | target | solutions | precedence differs | status |\n";
    out += "|---:|---:|:---|---:|---:|:---|:---|\n";
    for (const LevelCheck& c : checks) {
        std::string lines;
        for (int k : c.lines) lines += (lines.empty() ? "" : " ") + std::to_string(k);
        std::string status = c.faults.empty() ? "ok" : "FAIL: " + c.faults.front();
        out += "| " + std::to_string(c.number) + " | " + std::to_string(c.operators) + " | " + lines + " | " +
               text(c.target) + " | " + std::to_string(c.solutions) + " | " +
               (c.precedenceDiffers ? "yes" : "no") + " | " + status + " |\n";
    }
    return out;
}

}  // namespace level
