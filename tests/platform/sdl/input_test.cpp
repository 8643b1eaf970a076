// Events to world calls: presses in world units, the back key, focus and quit.
#include <SDL.h>

#include "engine/behaviour.h"
#include "engine/log.h"
#include "platform_fixture.h"

using namespace platform_test;

namespace {

struct PauseSpy : eng::Behaviour {
    std::vector<bool> calls;
    void onAppPause(bool paused) override { calls.push_back(paused); }
};

struct TapSpy : eng::Behaviour {
    int taps = 0;
    void onTap() override { ++taps; }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogEcho(false);
        backend = offscreen(540, 960);
        ASSERT_TRUE(backend);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        eng::Services s;
        s.renderer = &backend->renderer();
        s.audio = &backend->audio();
        s.capture = &backend->capture();
        world.setServices(s);
        addCamera(world);
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        eng::setLogEcho(true);
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void key(Uint32 type, SDL_Keycode k, int repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = static_cast<Uint8>(repeat);
        SDL_PushEvent(&e);
    }
    void wheel(float notches, int x, int y, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = notches;
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        SDL_PushEvent(&e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    bool frame() {
        const bool running = backend->pumpEvents(world);
        world.step(1.0f / 60);
        return running;
    }
    std::unique_ptr<platform::SdlBackend> backend;
    eng::World world;
};

TEST_F(InputTest, MouseClickAndFingerTapReachTheButtonUnderThem) {
    eng::GameObject* canvas = addCanvas(world);
    eng::GameObject* play = addPanel(world, canvas, "play", {-200, 400}, {200, 200});
    play->add<eng::Image>();
    int clicks = 0;
    play->add<eng::Button>()->addListener([&] { ++clicks; });
    frame();
    // The button's centre is pixel (170, 280); its 100-pixel square ends at 220.
    mouse(SDL_MOUSEBUTTONDOWN, 170, 280);
    mouse(SDL_MOUSEBUTTONUP, 175, 285);
    frame();
    EXPECT_EQ(clicks, 1);
    mouse(SDL_MOUSEBUTTONDOWN, 240, 280);  // beside it
    mouse(SDL_MOUSEBUTTONUP, 240, 280);
    frame();
    EXPECT_EQ(clicks, 1);
    mouse(SDL_MOUSEBUTTONDOWN, 300, 280);  // pressed off, released on: no click
    mouse(SDL_MOUSEBUTTONUP, 170, 280);
    frame();
    EXPECT_EQ(clicks, 1);
    finger(SDL_FINGERDOWN, 7, 170.0f / 540, 280.0f / 960);
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    finger(SDL_FINGERUP, 7, 171.0f / 540, 281.0f / 960);
    frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputTest, TheWheelAndATouchpadScrollTheViewUnderTheMouse) {
    eng::GameObject* canvas = addCanvas(world);
    eng::GameObject* view = addPanel(world, canvas, "view", {0, 0}, {1080, 1000});
    view->add<eng::Image>();
    eng::GameObject* content = addPanel(world, view, "content", {0, 0}, {1080, 4000});
    auto* sv = view->add<eng::ScrollView>();
    sv->content = content;
    frame();
    const float y0 = content->position().y;
    const float step = sv->wheelStep * eng::kWorldPerRef;
    wheel(1, 270, 480);  // a notch away from the player: towards the top, the content moves down
    frame();
    EXPECT_NEAR(content->position().y, y0 - step, 1e-4);
    wheel(-0.25f, 270, 480);  // a touchpad's quarter notch back
    frame();
    EXPECT_NEAR(content->position().y, y0 - step * 0.75f, 1e-4);
    wheel(1, 270, 480, true);  // "natural" scrolling reports the other way round
    frame();
    EXPECT_NEAR(content->position().y, y0 + step * 0.25f, 1e-4);
    wheel(2, 270, 20);  // above the view
    frame();
    EXPECT_NEAR(content->position().y, y0 + step * 0.25f, 1e-4);
}

TEST_F(InputTest, TapOnAColliderInALetterboxedFrame) {
    backend = offscreen(1000, 800);  // frame x 200..800, 80 pixels per unit
    ASSERT_TRUE(backend);
    eng::Services s;
    s.renderer = &backend->renderer();
    world.setServices(s);
    eng::GameObject* chest = world.create("chest");
    chest->localPosition = {2, 1, 0};
    chest->add<eng::Collider>()->size = {1, 1};
    auto* spy = chest->add<TapSpy>();
    frame();
    // World (2, 1) is pixel (500 + 160, 400 - 80).
    mouse(SDL_MOUSEBUTTONDOWN, 660, 320);
    mouse(SDL_MOUSEBUTTONUP, 660, 320);
    frame();
    EXPECT_EQ(spy->taps, 1);
    mouse(SDL_MOUSEBUTTONDOWN, 660 + 60, 320);
    mouse(SDL_MOUSEBUTTONUP, 660 + 60, 320);
    frame();
    EXPECT_EQ(spy->taps, 1);
}

TEST_F(InputTest, BackKeyPressedOnceAndReleased) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    frame();
    EXPECT_TRUE(world.input().getKey(eng::kBackKey));
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE, 1);  // a held key's repeat is not a new press
    frame();
    EXPECT_FALSE(world.input().getKey(eng::kBackKey));
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    frame();
    EXPECT_TRUE(world.input().getKey(eng::kBackKey));
    key(SDL_KEYUP, SDLK_AC_BACK);
    key(SDL_KEYDOWN, SDLK_SPACE);
    frame();
    EXPECT_FALSE(world.input().getKey(eng::kBackKey));
}

TEST_F(InputTest, FocusLossPausesOnceAndReturnResumes) {
    auto* spy = world.create("spy")->add<PauseSpy>();
    frame();
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    frame();
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_EQ(spy->calls, (std::vector<bool>{true, false}));
    backend->ignoreFocus = true;
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_EQ(spy->calls.size(), 2u);
}

TEST_F(InputTest, QuitEndsTheLoop) {
    EXPECT_TRUE(frame());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(frame());
}

}  // namespace
