/*
 * Turns SDL events into the engine's key, finger, wheel and text input, and the engine's vibration
 * requests into a view shake and gamepad rumble. The window loop calls SetView before it passes
 * events to Handle, because pointer positions are converted with the sizes stored there. Gamepad
 * buttons and the left stick become key presses that share one hold count per key. SdlHaptics
 * starts the shake, and the window loop reads its offset for each frame from the same
 * SDL_GetTicks64 clock.
 */
#include "frontend/sdl/SdlDevices.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace sky::sdl {

using eng::Key;

// Goes by keycode, not scancode, so letters follow the user's keyboard layout. Keys without a
// match give nullopt, which Handle reports as not consumed.
std::optional<Key> KeyFromSdl(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_w:
            return Key::W;
        case SDLK_s:
            return Key::S;
        case SDLK_j:
            return Key::J;
        case SDLK_k:
            return Key::K;
        case SDLK_l:
            return Key::L;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_F1:
            return Key::F1;
        case SDLK_p:
        case SDLK_PAUSE:
            return Key::Pause;
        default:
            return std::nullopt;
    }
}

// Buttons are expressed as keyboard keys, so the game needs no separate gamepad input. X and Y
// share one key, which is why PadKey counts holds.
std::optional<Key> KeyFromGamepadButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::J;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::K;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::L;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::Pause;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::Escape;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::Right;
        default:
            return std::nullopt;
    }
}

// --- feedback ----------------------------------------------------------------------------------

void ViewShake::Start(std::uint64_t nowMs, int durationMs, float amplitudePx) {
    // A weaker request never cuts a stronger shake short.
    if (Envelope(nowMs) > amplitudePx) return;
    // A request equal to or stronger than what is left restarts the shake. With 6 px over 180 ms,
    // 2.7 px remain after 60 ms and a 1.5 px request is ignored; after 90 ms exactly 1.5 px remain
    // and it takes over.
    start_ = nowMs;
    duration_ = durationMs;
    amplitude_ = amplitudePx;
}

float ViewShake::Envelope(std::uint64_t nowMs) const {
    // The start check also keeps the unsigned subtraction below from wrapping.
    if (duration_ <= 0 || nowMs < start_ || nowMs >= start_ + static_cast<std::uint64_t>(duration_))
        return 0.0f;
    // The strength falls with the square of the time left: 6 px over 180 ms is down to 1.5 px at
    // 90 ms, since k is 0.5.
    const float k = 1.0f - static_cast<float>(nowMs - start_) / static_cast<float>(duration_);
    return amplitude_ * k * k;
}

eng::Vec2 ViewShake::Offset(std::uint64_t nowMs) const {
    const float a = Envelope(nowMs);
    if (a <= 0.0f) return {};
    const float t = static_cast<float>(nowMs - start_) / 1000.0f;
    // The two axes swing at different rates, so the view wanders instead of moving along one line.
    // At the first instant the offset is purely vertical, 0.7 of the amplitude.
    return {a * std::sin(t * 95.0f), a * 0.7f * std::cos(t * 71.0f)};
}

Gamepads::~Gamepads() {
    for (auto* p : pads_) SDL_GameControllerClose(p);
}

// Takes a device index, which is valid only for opening; the instance id read below identifies the
// pad from then on, and Close expects that id.
void Gamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    for (auto* p : pads_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) {
            // The same pad can arrive twice, from the window's startup loop and from SDL's added
            // event. SDL counts opens, so this close drops only the extra one.
            SDL_GameControllerClose(pad);
            return;
        }
    spdlog::info("input: gamepad '{}' connected",
                 SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
    pads_.push_back(pad);
}

void Gamepads::Close(SDL_JoystickID id) {
    std::erase_if(pads_, [&](SDL_GameController* p) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) != id) return false;
        SDL_GameControllerClose(p);
        return true;
    });
}

void Gamepads::Rumble(float strength, int milliseconds) {
    // Clamping first keeps the product within 16 bits; 0.7 becomes 45874. Both motors get the same
    // strength.
    const auto s = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    for (auto* p : pads_) SDL_GameControllerRumble(p, s, s, static_cast<Uint32>(milliseconds));
}

void SdlHaptics::Vibrate(int milliseconds) {
    const std::uint64_t now = SDL_GetTicks64();
    // The requested length only selects one of two fixed effects: 50 ms gives the light one, with
    // a 60 ms shake and a 20 ms rumble. Requests under 20 ms do nothing.
    if (milliseconds >= 100) {
        if (shake_) shake_->Start(now, 180, 6.0f);
        if (pads_) pads_->Rumble(0.7f, 100);
    } else if (milliseconds >= 20) {
        if (shake_) shake_->Start(now, 60, 1.5f);
        if (pads_) pads_->Rumble(0.35f, 20);
    }
}

