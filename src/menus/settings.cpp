#include "menus/settings.h"

#include "engine/world.h"
#include "progress/player_prefs.h"

namespace menus {

namespace {
void show(const eng::ObjRef& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void settings::onStart() {
    // Lookups skip an object marked for destruction, so this is the survivor.
    eng::GameObject* music = world().find("Audioobject");
    musicsource = music ? music->get<eng::AudioSource>() : nullptr;
    const int m = world().prefs().getInt(progress::kMusic);
    if (m == 0) {
        if (musicsource && !musicsource->isPlaying()) musicsource->play();
        show(musictick, true);
    } else if (m == 1) {
        if (musicsource) musicsource->stop();
        show(musictick, false);
    }
    const int s = world().prefs().getInt(progress::kSound);
    if (s == 0)
        show(soundtick, true);
    else if (s == 1)
        show(soundtick, false);
}

void settings::togglemusic() {
    eng::Prefs& prefs = world().prefs();
    const int m = prefs.getInt(progress::kMusic);
    if (m == 1) {
        prefs.setInt(progress::kMusic, 0);
        if (musicsource) musicsource->play();
        show(musictick, true);
    } else if (m == 0) {
        prefs.setInt(progress::kMusic, 1);
        if (musicsource) musicsource->stop();
        show(musictick, false);
    }
}

void settings::togglesound() {
    eng::Prefs& prefs = world().prefs();
    const int s = prefs.getInt(progress::kSound);
    if (s == 1) {
        prefs.setInt(progress::kSound, 0);
        show(soundtick, true);
    } else if (s == 0) {
        prefs.setInt(progress::kSound, 1);
        show(soundtick, false);
    }
}

}  // namespace menus
