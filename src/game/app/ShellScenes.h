#pragma once
// The shell's scenes: "Splash" (start-up), "Main" (the main screen) and "Settings".

namespace sky {

inline constexpr const char* SPLASH_SCENE = "Splash";
inline constexpr const char* MAIN_SCENE = "Main";
inline constexpr const char* SETTINGS_SCENE = "Settings";

/// The pictures and sounds the shell's screens name. Safe to call again.
void RegisterShellResources();
/// Registers the builders of the three scenes with the current engine.
void RegisterShellScenes();

}  // namespace sky
