/*
 * Feeds hand-made SDL events to InputBridge and reads the outcome from eng::Input, with no window
 * or device. The helpers build one event each and pass it to Handle; a test then calls BeginFrame
 * before it looks at keys or touches, because that call turns the gathered events into the state
 * of the new frame. Skipping it would show the previous frame. The ViewShake test at the end
 * stands apart and passes its own clock values.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "frontend/sdl/SdlDevices.h"
#include "platform/input/Input.h"

namespace {

using eng::Key;
using eng::TouchPhase;

// Owns an Input and the bridge that writes to it. input_ is declared before bridge_, so it is
// built first and destroyed last; the constructor hands it to the bridge and depends on that
// order.
class InputBridgeTest : public ::testing::Test {
protected:
    InputBridgeTest() : bridge_(input_, nullptr) {
        // A 1280x720 window on a 2560x1080 drawable: pillar-boxed, two pixels per point.
        bridge_.SetView(1280, 540, 2560, 1080, sky::sdl::ComputeViewport(2560, 1080));
    }
    // SDL_Event is a union, so the type decides which member may be filled in and read: motion for
    // a move, button for a press or release.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        bridge_.Handle(e);
    }
    // Sets the keycode but no scancode, so these tests cover mapping by the key's meaning in the
    // layout, not by its place on the keyboard.
    void KeyEvent(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        bridge_.Handle(e);
    }
    void Pad(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        bridge_.Handle(e);
    }
    // The value has to fit SDL's signed 16-bit axis range, -32768 to 32767; negative is left.
    void Stick(int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = static_cast<Sint16>(value);
        bridge_.Handle(e);
    }

    eng::Input input_;
    sky::sdl::InputBridge bridge_;
};

TEST_F(InputBridgeTest, MouseIsFingerZeroInScreenPixels) {
    // Worked through: 640 points are drawable pixel 1280, and taking off the 320 pixel bar left of
    // the 1920 wide picture gives x = 960. For y, 270 points are 540 pixels from the top, which is
    // also 540 from the bottom.
    Mouse(SDL_MOUSEBUTTONDOWN, 640, 270);  // the middle of the window
    input_.BeginFrame();
    ASSERT_EQ(input_.TouchCount(), 1);
    EXPECT_EQ(input_.Touches()[0].fingerId, 0);
    EXPECT_EQ(input_.Touches()[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input_.Touches()[0].position.x, 960);
    EXPECT_FLOAT_EQ(input_.Touches()[0].position.y, 540);

    // Window y grows downwards and touch y upwards, so 0 at the top edge becomes 1080.
    Mouse(SDL_MOUSEMOTION, 640, 0);  // dragged to the top edge
    input_.BeginFrame();
    ASSERT_EQ(input_.TouchCount(), 1);
    EXPECT_EQ(input_.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input_.Touches()[0].position.y, 1080);

    Mouse(SDL_MOUSEBUTTONUP, 640, 0);
    input_.BeginFrame();
    // The ended touch is still listed for one frame so that the game can react to the release; it
    // is gone at the next BeginFrame.
    ASSERT_EQ(input_.TouchCount(), 1);
    EXPECT_EQ(input_.Touches()[0].phase, TouchPhase::Ended);

    // Motion without a held button is hover, not a finger.
    Mouse(SDL_MOUSEMOTION, 100, 100);
    input_.BeginFrame();
    EXPECT_EQ(input_.TouchCount(), 0);
}

TEST_F(InputBridgeTest, KeysMapAndRepeatsAreIgnored) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    const Case cases[] = {{SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},
                          {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
                          {SDLK_a, Key::A},           {SDLK_d, Key::D},
                          {SDLK_w, Key::W},           {SDLK_s, Key::S},
                          {SDLK_j, Key::J},           {SDLK_k, Key::K},
                          {SDLK_l, Key::L},           {SDLK_SPACE, Key::Space},
                          {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter},
                          {SDLK_ESCAPE, Key::Escape}, {SDLK_BACKSPACE, Key::Backspace},
                          {SDLK_DELETE, Key::Delete}, {SDLK_TAB, Key::Tab},
                          {SDLK_F1, Key::F1},         {SDLK_p, Key::Pause},
                          {SDLK_PAUSE, Key::Pause}};
    for (const auto& c : cases) {
        const auto mapped = sky::sdl::KeyFromSdl(c.sdl);
        // Has to be fatal: the next line dereferences the optional.
        ASSERT_TRUE(mapped.has_value()) << c.sdl;
        EXPECT_EQ(*mapped, c.key) << c.sdl;
    }
    EXPECT_FALSE(sky::sdl::KeyFromSdl(SDLK_q).has_value());

    KeyEvent(SDLK_j, true);
    input_.BeginFrame();
    EXPECT_TRUE(input_.KeyPressed(Key::J));
    KeyEvent(SDLK_j, true, true);  // the OS repeating a held key
    input_.BeginFrame();
    // KeyPressed is true only in the frame where the key goes down, while KeyHeld lasts until the
    // release. A repeat that counted as a press would fire the action again.
    EXPECT_FALSE(input_.KeyPressed(Key::J));
    EXPECT_TRUE(input_.KeyHeld(Key::J));
    KeyEvent(SDLK_ESCAPE, true);
    input_.BeginFrame();
    EXPECT_TRUE(input_.BackPressed());
}

TEST_F(InputBridgeTest, FocusLossForgetsHeldKeysAndFingers) {
    KeyEvent(SDLK_RIGHT, true);
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 300);
    input_.BeginFrame();
    ASSERT_TRUE(input_.KeyHeld(Key::Right));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // A window without focus may not be sent the key and button releases, so whatever is down has
    // to be dropped here or it would stay held.
    bridge_.Handle(e);
    input_.BeginFrame();
    EXPECT_FALSE(input_.KeyHeld(Key::Right));
    // The finger vanishes with no Ended touch, so the game does not take the focus loss for a tap.
    EXPECT_EQ(input_.TouchCount(), 0);
    // The release that arrives after refocusing does not start a stray touch.
    Mouse(SDL_MOUSEBUTTONUP, 300, 300);
    input_.BeginFrame();
    EXPECT_EQ(input_.TouchCount(), 0);
}

TEST_F(InputBridgeTest, GamepadButtonsAndStickDriveTheKeys) {
    EXPECT_EQ(sky::sdl::KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_A), Key::J);
    EXPECT_EQ(sky::sdl::KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_B), Key::K);
    EXPECT_EQ(sky::sdl::KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_X), Key::L);
    // Start pauses, as on any console; Back is the device's back key.
    EXPECT_EQ(sky::sdl::KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_START), Key::Pause);
    EXPECT_EQ(sky::sdl::KeyFromGamepadButton(SDL_CONTROLLER_BUTTON_BACK), Key::Escape);

    Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Stick(-30000);  // the stick also pushes left
    input_.BeginFrame();
    EXPECT_TRUE(input_.KeyHeld(Key::Left));
    // Two sources hold Left at this point. Releasing one must not release the key while the other
    // still pushes.
    Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    input_.BeginFrame();
    EXPECT_TRUE(input_.KeyHeld(Key::Left)) << "still held by the stick";
    Stick(-12000);  // inside the hysteresis band: no change
    input_.BeginFrame();
    EXPECT_TRUE(input_.KeyHeld(Key::Left));
    // A single event carries the stick across the centre, so it has to release Left and press
    // Right together.
    Stick(20000);
    input_.BeginFrame();
    EXPECT_FALSE(input_.KeyHeld(Key::Left));
    EXPECT_TRUE(input_.KeyHeld(Key::Right));
    Stick(0);
    input_.BeginFrame();
    EXPECT_FALSE(input_.KeyHeld(Key::Right));
}

TEST(ViewShake, ShortTickAndLongerShakeDecayToRest) {
    sky::sdl::ViewShake shake;
    EXPECT_EQ(shake.Offset(1000).Length(), 0.0f);
    shake.Start(1000, 60, 1.5f);
    EXPECT_LE(shake.Offset(1010).Length(), 1.5f * 1.3f);
    // The end is exclusive: started at 1000 for 60, the shake is already at rest at 1060.
    EXPECT_EQ(shake.Offset(1060).Length(), 0.0f);
    shake.Start(2000, 180, 6.0f);
    float peak = 0;
    for (int t = 2000; t < 2180; t += 5)
        peak = std::max(peak, shake.Offset(static_cast<std::uint64_t>(t)).Length());
    EXPECT_GT(peak, 3.0f);
    // A tick during a shake does not cut it short.
    shake.Start(2010, 60, 1.5f);
    // The tick alone would have ended at 2070, so movement at 2100 has to come from the longer
    // shake. Two instants are added up because a swinging offset may pass through zero at one of
    // them.
    EXPECT_GT(shake.Offset(2100).Length() + shake.Offset(2105).Length(), 0.0f);
    EXPECT_EQ(shake.Offset(2180).Length(), 0.0f);
}

}  // namespace
