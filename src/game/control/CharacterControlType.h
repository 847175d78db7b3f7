#pragma once
// Which control scheme the player uses, and where that choice is kept.
//
//   0 CONTROL_TYPE_SWIPE         swipes for kicks (SwipeCharacterControl), power from the swipe
//   1 CONTROL_TYPE_POWER_BUTTON  action buttons that charge while held (ButtonsCharacterControl)
//   2 CONTROL_TYPE_BUTTON        action buttons with fixed powers (ButtonsCharacterControl)
//
// A new installation gets the remote "default_control_type" as both its default and current
// type; the settings switch toggles between swipe and the default. The tutorial plays with its
// own stored type. A stored or remote type outside 0..2 never leaves the player without
// controls: it reads as the default type, and a default outside 0..2 as 1.

#include <string_view>

namespace sky {

class CharacterControlType {
public:
    static constexpr int CONTROL_TYPE_SWIPE = 0;
    static constexpr int CONTROL_TYPE_POWER_BUTTON = 1;
    static constexpr int CONTROL_TYPE_BUTTON = 2;
    static constexpr int DEFAULT_CONTROL_TYPE = CONTROL_TYPE_POWER_BUTTON;

    static constexpr std::string_view KEY_DEFAULT_CONTROL_TYPE = "KEY_DEFAULT_CONTROL_TYPE";
    static constexpr std::string_view KEY_CONTROL_TYPE = "KEY_CONTROL_TYPE";
    static constexpr std::string_view KEY_TUTORIAL_CONTROL_TYPE = "KEY_TUTORIAL_CONTROL_TYPE";
    static constexpr std::string_view KEY_CONTROL_TYPE_WAS_CHANGED = "KEY_CONTROL_TYPE_WAS_CHANGED";
    static constexpr std::string_view KEY_DIALOG_CONTROL_TYPE_WAS_SHOWN_THIS_SESSION =
        "KEY_DIALOG_CONTROL_TYPE_WAS_SHOWN_THIS_SESSION";
    static constexpr std::string_view KEY_START_SESSION_COUNT = "KEY_START_SESSION_COUNT";

    // Analytics names.
    static constexpr std::string_view EVENT_CHANGE_CONTROL_TYPE = "change_control_type";
    static constexpr std::string_view EVENT_START_TUTORIAL_CONTROL_SWIPE = "start_tutorial_control_swipe";
    static constexpr std::string_view FROM_SETTINGS = "settings";
    static constexpr std::string_view FROM_DIALOG = "dialog_change_control_type";

    static bool IsValidType(int type) { return type >= CONTROL_TYPE_SWIPE && type <= CONTROL_TYPE_BUTTON; }

    // --- stored types ----------------------------------------------------------------------------
    /// The type given at first start (1 when absent or out of range).
    static int GetDefaultType();
    static void SetDefaultType(int type);
    static bool HasDefaultType();
    /// The type in use (the default type when absent or out of range).
    static int GetCurrentType();
    static void SetCurrentType(int type);
    /// The type the tutorial plays with (the current type when absent or out of range).
    static int GetTutorialCurrentType();
    static void SetTutorialType(int type);
    static bool WasChangedControlType();
    /// Records that the player changed the type.
    static void SetWasChangedControlType();
    static bool IsControlTypeDialogWasShownThisSession();
    static void SetControlTypeDialogWasShownThisSession(bool value);

    // --- flows ----------------------------------------------------------------------------------
    /// First start-up, once remote settings are ready: without a stored default type, stores the
    /// remote "default_control_type" (out of range: 1) as the default and the current type and
    /// sends its "start_control_type_..." event. Returns whether it did.
    static bool ApplyDefaultControlType();
    /// The player's own choice made before the game runs (the desktop's --control): `type` is the
    /// current type from now on. Without a stored default type the built-in one is stored too, so
    /// a first start's assignment of the remote default does not undo the choice.
    static void ChooseType(int type);
    /// "start_control_type_swipe", "start_control_type_power_button" or "start_control_type_button".
    static std::string_view StartEventName(int type);
    /// The settings switch: swipe becomes the default type, anything else becomes swipe. Records
    /// the change and reports it ("from" = "settings"): to swipe the old type is the default one,
    /// away from it the new one is. Returns the new type.
    static int ToggleSwipeControl();
    /// Where the switch leads away from swipe: the default type, or the built-in default (1)
    /// when the default type is swipe itself.
    static int GetSwitchOffType();
    /// The swipe recommendation dialog's set button: swipe becomes the current type; recorded and
    /// reported ("from" = "dialog_change_control_type").
    static void SetSwipeControlFromDialog();
    /// A tutorial entry that teaches swipes: stores tutorial type 0 and reports
    /// "start_tutorial_control_swipe" with `from` and the current type. The caller opens the scene.
    static void StartSwipeTutorial(std::string_view from);
    /// Whether the main screen may offer the swipe recommendation dialog: the current type is not
    /// swipe, the dialog has not been shown this session, the type was never changed, the count of
    /// app starts is a multiple of "sessions_step_control_dialog", and the player's total points
    /// (draws + 3 x wins) reach "points_count_review_dialog".
    static bool ShouldOfferSwipeControlDialog(int profilePoints);
};

}  // namespace sky
