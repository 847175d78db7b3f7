#pragma once
// The scenes of the way into a match, assembled in code: "PreMatch" (the worn character, its
// energy, the league table, Play) and "Matchmaking" (the opponent search).
//
// Buttons by name, for scripts: PreMatch "BtnPlay", "BtnCharacter", "BtnBack";
// Matchmaking "BtnCancel".

namespace eng {
class Scene;
}

namespace sky {

class MatchmakingScreenUIController;
class PreMatchScreenUIController;

inline constexpr const char* PRE_MATCH_SCENE = "PreMatch";
inline constexpr const char* MATCHMAKING_SCENE = "Matchmaking";

/// Registers the builders of both scenes (and the pictures they name) with the engine.
void RegisterMatchmakingScenes();
PreMatchScreenUIController& BuildPreMatchScene(eng::Scene& scene);
MatchmakingScreenUIController& BuildMatchmakingScene(eng::Scene& scene);

}  // namespace sky
