/*
 * Prepares a level's board in one pass at creation: the equation text is parsed once, and the
 * target, the hint count, the box values and the hint labels all derive from that parse. The
 * placing step walks the lines twice, once for numbers and once for operators, with a running
 * counter for each. The final step chains the result boxes, which centre_box_val later follows to
 * find each line's start value.
 */
#include "board/assign_values.h"

#include "board/centre_box_val.h"
#include "board/equation.h"
#include "board/hint.h"
#include "board/level_link.h"
#include "board/line_type.h"
#include "board/numberbox.h"
#include "engine/world.h"

namespace board {

void assign_values::onCreate() {
    equation = levelEquation(world());
    extractinfo();
    calculatetotal();
    hintspossible = static_cast<int>(parsed.ops.size());
    assignvalues();
    assignlastnumber();
}

void assign_values::extractinfo() {
    // One parser for the board and the level checker, so both see the same numbers.
    parsed = parseEquation(equation);
}

void assign_values::calculatetotal() { total = leftToRightTotal(parsed); }

void assign_values::assignvalues() {
    // A board with more boxes or tiles than the equation has numbers or operators
    // leaves the extra ones as they are.
    auto setNumber = [&](eng::GameObject* box) {
        // The counter advances even when the box is missing, so later boxes keep their place. For
        // 2+3x4, firstnumber holds 2, and the next two boxes in reading order get 3 and 4.
        const size_t i = static_cast<size_t>(numbercount++);
        if (!box || i >= parsed.numbers.size()) return;
        if (auto* nb = box->get<numberbox>()) nb->val = parsed.numbers[i];
    };
    auto setHint = [&](eng::GameObject* tile) {
        const int i = hintcount++;
        if (!tile || static_cast<size_t>(i) >= parsed.ops.size()) return;
        if (auto* label = tile->child("hintholder/hint"))
            if (auto* h = label->get<hint>()) {
                h->hinttxt = parsed.ops[static_cast<size_t>(i)];
                // Hint numbers start at 1, while the operator list starts at 0.
                h->hintnumber = i + 1;
            }
    };
    auto kindOf = [](eng::GameObject* line) {
        auto* lt = line ? line->get<line_type>() : nullptr;
        return lt ? lt->linetype : 0;  // no line kind
    };

    if (firstnumber && !parsed.numbers.empty())
        if (auto* nb = firstnumber->get<numberbox>()) nb->val = parsed.numbers[0];
    for (auto& ref : lines) {
        eng::GameObject* line = ref.get();
        if (!line) continue;
        setNumber(line->child("left_number"));
        if (kindOf(line) == kTwoNumberLine) setNumber(line->child("right_number"));
    }
    for (auto& ref : lines) {
        eng::GameObject* line = ref.get();
        if (!line) continue;
        setHint(line->child("left_operator"));
        if (kindOf(line) == kTwoNumberLine) setHint(line->child("right_operator"));
    }
}

void assign_values::assignlastnumber() {
    eng::ObjRef previous = firstnumber;
    for (size_t i = 0; i < lines.size(); ++i) {
        eng::GameObject* line = lines[i].get();
        eng::GameObject* box = line ? line->child("centre_number") : nullptr;
        if (box)
            if (auto* c = box->get<centre_box_val>()) c->lastnumber = previous;
        // A line without a result box passes on an empty reference, so the line after it starts
        // from 0 and never finds its predecessor complete.
        previous = box;
    }
}

}  // namespace board
