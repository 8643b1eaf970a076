#include "menus/level_button.h"

#include <charconv>
#include <string>

#include "effects/button_grow.h"
#include "engine/components.h"
#include "engine/world.h"
#include "progress/player_prefs.h"
#include "progress/sound_effect.h"

namespace menus {

namespace {

// The decimal number a name spells, 0 when it spells none.
int parseNumber(const std::string& s) {
    int n = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, n);
    return ec == std::errc() && ptr == end ? n : 0;
}

void show(eng::GameObject* o) {
    if (o) o->setActive(true);
}

}  // namespace

void level_button::onStart() {
    eng::GameObject& self = gameObject();
    boxnumber = parseNumber(self.name);
    if (eng::GameObject* label = self.child("text"))
        if (auto* t = label->get<eng::Text>()) t->text = std::to_string(boxnumber);
    const int current = progress::currentLevel(world().prefs());
    auto* image = self.get<eng::Image>();
    if (boxnumber == current) {
        if (auto* pulse = self.get<effects::button_grow>()) pulse->setEnabled(true);
        if (image) image->sprite = grey;
        show(self.child("star_main"));
    }
    if (boxnumber < current) {
        if (image) image->sprite = green;
        show(self.child("star"));
    }
    if (boxnumber > current && image) image->sprite = yellow;
    if (auto* button = self.get<eng::Button>()) button->addListener([this] { TaskOnClick(); });
}

void level_button::TaskOnClick() {
    if (progress::currentLevel(world().prefs()) < boxnumber) return;  // locked
    clicksound();
    if (eng::GameObject* music = world().find("Audioobject")) world().destroy(music);
    world().loadScene(std::to_string(boxnumber));
}

void level_button::clicksound() { progress::playSoundEffect(world(), "click"); }

}  // namespace menus
