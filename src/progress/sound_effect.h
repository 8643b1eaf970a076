// Sound effects play only while "sound" reads exactly 0, read at the moment they
// play, so a choice made in any scene takes effect at the next effect.
#pragma once

#include <string_view>

#include "engine/components.h"
#include "engine/world.h"

namespace progress {

bool soundEffectsOn(const eng::Prefs& prefs);

// Plays the object's audio source when sound effects are on; nothing when the
// object is missing or has no audio source.
void playSoundEffect(eng::World& w, eng::GameObject* withAudio);
// The same for the active object of that name ("click", "coin_sound", ...).
void playSoundEffect(eng::World& w, std::string_view objectName);

}  // namespace progress
