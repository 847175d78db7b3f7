#pragma once
// Every key the game keeps in the local key-value store, in one place, so no two systems pick
// the same name and a reader finds what is stored. Read and write them through
// PlayerPrefExtension ("bool" values are the integers 1 and 0; times, which count seconds or
// milliseconds since 1970, through GetLong/SetLong so they outlive 2038). Records in JSON go
// through game/core/StoredRecord.h. The system that owns a key says what its value means.

namespace sky::keys {

// Profile and the shipped catalogues (JSON texts).
inline constexpr const char* PROFILE = "PROFILE";
inline constexpr const char* KEY_SKIN_ITEMS_PARAMS_DATA = "KEY_SKIN_ITEMS_PARAMS_DATA";
inline constexpr const char* KEY_SHOP_ITEMS_DATA = "KEY_SHOP_ITEMS_DATA";

// Daily tasks.
inline constexpr const char* KEY_DAILY_TASKS = "KEY_DAILY_TASKS";                        // JSON
inline constexpr const char* KEY_DAILY_TASKS_START_TIME = "KEY_DAILY_TASKS_START_TIME";  // seconds, 64-bit
inline constexpr const char* KEY_DAILY_TASKS_SHOW_BADGE = "KEY_DAILY_TASKS_SHOW_BADGE";  // bool
inline constexpr const char* KEY_DAILY_TASKS_WINS_ROW = "KEY_DAILY_TASKS_WINS_ROW";      // int

// Daily rewards.
inline constexpr const char* DAILY_REWARDS_COLLECTED_DAY_INDEX = "daily_rewards_collected_day_index";
inline constexpr const char* DAILY_REWARDS_LAST_COLLECTED_REAL_DAY_OF_WEEK =
    "daily_rewards_last_collected_real_day_of_week";
inline constexpr const char* DAILY_REWARDS_LAST_COLLECTED_TIME =
    "daily_rewards_last_collected_time";  // 64-bit

// Per-character energy.
inline constexpr const char* KEY_GLOBAL_ENERGY_LIST_DATA = "KEY_GLOBAL_ENERGY_LIST_DATA";  // JSON
inline constexpr const char* KEY_GLOBAL_ENERGY_DIALOG_IS_SHOWING = "KEY_GLOBAL_ENERGY_DIALOG_IS_SHOWING";

// Bot and controls.
inline constexpr const char* KEY_BOT_LEVEL = "KEY_BOT_LEVEL";
inline constexpr const char* KEY_CONTROL_TYPE = "KEY_CONTROL_TYPE";
inline constexpr const char* KEY_DEFAULT_CONTROL_TYPE = "KEY_DEFAULT_CONTROL_TYPE";
inline constexpr const char* KEY_CONTROL_TYPE_WAS_CHANGED = "KEY_CONTROL_TYPE_WAS_CHANGED";
inline constexpr const char* KEY_DIALOG_CONTROL_TYPE_WAS_SHOWN_THIS_SESSION =
    "KEY_DIALOG_CONTROL_TYPE_WAS_SHOWN_THIS_SESSION";
inline constexpr const char* KEY_TUTORIAL_CONTROL_TYPE = "KEY_TUTORIAL_CONTROL_TYPE";

// Time.
inline constexpr const char* KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP =
    "KEY_DIFFERENCE_LOCAL_AND_SERVER_TIMESTAMP";

// Matches and tutorial.
inline constexpr const char* KEY_BICYCLE_GOAL_COUNT = "KEY_BICYCLE_GOAL_COUNT";
inline constexpr const char* KEY_PLAYED_MATCHES_COUNT = "KEY_PLAYED_MATCHES_COUNT";
inline constexpr const char* KEY_NEW_BOT_PLAYED_MATCHES_COUNT = "KEY_NEW_BOT_PLAYED_MATCHES_COUNT";
inline constexpr const char* KEY_IS_MATCH_PLAYED = "KEY_IS_MATCH_PLAYED";
inline constexpr const char* KEY_IS_TUTORIAL_COMPLETED = "KEY_IS_TUTORIAL_COMPLETED";
inline constexpr const char* KEY_IS_FIRST_OPEN_APP_TUTORIAL_SHOWED = "KEY_IS_FIRST_OPEN_APP_TUTORIAL_SHOWED";

// Application starts and the rating request.
inline constexpr const char* KEY_IS_FIRST_START = "KEY_IS_FIRST_START";
inline constexpr const char* KEY_START_SESSION_COUNT = "KEY_START_SESSION_COUNT";
inline constexpr const char* KEY_IS_NEED_TO_ASK_REVIEW = "KEY_IS_NEED_TO_ASK_REVIEW";
inline constexpr const char* KEY_IS_SHOW_REVIEW_DIALOG_ON_CURRENT_SESSION =
    "KEY_IS_SHOW_REVIEW_DIALOG_ON_CURRENT_SESSION";
inline constexpr const char* KEY_TRY_SHOW_REVIEW_DIALOG_COUNT = "KEY_TRY_SHOW_REVIEW_DIALOG_COUNT";

// Settings switches.
inline constexpr const char* KEY_SETTINGS_MUSIC = "KEY_SETTINGS_MUSIC";
inline constexpr const char* KEY_SETTINGS_SOUND = "KEY_SETTINGS_SOUND";
inline constexpr const char* KEY_SETTINGS_VIBRO = "KEY_SETTINGS_VIBRO";
inline constexpr const char* KEY_SETTINGS_NOTIFICATIONS = "KEY_SETTINGS_NOTIFICATIONS";

// Leaderboard and league.
inline constexpr const char* KEY_LEADERBOARD_NAMES = "KEY_LEADERBOARD_NAMES";
inline constexpr const char* LEADERBOARD_MAX_CAPACITY = "LEADERBOARD_MAX_CAPACITY";
inline constexpr const char* KEY_LEAGUE_BOTS = "KEY_LEAGUE_BOTS";        // JSON
inline constexpr const char* KEY_LEAGUE_PLAYERS = "KEY_LEAGUE_PLAYERS";  // JSON
inline constexpr const char* KEY_LEAGUE_BOTS_POINTS_UPDATE = "KEY_LEAGUE_BOTS_POINTS_UPDATE";
inline constexpr const char* KEY_LEAGUE_CURRENT_SEASON_DURATION = "KEY_LEAGUE_CURRENT_SEASON_DURATION";
inline constexpr const char* KEY_LEAGUE_NEW_LOGIC = "KEY_LEAGUE_NEW_LOGIC";

// Rewards paid at once whose dialog the player has not closed yet: coins (int) it still tells of.
inline constexpr const char* KEY_MAIN_SCREEN_AD_COINS_NOT_SHOWN = "KEY_MAIN_SCREEN_AD_COINS_NOT_SHOWN";
inline constexpr const char* KEY_DAILY_TASKS_LEVEL_BONUS_NOT_SHOWN = "KEY_DAILY_TASKS_LEVEL_BONUS_NOT_SHOWN";

// Analytics and skins.
inline constexpr const char* KEY_REWARDED_COMPLETED = "KEY_REWARDED_COMPLETED";
inline constexpr const char* IS_FIRST_SETUP_SKINS_APPLIED = "IS_FIRST_SETUP_SKINS_APPLIED";

}  // namespace sky::keys
