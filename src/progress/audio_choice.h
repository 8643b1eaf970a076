// The two audio choices, "music" and "sound": 0 is on, 1 is off, and any other
// stored value (a store edited by hand) is neither, so switches leave it alone.
#pragma once

#include "engine/prefs.h"

namespace progress {

enum class AudioChoice { On, Off, Neither };

AudioChoice readAudioChoice(const eng::Prefs& prefs, const char* key);
// Switches on to off and off to on, writing the new value; returns the choice as
// it is now. Any other value is neither switched nor written.
AudioChoice toggleAudioChoice(eng::Prefs& prefs, const char* key);

}  // namespace progress
