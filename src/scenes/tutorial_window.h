// The menu's tutorial window: a parchment panel in which the pirate explains a
// small puzzle ("4 ? 2" whose answer is 2) with the `tutorial` behaviour.
#pragma once

#include "engine/world.h"

namespace scenes {

// Builds "tutorialwindow" under canvas, inactive, with the `tutorial` behaviour on
// it and every lesson object at rest. Its lesson objects and labels are named after
// the behaviour's fields ("pirate", "bubble/textbox", "line/answer",
// "treasureempty/emptytreasuretext", ...). "replay" plays the lesson again from the
// start; "close" is left for the menu to wire.
eng::GameObject* buildTutorialWindow(eng::World& w, eng::GameObject* canvas);

}  // namespace scenes
