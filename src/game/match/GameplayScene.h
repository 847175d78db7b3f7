#pragma once
// The match scene "Gameplay", assembled in code: the court, the match controller and everything
// it is wired to (scoreboard, stamina bars, countdown, banners, settings panel, result screen,
// gates, bot drivers, player controls, crowd sound and flashes).

#include <functional>

namespace eng {
class Scene;
}

namespace sky {

class Gameplay;

constexpr const char* GAMEPLAY_SCENE = "Gameplay";

/// How the match scene is put together.
struct GameplaySceneOptions {
    /// Nobody plays: the autopilot has the player's side (a demo). No touch buttons, no controls
    /// card, and a "DEMO" label in the corner.
    bool demo = false;
};

/// Registers the builder of "Gameplay" with the engine's scenes (again after an engine reset).
void RegisterGameplayScene(const GameplaySceneOptions& options = {});
/// Builds the match scene into `scene` (what the registered builder does).
void BuildGameplayScene(eng::Scene& scene, const GameplaySceneOptions& options = {});
/// Registers the pictures, sounds and templates the match scene uses.
void RegisterGameplayResources();
/// The match controller of a built match scene, or null.
Gameplay* FindGameplay(eng::Scene& scene);

/// What the result screen's "exit" does when there is no "Main" scene (the application quits).
void SetGameplayExitAction(std::function<void()> action);

}  // namespace sky
