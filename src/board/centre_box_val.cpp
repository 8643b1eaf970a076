/*
 * Evaluates one board line on each fixed step once the level has started. The parent's line kind
 * selects the one-tile or two-tile path; each first updates the completeness flag and then
 * computes, because the computation reads that flag. Lines are linked through `lastnumber`: a box
 * takes its start value and the readiness of the chain from the box before it. The win test and
 * its animation steps follow the calculation.
 */
#include "board/centre_box_val.h"

#include <string>

#include "board/level_link.h"
#include "board/line_type.h"
#include "board/numberbox.h"
#include "board/operatormath.h"
#include "board/rules.h"
#include "engine/components.h"
#include "engine/number_text.h"
#include "engine/world.h"

namespace board {
namespace {

// A missing tile and one without an operatormath both count as having no operator, so callers need
// no checks of their own.
int codeOf(const eng::ObjRef& tile) {
    if (!tile) return kNoOperator;
    auto* op = tile->get<operatormath>();
    return op ? op->clickindex : kNoOperator;
}

float valOf(const eng::ObjRef& box) {
    if (!box) return 0;
    auto* nb = box->get<numberbox>();
    return nb ? nb->val : 0;
}

void setWorldText(eng::GameObject* o, const std::string& s) {
    if (!o) return;
    if (auto* t = o->get<eng::WorldText>()) t->text = s;
}

}  // namespace

void centre_box_val::onFixedStep() {
    if (!levelStarted(world())) return;

    // Without a parent that has a line_type the kind is 0 and nothing is calculated, though the
    // steps below still run.
    const line_type* line = gameObject().parent() ? gameObject().parent()->get<line_type>() : nullptr;
    const int kind = line ? line->linetype : 0;
    if (kind == kOneNumberLine)
        finalcalculationstype1();
    else if (kind == kTwoNumberLine)
        finalcalculationstype2();

    // Runs after the calculation so that the win test sees this step's answer.
    victoryparade();
    if (lerp) flightstep();
    if (starreached) shrinkstep();
}

void centre_box_val::finalcalculationstype1() {
    updateoperatorsused(codeOf(leftoperator) != kNoOperator);
    bottomcalculationtype1();
}

void centre_box_val::finalcalculationstype2() {
    updateoperatorsused(codeOf(leftoperator) != kNoOperator && codeOf(rightoperator) != kNoOperator);
    bottomcalculationtype2();
}

void centre_box_val::updateoperatorsused(bool tileschosen) {
    if (!tileschosen) {
        showText("--");
        alloperatorsused = false;
    } else if (isfirstline || previousLineComplete()) {
        alloperatorsused = true;
    }
}

void centre_box_val::bottomcalculationtype1() {
    const float start = startValue();
    // While the line is incomplete, `answer` keeps its last value and only the shown text changes.
    if (!alloperatorsused) return;
    const Tile tiles[] = {{codeOf(leftoperator), valOf(leftbox)}};
    answer = evaluateLine(start, tiles).result;
    setWorldText(txt.get(), eng::oneDecimalText(answer));
}

// Works strictly left to right: from 2 with + 3 and x 4, the intermediate value is 5 and the
// result 20, not 14.
void centre_box_val::bottomcalculationtype2() {
    const float start = startValue();
    const Tile tiles[] = {{codeOf(leftoperator), valOf(leftbox)}, {codeOf(rightoperator), valOf(rightbox)}};
    const LineValue line = evaluateLine(start, tiles);
    cloudanswer = line.cloud;
    // The intermediate value needs only the left tile, so it can appear while the right one is
    // still blank.
    if (codeOf(leftoperator) != kNoOperator && cloudnumber && (isfirstline || previousLineComplete())) {
        cloudnumber->setActive(true);
        setWorldText(cloudnumber->child("text"), eng::oneDecimalText(cloudanswer));
    }
    if (!alloperatorsused) return;
    // From the exact intermediate value, never its shortened text.
    answer = line.result;
    setWorldText(txt.get(), eng::oneDecimalText(answer));
}

float centre_box_val::calculation(eng::ObjRef opertype, float lastnum, float curnum) {
    return applyOperator(codeOf(opertype), lastnum, curnum);
}

// The first line starts from a number box, later ones from the previous line's unrounded answer. A
// missing link or component gives 0.
float centre_box_val::startValue() const {
    if (!lastnumber) return 0;
    if (isfirstline) return valOf(lastnumber);
    auto* prev = lastnumber->get<centre_box_val>();
    return prev ? prev->answer : 0;
}

// Looks back just one line: the previous box could set its flag only as the first line or after
// its own predecessor had, so completeness passes down the chain.
bool centre_box_val::previousLineComplete() const {
    if (!lastnumber) return false;
    auto* prev = lastnumber->get<centre_box_val>();
    return prev && prev->alloperatorsused;
}

void centre_box_val::showText(const char* s) { setWorldText(txt.get(), s); }

}  // namespace board
