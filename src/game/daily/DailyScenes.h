#pragma once
// The scenes of the daily systems: "DailyTasks", the daily tasks screen, and "DevDaily", a
// developer's stand-in for the main screen that opens what the main screen will open (the daily
// rewards calendar, by itself when a reward waits; the daily tasks; the energy dialog; a match,
// refused below the energy cost).

namespace sky {

inline constexpr const char* DAILY_TASKS_SCENE = "DailyTasks";
inline constexpr const char* DEV_DAILY_SCENE = "DevDaily";

/// Registers the pictures the daily screens and dialogs name. Safe to call again.
void RegisterDailyResources();
/// Registers the two scenes' builders with the current engine.
void RegisterDailyScenes();

}  // namespace sky
