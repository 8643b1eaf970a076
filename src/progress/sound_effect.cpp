/*
 * Both overloads check the preference before touching the object, and the named one ends in the
 * other.
 */
#include "progress/sound_effect.h"

#include "progress/player_prefs.h"

namespace progress {

bool soundEffectsOn(const eng::Prefs& prefs) { return prefs.getInt(kSound) == 0; }

void playSoundEffect(eng::World& w, eng::GameObject* withAudio) {
    if (!withAudio || !soundEffectsOn(w.prefs())) return;
    if (auto* source = withAudio->get<eng::AudioSource>()) source->play();
}

void playSoundEffect(eng::World& w, std::string_view objectName) {
    if (!soundEffectsOn(w.prefs())) return;
    // A name not found is caught by the overload's null check.
    playSoundEffect(w, w.find(objectName));
}

}  // namespace progress
