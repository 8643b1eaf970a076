#include "board/spoken.h"

#include <charconv>

#include "board/operatormath.h"
#include "board/rules.h"

namespace board {

const char* operatorWords(int code) {
    switch (code) {
        case kPlus:
            return "plus";
        case kMinus:
            return "minus";
        case kMultiply:
            return "times";
        case kDivide:
            return "divided by";
        default:
            return "not set";
    }
}

int lineNumberOf(const eng::GameObject& o) {
    for (const eng::GameObject* a = &o; a; a = a->parent()) {
        const std::string& n = a->name;
        if (n.size() > 4 && n.compare(0, 4, "line") == 0) {
            int v = 0;
            const auto r = std::from_chars(n.data() + 4, n.data() + n.size(), v);
            if (r.ec == std::errc() && r.ptr == n.data() + n.size()) return v;
        }
    }
    return 0;
}

bool tileName(const eng::GameObject& o, std::string& out) {
    const auto* op = o.get<operatormath>();
    const eng::GameObject* line = o.parent();
    if (!op || !line) return false;
    // Tiles are counted left to right along their line.
    int index = 1;
    for (const eng::GameObject* c : line->children())
        if (c != &o && c->get<operatormath>() && c->localPosition.x < o.localPosition.x) ++index;
    out = "Operator ";
    out += std::to_string(index);
    out += " of line ";
    out += std::to_string(lineNumberOf(o));
    out += ", ";
    out += operatorWords(op->clickindex);
    return true;
}

}  // namespace board
