// The real splash and menu scenes on the null back end, with the hand-driven ad
// SDK, a stand-in map that only waits, and shortcuts to the menu controller.
#pragma once

#include <string>

#include "engine/components.h"
#include "menus/audiocontinue.h"
#include "menus/main_menu.h"
#include "menus/settings.h"
#include "progress/player_prefs.h"
#include "scenes/menu_scene.h"
#include "scenes/scenes.h"
#include "scenes/splash_scene.h"
#include "support/ads_world_test.h"

namespace test {

class MenuTest : public AdsWorldTest {
protected:
    MenuTest() {
        tw->addScene(scenes::kSplash, scenes::buildSplashScene);
        tw->addScene("Main_Menu", scenes::buildMenuScene);
        tw->addScene("Map", [](eng::World& w) { w.create("Main Camera")->add<eng::Camera>(); });
    }

    // A store that has seen the menu before, with music and sound on.
    void usedStore() {
        tw.prefs.setInt(progress::kGameCount, 3);
        tw.prefs.setInt(progress::kTotalCoins, 500);
        tw.prefs.setInt(progress::kTargetLevelNumber, 4);
        tw.prefs.setInt(progress::kMusic, 0);
        tw.prefs.setInt(progress::kSound, 0);
    }
    void openMenu() { tw.loadScene("Main_Menu"); }
    // A used store's menu with the coins window open and a loaded video tapped.
    void tapVideoAtCoinsWindow() {
        usedStore();
        openMenu();
        EXPECT_TRUE(tw.tap("Canvas/buttons/coins"));
        ads.completeLoads();
        settle();
        EXPECT_TRUE(tw.tap("Canvas/shopwindow/videobutton"));
    }

    menus::main_menu* menu() {
        eng::GameObject* cam = tw.obj("Main Camera");
        return cam ? cam->get<menus::main_menu>() : nullptr;
    }
    // Every live music object, kept or not.
    int musicObjects() {
        int n = 0;
        for (eng::GameObject* o : tw->allObjects()) n += o->name == "Audioobject" && !o->markedForDestroy();
        return n;
    }
};

}  // namespace test
