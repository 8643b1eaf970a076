#include "menus/audio_sound.h"

#include "engine/world.h"
#include "progress/player_prefs.h"

namespace menus {

namespace {
void setPicture(const eng::ObjRef& o, const std::string& sprite) {
    if (!o) return;
    if (auto* img = o->get<eng::Image>()) img->sprite = sprite;
}
}  // namespace

void audio_sound::onStart() {
    eng::GameObject* cam = world().find("Main Camera");
    musicsource = cam ? cam->get<eng::AudioSource>() : nullptr;
    const int music = world().prefs().getInt(progress::kMusic);
    if (music == 0) {
        if (musicsource) musicsource->play();
        setPicture(musicbutton, musiconbutton);
    } else if (music == 1) {
        if (musicsource) musicsource->stop();
        setPicture(musicbutton, musicoffbutton);
    }
    const int sound = world().prefs().getInt(progress::kSound);
    if (sound == 0)
        setPicture(soundbutton, soundonbutton);
    else if (sound == 1)
        setPicture(soundbutton, soundoffbutton);
}

void audio_sound::togglemusic() {
    eng::Prefs& prefs = world().prefs();
    const int music = prefs.getInt(progress::kMusic);
    if (music == 1) {
        prefs.setInt(progress::kMusic, 0);
        if (musicsource) musicsource->play();
        setPicture(musicbutton, musiconbutton);
    } else if (music == 0) {
        prefs.setInt(progress::kMusic, 1);
        if (musicsource) musicsource->stop();
        setPicture(musicbutton, musicoffbutton);
    }
}

void audio_sound::togglesound() {
    eng::Prefs& prefs = world().prefs();
    const int sound = prefs.getInt(progress::kSound);
    if (sound == 1) {
        prefs.setInt(progress::kSound, 0);
        setPicture(soundbutton, soundonbutton);
    } else if (sound == 0) {
        prefs.setInt(progress::kSound, 1);
        setPicture(soundbutton, soundoffbutton);
    }
}

}  // namespace menus
