#include "menus/settings.h"

#include "engine/world.h"
#include "progress/audio_choice.h"
#include "progress/player_prefs.h"

namespace menus {

using progress::AudioChoice;

namespace {

void showTick(const eng::ObjRef& tick, AudioChoice c) {
    if (tick && c != AudioChoice::Neither) tick->setActive(c == AudioChoice::On);
}

}  // namespace

void settings::onStart() {
    // Lookups skip an object marked for destruction, so this is the survivor.
    eng::GameObject* music = world().find("Audioobject");
    musicsource = music ? music->get<eng::AudioSource>() : nullptr;
    const AudioChoice m = progress::readAudioChoice(world().prefs(), progress::kMusic);
    // Music that already plays (back from the map) plays on without restarting.
    if (musicsource && m == AudioChoice::On && !musicsource->isPlaying()) musicsource->play();
    if (musicsource && m == AudioChoice::Off) musicsource->stop();
    showTick(musictick, m);
    showTick(soundtick, progress::readAudioChoice(world().prefs(), progress::kSound));
}

void settings::togglemusic() {
    const AudioChoice m = progress::toggleAudioChoice(world().prefs(), progress::kMusic);
    if (musicsource && m == AudioChoice::On) musicsource->play();  // from the start of the tune
    if (musicsource && m == AudioChoice::Off) musicsource->stop();
    showTick(musictick, m);
}

void settings::togglesound() {
    showTick(soundtick, progress::toggleAudioChoice(world().prefs(), progress::kSound));
}

}  // namespace menus
