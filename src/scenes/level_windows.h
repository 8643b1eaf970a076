// The level's pop-up windows under "Canvas": the dark overlay, the pause window,
// the coins window and the challenge window; the "video_coin" offer; the audio
// buttons and the level music; and the wiring of the top controls.
#pragma once

#include "engine/world.h"

namespace scenes {

// Registers the prefab "video_coin" (a flying coin, its resting icon and a video
// button). buildLevelWindows registers it too.
void registerVideoCoinPrefab(eng::World& world);

// Builds the windows under canvas and sets the level controller's pausewindow,
// shopwindow, challengewindow and black; puts the coins-window behaviour and the
// audio behaviour (with the level music) on camera. Expects "Pausebutton",
// "challenge", "Tips" and "Coin_holder" under canvas already; runs before the
// victory and failure windows are built.
void buildLevelWindows(eng::World& world, eng::GameObject* camera, eng::GameObject* canvas);

}  // namespace scenes
