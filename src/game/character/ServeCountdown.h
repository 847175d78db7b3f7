#pragma once
// The badge over a character that waits too long to serve: after START_DELAY seconds it shows a
// shrinking arc ("UI/Gameplay/ServeCountdown", Sprite::param = share elapsed) and, when the
// display ends, serves for the character through the armed action.
//
// The display is the object's Animator ("Hidden" / "Shown", bool "isShow"); the "Shown" clip
// length is how long the player still has after the wait. The badge says what it counts down to
// (SERVE) and the whole seconds left.
//
// Something may hold the wait (`holdWhile`): the controls card of a first match is read first,
// and no serve is rushed while it is up. The wait starts afresh once the hold lets go.

#include <functional>
#include <memory>

#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class Animator;
class AnimatorController;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class Character;

class ServeCountdown : public eng::Component {
public:
    static constexpr float START_DELAY = 3.0f;
    /// Length of the shown arc: the automatic serve comes this long after the wait.
    static constexpr float DISPLAY_LENGTH = 3.0f;
    static constexpr const char* IS_SHOW = "isShow";
    static constexpr const char* PICTURE = "UI/Gameplay/ServeCountdown";
    /// The word under the arc ("Serve"), shown in capitals.
    static constexpr const char* LABEL_TEXT_KEY = "string_serve_countdown";

    /// `character` decides the facing: the badge turns back on a mirrored character so it reads
    /// correctly. Needs an Animator on the same object with SharedController().
    ServeCountdown(eng::SceneObject& owner, Character* character);
    ~ServeCountdown() override;

    /// Timed: waits START_DELAY, then arms `serveAction` and shows the badge.
    eng::RoutineHandle StartCountdown(std::function<void()> serveAction);
    /// Hides and disarms; a waiting sequence started by StartCountdown is stopped too.
    void StopCountdown();
    /// The display has ended: hide, then serve if armed.
    void OnCountdownFinish();

    bool IsShown() const;
    bool IsArmed() const { return armed_; }

    /// The display's state table, shared by every countdown.
    static std::shared_ptr<const eng::AnimatorController> SharedController();

    std::function<void()> serveAction;
    Character* character = nullptr;
    /// While this answers true the wait before the badge does not run; may be empty.
    std::function<bool()> holdWhile;
    /// The word under the arc and the seconds inside it (set up by CreateServeCountdown).
    eng::Text* label = nullptr;
    eng::Text* seconds = nullptr;

    void Start() override;
    void LateUpdate() override;

private:
    void Arm();

    eng::Animator* animator_ = nullptr;
    eng::Sprite* sprite_ = nullptr;
    eng::RoutineHandle wait_;
    bool armed_ = false;
};

/// Adds the badge object (Sprite, Animator, ServeCountdown) under `parent` at `localPosition`.
ServeCountdown& CreateServeCountdown(eng::SceneObject& parent, Character* character, float localY);

}  // namespace sky
