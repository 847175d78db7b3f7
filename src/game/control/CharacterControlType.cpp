/*
 * Keeps the player's control scheme in the preference store and applies the rules for changing it.
 * Reads fall back in a chain, from the tutorial type to the current type, then the default type,
 * then the built-in constant. The plain setters store whatever they are given, so range checks
 * happen on reading. The flows build on these accessors: first start fills the default and current
 * types, while the settings switch and the dialog change only the current type, mark it as changed
 * and report it.
 */
#include "game/control/CharacterControlType.h"

#include <spdlog/spdlog.h>

#include <string>

#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/settings/RemoteConfigManger.h"

namespace sky {

namespace {

void ReportChange(std::string_view from, int oldType, int newType) {
    Analytics::Instance().Event(
        std::string(CharacterControlType::EVENT_CHANGE_CONTROL_TYPE),
        {{"from", from}, {"control_type_old", oldType}, {"control_type_new", newType}});
}

}  // namespace

int CharacterControlType::GetDefaultType() {
    const int type = PlayerPrefExtension::GetInt(KEY_DEFAULT_CONTROL_TYPE, DEFAULT_CONTROL_TYPE);
    if (IsValidType(type)) return type;
    spdlog::warn("CharacterControlType: stored default control type {} is unknown, using {}", type,
                 DEFAULT_CONTROL_TYPE);
    return DEFAULT_CONTROL_TYPE;
}

void CharacterControlType::SetDefaultType(int type) {
    PlayerPrefExtension::SetInt(KEY_DEFAULT_CONTROL_TYPE, type);
}

bool CharacterControlType::HasDefaultType() {
    return PlayerPrefExtension::HasKey(KEY_DEFAULT_CONTROL_TYPE);
}

int CharacterControlType::GetCurrentType() {
    const int fallback = GetDefaultType();
    // The fallback covers a missing key, the check below a bad value: with 7 stored and a default
    // of 2, the result is 2. The bad value stays in the store, so each later read warns again.
    const int type = PlayerPrefExtension::GetInt(KEY_CONTROL_TYPE, fallback);
    if (IsValidType(type)) return type;
    spdlog::warn("CharacterControlType: stored control type {} is unknown, using the default {}", type,
                 fallback);
    return fallback;
}

void CharacterControlType::SetCurrentType(int type) {
    PlayerPrefExtension::SetInt(KEY_CONTROL_TYPE, type);
}

int CharacterControlType::GetTutorialCurrentType() {
    const int fallback = GetCurrentType();
    const int type = PlayerPrefExtension::GetInt(KEY_TUTORIAL_CONTROL_TYPE, fallback);
    if (IsValidType(type)) return type;
    spdlog::warn("CharacterControlType: stored tutorial control type {} is unknown, using {}", type,
                 fallback);
    return fallback;
}

void CharacterControlType::SetTutorialType(int type) {
    PlayerPrefExtension::SetInt(KEY_TUTORIAL_CONTROL_TYPE, type);
}

bool CharacterControlType::WasChangedControlType() {
    return PlayerPrefExtension::GetBool(KEY_CONTROL_TYPE_WAS_CHANGED, false);
}

// Nothing in this class clears the flag again, and once set it keeps ShouldOfferSwipeControlDialog
// false.
void CharacterControlType::SetWasChangedControlType() {
    PlayerPrefExtension::SetBool(KEY_CONTROL_TYPE_WAS_CHANGED, true);
}

bool CharacterControlType::IsControlTypeDialogWasShownThisSession() {
    return PlayerPrefExtension::GetBool(KEY_DIALOG_CONTROL_TYPE_WAS_SHOWN_THIS_SESSION, false);
}

// The flag sits in the store beside the types, so it has to be set back to false for a new
// session.
void CharacterControlType::SetControlTypeDialogWasShownThisSession(bool value) {
    PlayerPrefExtension::SetBool(KEY_DIALOG_CONTROL_TYPE_WAS_SHOWN_THIS_SESSION, value);
}

std::string_view CharacterControlType::StartEventName(int type) {
    switch (type) {
        case CONTROL_TYPE_SWIPE:
            return "start_control_type_swipe";
        case CONTROL_TYPE_BUTTON:
            return "start_control_type_button";
        default:
            return "start_control_type_power_button";
    }
}

bool CharacterControlType::ApplyDefaultControlType() {
    // Only the key's presence counts: a stored default of 9 also ends here, and GetDefaultType
    // then reads it as 1.
    if (HasDefaultType()) return false;
    int type = RemoteConfigManger::Instance().GetTypeControl();
    if (!IsValidType(type)) {
        spdlog::warn("CharacterControlType: remote default control type {} is unknown, using {}", type,
                     DEFAULT_CONTROL_TYPE);
        type = DEFAULT_CONTROL_TYPE;
    }
    SetDefaultType(type);
    SetCurrentType(type);
    Analytics::Instance().Event(std::string(StartEventName(type)));
    return true;
}

void CharacterControlType::ChooseType(int type) {
    // On an empty store, ChooseType(0) leaves default 1 and current 0; ApplyDefaultControlType
    // then returns false and sends no start event. An existing default is kept.
    if (!HasDefaultType()) SetDefaultType(DEFAULT_CONTROL_TYPE);
    SetCurrentType(type);
}

int CharacterControlType::GetSwitchOffType() {
    const int defaultType = GetDefaultType();
    // With swipe as the default the switch would lead from swipe to swipe and never let go: the
    // player gets the built-in default, a button scheme.
    return defaultType == CONTROL_TYPE_SWIPE ? DEFAULT_CONTROL_TYPE : defaultType;
}

int CharacterControlType::ToggleSwipeControl() {
    const int offType = GetSwitchOffType();
    // Must be read before SetCurrentType below overwrites it. With default 0 and current 0, the
    // switch goes to 1, and the next call goes back to 0.
    const bool toSwipe = GetCurrentType() != CONTROL_TYPE_SWIPE;
    // The switch only ever moves between swipe and the default type.
    const int oldType = toSwipe ? offType : CONTROL_TYPE_SWIPE;
    const int newType = toSwipe ? CONTROL_TYPE_SWIPE : offType;
    SetCurrentType(newType);
    SetWasChangedControlType();
    ReportChange(FROM_SETTINGS, oldType, newType);
    return newType;
}

void CharacterControlType::SetSwipeControlFromDialog() {
    SetCurrentType(CONTROL_TYPE_SWIPE);
    SetWasChangedControlType();
    ReportChange(FROM_DIALOG, GetDefaultType(), CONTROL_TYPE_SWIPE);
}

void CharacterControlType::StartSwipeTutorial(std::string_view from) {
    // Writes only the tutorial key, so the event below still reports the type used outside the
    // tutorial.
    SetTutorialType(CONTROL_TYPE_SWIPE);
    Analytics::Instance().Event(std::string(EVENT_START_TUTORIAL_CONTROL_SWIPE),
                                {{"from", from}, {"control_type_current", GetCurrentType()}});
}

bool CharacterControlType::ShouldOfferSwipeControlDialog(int profilePoints) {
    if (GetCurrentType() == CONTROL_TYPE_SWIPE) return false;
    if (IsControlTypeDialogWasShownThisSession() || WasChangedControlType()) return false;
    const RemoteConfigManger& config = RemoteConfigManger::Instance();
    const int step = config.GetStartSessionCountStepControlDialog();
    // A step of zero or less turns the offer off and keeps the remainder below from dividing by
    // zero.
    if (step <= 0) return false;
    // With step 3, counts 3 and 6 pass and 4 does not; a missing count reads as 0 and passes.
    if (PlayerPrefExtension::GetInt(KEY_START_SESSION_COUNT, 0) % step != 0) return false;
    return profilePoints >= config.GetPointsCountReviewDialog();
}

}  // namespace sky
