/*
 * Translates a stored integer to a choice and back, with the toggle deciding from a fresh read.
 */
#include "progress/audio_choice.h"

namespace progress {

AudioChoice readAudioChoice(const eng::Prefs& prefs, const char* key) {
    const int v = prefs.getInt(key);
    return v == 0 ? AudioChoice::On : v == 1 ? AudioChoice::Off : AudioChoice::Neither;
}

AudioChoice toggleAudioChoice(eng::Prefs& prefs, const char* key) {
    const AudioChoice now = readAudioChoice(prefs, key);
    // A stored 7 leaves here, before setInt could overwrite it.
    if (now == AudioChoice::Neither) return now;
    prefs.setInt(key, now == AudioChoice::On ? 1 : 0);
    return now == AudioChoice::On ? AudioChoice::Off : AudioChoice::On;
}

}  // namespace progress
