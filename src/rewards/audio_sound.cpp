#include "rewards/audio_sound.h"

#include "engine/world.h"
#include "progress/audio_choice.h"
#include "progress/player_prefs.h"

namespace menus {

using progress::AudioChoice;

namespace {

void showPicture(const eng::ObjRef& o, AudioChoice c, const std::string& on, const std::string& off) {
    if (!o || c == AudioChoice::Neither) return;
    if (auto* img = o->get<eng::Image>()) img->sprite = c == AudioChoice::On ? on : off;
}

}  // namespace

void audio_sound::onStart() {
    eng::GameObject* cam = world().find("Main Camera");
    musicsource = cam ? cam->get<eng::AudioSource>() : nullptr;
    applyMusic(progress::readAudioChoice(world().prefs(), progress::kMusic));
    showPicture(soundbutton, progress::readAudioChoice(world().prefs(), progress::kSound), soundonbutton,
                soundoffbutton);
}

void audio_sound::togglemusic() {
    applyMusic(progress::toggleAudioChoice(world().prefs(), progress::kMusic));
}

void audio_sound::togglesound() {
    showPicture(soundbutton, progress::toggleAudioChoice(world().prefs(), progress::kSound), soundonbutton,
                soundoffbutton);
}

void audio_sound::applyMusic(AudioChoice c) {
    if (musicsource && c == AudioChoice::On) musicsource->play();
    if (musicsource && c == AudioChoice::Off) musicsource->stop();
    showPicture(musicbutton, c, musiconbutton, musicoffbutton);
}

}  // namespace menus
