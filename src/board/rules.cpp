#include "board/rules.h"

namespace board {

int tilesOf(int lineKind) { return lineKind == kTwoNumberLine ? 2 : 1; }

int operatorCode(std::string_view op) {
    if (op == "+") return kPlus;
    if (op == "-") return kMinus;
    if (op == "x") return kMultiply;
    if (op == "/") return kDivide;
    return kNoOperator;
}

std::vector<int> designedOperators(const Equation& e) {
    std::vector<int> codes;
    codes.reserve(e.ops.size());
    for (const std::string& op : e.ops) codes.push_back(operatorCode(op));
    return codes;
}

LineValue evaluateLine(float start, std::span<const Tile> tiles) {
    LineValue out{start, start};
    float v = start;
    for (size_t i = 0; i < tiles.size(); ++i) {
        v = applyOperator(tiles[i].op, v, tiles[i].number);
        if (i == 0) out.cloud = v;
    }
    out.result = v;
    return out;
}

namespace {

// The tiles from `next` on, at most `count`, that the equation and the codes both
// have; advances `next` past the line's tiles.
size_t takeTiles(const Equation& e, const std::vector<int>& operators, size_t& next, int count, Tile* out) {
    size_t n = 0;
    for (int i = 0; i < count; ++i, ++next)
        if (next < operators.size() && next + 1 < e.numbers.size())
            out[n++] = {operators[next], e.numbers[next + 1]};
    return n;
}

}  // namespace

Evaluation evaluate(const Equation& e, const std::vector<int>& lineKinds, const std::vector<int>& operators) {
    Evaluation out;
    out.target = leftToRightTotal(e);
    out.lines.reserve(lineKinds.size());
    float start = e.numbers.empty() ? 0.0f : e.numbers[0];
    size_t next = 0;
    for (int kind : lineKinds) {
        Tile tiles[2];
        const size_t n = takeTiles(e, operators, next, tilesOf(kind), tiles);
        const LineValue line = evaluateLine(start, std::span<const Tile>(tiles, n));
        out.lines.push_back(line);
        start = line.result;
    }
    return out;
}

float leftToRightTotal(const Equation& e) {
    if (e.numbers.empty()) return 0.0f;
    const std::vector<int> codes = designedOperators(e);
    std::vector<Tile> tiles;
    size_t next = 0;
    tiles.resize(codes.size());
    tiles.resize(takeTiles(e, codes, next, static_cast<int>(codes.size()), tiles.data()));
    return evaluateLine(e.numbers[0], tiles).result;
}

}  // namespace board
