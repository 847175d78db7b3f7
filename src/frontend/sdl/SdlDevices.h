#pragma once
// Input devices and feedback: keys and gamepads into the engine's input, rumble and a small view
// shake for the engine's vibration requests.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frontend/sdl/ViewMath.h"
#include "platform/core/Haptics.h"
#include "platform/input/Input.h"

namespace sky::sdl {

/// Maps a keyboard key to the game's keys; nullopt for keys the game ignores.
std::optional<eng::Key> KeyFromSdl(SDL_Keycode key);
/// Maps a gamepad button (face buttons, d-pad, start) to the game's keys.
std::optional<eng::Key> KeyFromGamepadButton(SDL_GameControllerButton button);

/// A short shake of the whole view, decaying over its duration.
class ViewShake {
public:
    void Start(std::uint64_t nowMs, int durationMs, float amplitudePx);
    /// Offset in pixels at `nowMs` (zero when idle).
    eng::Vec2 Offset(std::uint64_t nowMs) const;

private:
    float Envelope(std::uint64_t nowMs) const;

    std::uint64_t start_ = 0;
    int duration_ = 0;
    float amplitude_ = 0;
};

/// The open game controllers.
class Gamepads {
public:
    ~Gamepads();
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);
    void Rumble(float strength, int milliseconds);
    const std::vector<SDL_GameController*>& All() const { return pads_; }

private:
    std::vector<SDL_GameController*> pads_;
};

/// Vibration on the desktop: a rumble on every gamepad and a shake of the view. The engine knows
/// two patterns: 20 ms (a tiny tick on every kick) and 100 ms (a short shake).
class SdlHaptics final : public eng::Haptics {
public:
    SdlHaptics(std::shared_ptr<ViewShake> shake, std::shared_ptr<Gamepads> pads)
        : shake_(std::move(shake)), pads_(std::move(pads)) {}
    void Vibrate(int milliseconds) override;

private:
    std::shared_ptr<ViewShake> shake_;
    std::shared_ptr<Gamepads> pads_;
};

/// Turns SDL events into the engine's input: the mouse as finger 0, its wheel, keys, typed text
/// and gamepads; focus loss forgets everything held.
class InputBridge {
public:
    InputBridge(eng::Input& input, std::shared_ptr<Gamepads> pads) : input_(input), pads_(std::move(pads)) {}

    /// Window and drawable sizes and the viewport, for the mouse mapping.
    void SetView(int windowW, int windowH, int drawableW, int drawableH, const Viewport& viewport,
                 int sideMargin = 0);
    /// Handles one event; returns true when it was input.
    bool Handle(const SDL_Event& e);

private:
    eng::Vec2 MouseToScreen(int x, int y) const;
    void PadKey(eng::Key key, bool down);
    void Forget();

    eng::Input& input_;
    std::shared_ptr<Gamepads> pads_;
    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
    Viewport viewport_;
    int sideMargin_ = 0;
    bool mouseDown_ = false;
    // Gamepad keys are held while any pad source holds them (d-pad, stick, buttons).
    std::array<int, static_cast<std::size_t>(eng::Key::Count)> padHolds_{};
    int stickDir_ = 0;  // -1 left, +1 right
};

}  // namespace sky::sdl
