#pragma once
// Modal dialogs of the game's screens, built from the dialog templates.
//
// A dialog has a title, a message, an optional picture, and up to three buttons (negative,
// positive with an optional icon, OK), of which only those with a text are shown; an optional
// close button sits in the panel's corner. Every button, the close button and a tap outside
// the panel first hide the dialog and then run their action, when one is given (an empty
// std::function is no action). Texts passed in are already localized.
//
// Dialogs sit on the interface canvas tagged "DialogCanvas" (in the sorting layer "UI"); when the
// scene has none, one is made in the active scene. Their animations and delays run in real
// time, so a dialog works while the game time is frozen.

#include <functional>
#include <string>

#include "platform/loop/Scheduler.h"

namespace eng {
class Dialog;
class SceneObject;
}  // namespace eng

namespace sky {

class DialogHelper {
public:
    using Action = std::function<void()>;

    static constexpr const char* DIALOG_PREFAB_PATH = "Prefabs/DialogPrefab2";
    static constexpr const char* REWARDS_DIALOG_PREFAB_PATH = "Prefabs/DialogRewardsPrefab";
    static constexpr const char* DIALOG_CANVAS_TAG = "DialogCanvas";
    static constexpr const char* NO_BUTTON_ERROR =
        "DialogHelper -> ShowDialog -> Describe at least one button";
    static constexpr const char* NO_CONNECTION_ERROR_CODE = "530";

    /// Shows a dialog. At least one of the three button texts must be given; otherwise the error
    /// "DialogHelper -> ShowDialog -> Describe at least one button" is logged and no dialog is
    /// made (null). `dialogImage` and `positiveBtnIcon` are picture paths (empty: none).
    static eng::Dialog* ShowDialog(
        const std::string& title, const std::string& message, const std::string& dialogImage = {},
        const std::string& negativeButtonText = {}, Action negativeButtonAction = {},
        const std::string& positiveButtonText = {}, const std::string& positiveBtnIcon = {},
        Action positiveButtonAction = {}, const std::string& okButtonText = {}, Action okButtonAction = {},
        bool showCloseButton = false, Action closeButtonAction = {}, Action outsideDialogClickAction = {});

    /// ShowDialog after `delaySeconds` of real time. The wait belongs to the dialog canvas, so a
    /// scene change in between cancels it. Without any button text the error is logged at once
    /// and nothing is scheduled (empty handle).
    static eng::RoutineHandle ShowDialogDelay(
        float delaySeconds, const std::string& title, const std::string& message,
        const std::string& dialogImage = {}, const std::string& negativeButtonText = {},
        Action negativeButtonAction = {}, const std::string& positiveButtonText = {},
        const std::string& positiveBtnIcon = {}, Action positiveButtonAction = {},
        const std::string& okButtonText = {}, Action okButtonAction = {}, bool showCloseButton = false,
        Action closeButtonAction = {}, Action outsideDialogClickAction = {});

    /// A purchase confirmation whose message is the amount beside the currency's icon
    /// (`currency` is "coins", "crystals" or "ad").
    static eng::Dialog* ShowBuyCurrencyApproveDialog(
        const std::string& title, const std::string& currency, double amount,
        const std::string& negativeButtonText = {}, Action negativeButtonAction = {},
        const std::string& positiveButtonText = {}, const std::string& positiveBtnIcon = {},
        Action positiveButtonAction = {}, const std::string& okButtonText = {}, Action okButtonAction = {},
        bool showCloseButton = false, Action closeButtonAction = {}, Action outsideDialogClickAction = {});

    /// "string_oops_title" with `message`, or "string_dialog_smth_went_wrong_message" when it is
    /// empty, and the button "string_ok_button".
    static eng::Dialog* ShowSmthWentWrongDialog(const std::string& message = {}, Action okButtonAction = {});
    /// "string_oops_title", "string_no_connection_message", "string_ok_button".
    static eng::Dialog* ShowNoConnectionDialog(Action okButtonAction = {});
    /// The localized message for a failed rewarded advertisement: "string_no_connection_message"
    /// for the code "530", "string_dialog_ad_reward_not_available_message" for any other.
    static std::string GetMessageRewardedFailed(const std::string& errorCode);

    /// A reward hand-out: title, message, the coins and crystals (each shown with its icon when
    /// above 0) and one button. A tap outside does not close it: the reward is only handed out
    /// by the button.
    static eng::Dialog* ShowRewardsDialog(const std::string& title, const std::string& message,
                                          long long coins, long long crystals,
                                          const std::string& okButtonText, Action okButtonAction = {});

    /// Registers both dialog templates with the engine's resources (again after an engine reset;
    /// the Show* calls do it on demand).
    static void RegisterTemplates();
    /// The canvas dialogs go on: the object tagged "DialogCanvas", made when missing.
    static eng::SceneObject& DialogCanvas();
    /// An amount as shown in dialogs: whole numbers grouped by threes with spaces ("1 250 000").
    static std::string FormatAmount(double amount);
};

}  // namespace sky