// --- input -------------------------------------------------------------------------------------

void InputBridge::SetView(int windowW, int windowH, int drawableW, int drawableH, const Viewport& viewport,
                          int sideMargin) {
    sideMargin_ = sideMargin;
    windowW_ = windowW;
    windowH_ = windowH;
    drawableW_ = drawableW;
    drawableH_ = drawableH;
    viewport_ = viewport;
}

// Mouse events come in window units, which differ from drawable pixels on a high-DPI display, so
// both sizes are passed on.
eng::Vec2 InputBridge::MouseToScreen(int x, int y) const {
    return WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, windowW_, windowH_, drawableW_,
                          drawableH_, viewport_, sideMargin_);
}

// Feeds the engine only the first press and the last release of a key. Holding X, pressing Y, then
// releasing X takes the count through 1, 2, 1, so the shared key stays down until Y is released
// too. A release at count zero is ignored, as happens for a button still held when Forget ran.
void InputBridge::PadKey(Key key, bool down) {
    int& holds = padHolds_[static_cast<std::size_t>(key)];
    if (down) {
        if (holds++ == 0) input_.FeedKey(key, true);
    } else if (holds > 0) {
        if (--holds == 0) input_.FeedKey(key, false);
    }
}

// Used when releases may never arrive. The hold counts, drag flag and stick direction must be
// reset together with the engine's input, or a later press would be counted as already held and
// never fed.
void InputBridge::Forget() {
    input_.Clear();
    mouseDown_ = false;
    padHolds_.fill(0);
    stickDir_ = 0;
}

bool InputBridge::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // The left button acts as finger 0. Mouse events that SDL makes up from touches are
            // skipped.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
            mouseDown_ = true;
            input_.FeedFingerDown(0, MouseToScreen(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) return false;
            input_.FeedFingerMove(0, MouseToScreen(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            // Without a press on record, for example after Forget, the release is not passed on.
            if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_ || e.button.which == SDL_TOUCH_MOUSEID)
                return false;
            mouseDown_ = false;
            input_.FeedFingerUp(0, MouseToScreen(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // Smooth touchpads turn fractions of a notch; "flipped" (natural scrolling) already
            // moves the content with the fingers, which the engine's notches mean too.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // Newer SDL stores the pointer position in the wheel event; otherwise the current
            // position is read, which may have moved since.
            int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            x = e.wheel.mouseX;
            y = e.wheel.mouseY;
#else
            SDL_GetMouseState(&x, &y);
#endif
            input_.FeedWheel(MouseToScreen(x, y), {flip * e.wheel.preciseX, flip * e.wheel.preciseY});
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The key is already down, so repeats are consumed without feeding a second press.
            // Repeated characters still arrive as text input.
            if (e.key.repeat) return true;
            const auto key = KeyFromSdl(e.key.keysym.sym);
            if (!key) return false;
            input_.FeedKey(*key, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_TEXTINPUT:
            input_.FeedText(e.text.text);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device this field is a device index, while for a removed one it is the
            // instance id, matching what Open and Close take.
            if (pads_) pads_->Open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pads_) pads_->Close(e.cdevice.which);
            Forget();
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto key = KeyFromGamepadButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (!key) return false;
            PadKey(*key, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return false;
            // Hysteresis keeps a stick resting near the threshold from chattering.
            const int v = e.caxis.value;
            // Past 16000 either way a direction is set, under 8000 it is dropped, and in between
            // the last one stays. So 17000, 12000, 7000 reads as right, right, centre, while 12000
            // from rest stays centre.
            int dir = stickDir_;
            if (v < -16000)
                dir = -1;
            else if (v > 16000)
                dir = 1;
            else if (std::abs(v) < 8000)
                dir = 0;
            if (dir != stickDir_) {
                // The old direction is released before the new one is pressed, so a quick flick
                // from side to side does not leave both held by the stick.
                if (stickDir_ < 0) PadKey(Key::Left, false);
                if (stickDir_ > 0) PadKey(Key::Right, false);
                if (dir < 0) PadKey(Key::Left, true);
                if (dir > 0) PadKey(Key::Right, true);
                stickDir_ = dir;
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys and buttons let go while another window has the focus may send no release
                // here, so everything held is dropped now.
                Forget();
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace sky::sdl
