/*
 * Feeds hand-made SDL events to an SdlInputSource and checks what reaches an InputState. Events go
 * in through HandleEvent, and Pump then passes them on to the state, so it has to run before the
 * getters are read. SetWindowSize comes first because positions are scaled by it and flipped: SDL
 * counts y down from the top, the state counts it up from the bottom.
 */
#include "engine/input/sdl_input_source.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input_state.h"

namespace engine {
namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInput, FingersBecomeSmallIdsInBottomLeftPixels) {
    SdlInputSource source;
    source.SetWindowSize(800, 600);
    InputState s;
    // Leaves real fingers as the only source of touches.
    s.simulateTouchWithMouse = false;

    s.BeginFrame();
    source.HandleEvent(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
    source.HandleEvent(Finger(SDL_FINGERDOWN, 77, 0.5f, 1.0f));
    source.Pump(s);
    ASSERT_EQ(s.touchCount(), 2);
    EXPECT_EQ(s.GetTouch(0).fingerId, 0);
    // 0.25 * 800 = 200 across, and (1 - 0.25) * 600 = 450 up from the bottom. SDL's id 9001 has
    // become 0, the first free id.
    EXPECT_EQ(s.GetTouch(0).position, Vector2(200, 450));
    EXPECT_EQ(s.GetTouch(1).fingerId, 1);
    EXPECT_EQ(s.GetTouch(1).position, Vector2(400, 0));

    s.BeginFrame();
    source.HandleEvent(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
    source.HandleEvent(Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f));
    source.Pump(s);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Moved);
    // Finger 77 rose from the bottom edge to mid-height: 0.5 * 600 = 300.
    EXPECT_EQ(s.GetTouch(1).deltaPosition, Vector2(0, 300));

    // SDL's mouse copy of a finger must not add a second touch.
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    // SDL puts this id on mouse events it makes out of touches, which tells them from a real
    // mouse.
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    s.BeginFrame();
    source.HandleEvent(copy);
    source.Pump(s);
    EXPECT_FALSE(s.GetMouseButton(0));
}

TEST(SdlInput, KeysAndMouse) {
    SdlInputSource source;
    source.SetWindowSize(800, 600);
    InputState s;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_UP;
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 10;
    click.button.y = 100;
    s.BeginFrame();
    EXPECT_TRUE(source.HandleEvent(key));
    EXPECT_TRUE(source.HandleEvent(click));
    source.Pump(s);
    EXPECT_TRUE(s.GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(s.GetMouseButtonDown(0));
    // No motion event was sent; the click brings its own position, with y = 600 - 100 = 500.
    EXPECT_EQ(s.mousePosition(), Vector3(10, 500, 0));
    ASSERT_EQ(s.touchCount(), 1);  // the simulated mouse finger
    EXPECT_EQ(KeyCodeFromSdl(SDLK_w), KeyCode::W);
    EXPECT_EQ(KeyCodeFromSdl(SDLK_F3), KeyCode::F3);
    EXPECT_EQ(KeyCodeFromSdl(SDLK_8), KeyCode::Alpha8);
    // A key with no counterpart gives None.
    EXPECT_EQ(KeyCodeFromSdl(SDLK_CAPSLOCK), KeyCode::None);
}

TEST(SdlInput, MouseOnAHiDpiWindowIsInDrawablePixels) {
    // A 640x360 window whose drawable has twice the pixels each way.
    SdlInputSource source;
    // Drawable size first, then window size. The scale is 2, so the click lands at 320 * 2 = 640
    // and (360 - 90) * 2 = 540.
    source.SetWindowSize(1280, 720, 640, 360);
    InputState s;
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 320;
    click.button.y = 90;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 640;
    motion.motion.y = 360;
    s.BeginFrame();
    source.HandleEvent(click);
    source.Pump(s);
    EXPECT_EQ(s.mousePosition(), Vector3(640, 540, 0));
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).position, Vector2(640, 540));
    s.BeginFrame();
    source.HandleEvent(motion);
    source.Pump(s);
    EXPECT_EQ(s.mousePosition(), Vector3(1280, 0, 0));
    // Fingers come as fractions of the window, so they already cover the drawable.
    s.BeginFrame();
    source.HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f));
    source.Pump(s);
    // The mouse button is still down from the first frame, so its touch is number 0 and the finger
    // is number 1.
    ASSERT_EQ(s.touchCount(), 2);
    EXPECT_EQ(s.GetTouch(1).position, Vector2(640, 540));
}

}  // namespace
}  // namespace engine
