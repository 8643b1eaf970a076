// The hint label writes its operator when it is first shown; "/" is drawn smaller.
#include "board/hint.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/components.h"

namespace test {
namespace {

using HintLabel = BoardTest;

TEST_F(HintLabel, ShowsItsOperatorWhenFirstActivated) {
    open("8x3-4/2+1", {1, 1, 1, 1});
    const struct {
        int line;
        const char* text;
        float size;
    } cases[] = {{1, "x", 0.6f}, {2, "-", 0.6f}, {3, "/", 0.4f}, {4, "+", 0.6f}};
    for (auto& c : cases) {
        eng::GameObject* label = tw.obj(tilePath(c.line) + "/hintholder/hint");
        auto* t = label->get<eng::WorldText>();
        EXPECT_EQ(t->text, "") << "nothing shows before the hint is bought";
        label->setActive(true);
        tw.frames(1);
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->fontSize, c.size) << c.text;
    }
}

}  // namespace
}  // namespace test
