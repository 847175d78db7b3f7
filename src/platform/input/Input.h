#pragma once
// Input of one frame: the touch list, held keys, the device back key and the mouse wheel.
//
// The front-end (or a headless driver, or a replay) feeds raw events between frames through the
// Feed* calls; the loop calls BeginFrame() first thing each frame, which turns them into this
// frame's touches with their phases. A mouse is one finger (id 0): press = Began, motion while
// held = Moved, no motion = Stationary, release = Ended. Screen positions are pixels, origin at
// the bottom-left, y up.
//
// The mouse wheel is not a finger: its notches of one frame add up to WheelDelta() (y > 0 away
// from the player, x > 0 to the right), read where the pointer stood. Scroll lists take it; a
// match ignores it, so replays of matches need not record it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

/// Keys the game knows. Gamepads are mapped onto these by the front-end.
enum class Key : std::uint8_t {
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    W,
    S,
    J,
    K,
    L,
    Space,
    Enter,
    Escape,
    Back,
    F1,
    Tab,
    Backspace,
    Delete,
    /// Pauses or resumes the game (P or Pause on the desktop, a gamepad's Start).
    Pause,
    Count
};

/// One raw event, as recorded in replays.
struct InputEvent {
    enum class Kind : std::uint8_t { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp, Text } kind;
    int finger = 0;    ///< finger id, or the Key value for key events
    Vec2 position;     ///< screen pixels for finger events
    std::string text;  ///< UTF-8 typed text for Text events
    bool operator==(const InputEvent&) const = default;
};

class Input {
public:
    Input();

    // --- feeding (front-end, headless driver, replay) -----------------------------------------
    void FeedFingerDown(int finger, Vec2 screen);
    void FeedFingerMove(int finger, Vec2 screen);
    void FeedFingerUp(int finger, Vec2 screen);
    void FeedKey(Key key, bool down);
    /// Text typed on the keyboard (UTF-8), for text fields.
    void FeedText(const std::string& utf8);
    void Feed(const InputEvent& e);
    /// Wheel notches (fractions from smooth touchpads) with the pointer at `screen`.
    void FeedWheel(Vec2 screen, Vec2 notches);
    /// Raw events fed since the last BeginFrame (what a recorder stores for this frame).
    const std::vector<InputEvent>& PendingEvents() const { return pending_; }

    /// Builds this frame's touches and key edges from the fed events. Called by the loop.
    void BeginFrame();

    // --- reading (game) ------------------------------------------------------------------------
    const std::vector<Touch>& Touches() const { return touches_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    bool KeyHeld(Key key) const { return held_[Index(key)]; }
    bool KeyPressed(Key key) const { return pressed_[Index(key)]; }
    bool KeyReleased(Key key) const { return released_[Index(key)]; }
    /// The device back key (Escape on the desktop) was pressed this frame.
    bool BackPressed() const { return KeyPressed(Key::Escape) || KeyPressed(Key::Back); }
    /// Text typed since the last frame (UTF-8).
    const std::string& TypedText() const { return typed_; }
    /// Wheel notches turned since the last frame; zero when the wheel rested.
    Vec2 WheelDelta() const { return wheel_; }
    /// Where the pointer stood for the last of those notches (screen pixels).
    Vec2 WheelPosition() const { return wheelPosition_; }

    /// Forgets every finger and key (scene changes, focus loss).
    void Clear();

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
    struct Finger {
        int id;
        Vec2 position;
        bool down;   // currently held
        bool began;  // went down since the last frame
        bool moved;  // moved since the last frame
        bool ended;  // went up since the last frame
    };
    Finger* FindFinger(int id);

    std::vector<InputEvent> pending_;
    std::string rawTyped_;
    std::vector<int> finished_;  // fingers that end in BeginFrame
    std::string typed_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    Vec2 rawWheel_;
    Vec2 rawWheelPosition_;
    Vec2 wheel_;
    Vec2 wheelPosition_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> pressed_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> released_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> rawHeld_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> rawPressed_{};
};

}  // namespace eng
