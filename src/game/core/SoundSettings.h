#pragma once
// The player's sound switches in the key-value store (booleans as 1/0; both default on).

#include <string_view>

namespace sky {

/// Sound effects on or off.
inline constexpr std::string_view KEY_SETTINGS_SOUND = "KEY_SETTINGS_SOUND";
/// Menu music on or off.
inline constexpr std::string_view KEY_SETTINGS_MUSIC = "KEY_SETTINGS_MUSIC";
/// Vibration on or off.
inline constexpr std::string_view KEY_SETTINGS_VIBRO = "KEY_SETTINGS_VIBRO";
/// Reminder notifications on or off.
inline constexpr std::string_view KEY_SETTINGS_NOTIFICATIONS = "KEY_SETTINGS_NOTIFICATIONS";

/// Whether sound effects play ("KEY_SETTINGS_SOUND", default on).
bool IsSoundOn();
/// Whether the menu music plays ("KEY_SETTINGS_MUSIC", default on).
bool IsMusicOn();

}  // namespace sky
