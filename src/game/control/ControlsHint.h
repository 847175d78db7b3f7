#pragma once
// The panel that shows a scheme's controls the first time a player plays with it: the move keys,
// the kick keys and (for the swipe scheme) the swipe gestures. It goes away at the player's first
// move or kick, or by itself after SHOW_SECONDS, and the store remembers that it was shown so it
// never comes back for that scheme.
//
// Its clock runs only while it can be seen: the match hides its interface during the start
// countdown, and the hint must not use up its time behind it. While the game is paused it is up
// but out of sight, so the pause's own word and panel stand alone.

#include <string>

#include "platform/scene/Component.h"

namespace sky {

class ControlsHint : public eng::Component {
public:
    static constexpr float SHOW_SECONDS = 12.0f;  ///< game time on screen: four lines take a while to read
    /// An action this soon after showing does not dismiss it: a key already held as the match
    /// starts would otherwise flash it away unread.
    static constexpr float MIN_SHOW_SECONDS = 1.0f;
    static constexpr const char* KEY_CONTROLS_HINT_WAS_SHOWN_SWIPE = "KEY_CONTROLS_HINT_WAS_SHOWN_SWIPE";
    static constexpr const char* KEY_CONTROLS_HINT_WAS_SHOWN_BUTTONS = "KEY_CONTROLS_HINT_WAS_SHOWN_BUTTONS";

    explicit ControlsHint(eng::SceneObject& owner);

    /// The store flag (bool) that records the hint as shown.
    std::string storeKey;
    /// The visual panel switched on and off; null: the owner object's visibility is used.
    eng::SceneObject* panel = nullptr;

    /// Shows the panel unless it has been shown before; records it as shown.
    void ShowOnce();
    /// The player acted: hides the panel once it has been up for MIN_SHOW_SECONDS.
    void OnPlayerAction();
    /// Hides the panel now.
    void Dismiss();
    bool IsShown() const;
    /// Game seconds the panel has been on screen since it was shown.
    double VisibleSeconds() const { return visibleSeconds_; }

    void Update() override;

private:
    void SetShown(bool shown);

    double visibleSeconds_ = 0.0;
    bool shown_ = false;
};

}  // namespace sky
