#include "menus/LoadStartMenu.h"

#include "engine/world.h"

namespace menus {

void LoadStartMenu::onCreate() {
    startDelay = eng::Seconds{0.25f};
    totalElements = static_cast<int>(logoScaleEffect.size());
    startRoutine(PlayStartingEffects());
}

void LoadStartMenu::onFrame() {
    // Held, not just pressed: a key already down when the splash begins quits too.
    if (world().input().getKey(eng::kBackKey)) world().services().app->quit();
}

eng::Routine LoadStartMenu::PlayStartingEffects() {
    co_await startDelay;
    // The effects run side by side, all on this controller.
    for (int i = 0; i < totalElements; ++i)
        if (LogoScalingEffect* logo = logoScaleEffect[static_cast<size_t>(i)].get())
            startRoutine(logo->EntryEffect());
    startRoutine(LoadMenu());
}

eng::Routine LoadStartMenu::LoadMenu() {
    co_await eng::Seconds{1.7f};
    world().loadScene("Main_Menu");
}

}  // namespace menus
