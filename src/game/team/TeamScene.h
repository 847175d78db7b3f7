#pragma once
// The scene "Team", the player screen (PlayerScreenUIController), assembled in code.

namespace sky {

inline constexpr const char* TEAM_SCENE = "Team";

/// Registers the builder of "Team" with the engine.
void RegisterTeamScene();

}  // namespace sky
