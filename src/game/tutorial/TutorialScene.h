#pragma once
// The tutorial scene "Tutorial", assembled in code: the court, the player's controls, the coach's
// driver, the coach dialog, the hint hand, and the skip and home buttons.
//
// Buttons by name, for scripts: "BtnSkip", "BtnHome".

namespace eng {
class Scene;
}

namespace sky {

class Tutorial;

inline constexpr const char* TUTORIAL_SCENE = "Tutorial";

/// Registers the builder of "Tutorial" (and the pictures it names) with the engine.
void RegisterTutorialScene();
Tutorial& BuildTutorialScene(eng::Scene& scene);
/// The tutorial controller of a built tutorial scene, or null.
Tutorial* FindTutorial(eng::Scene& scene);

}  // namespace sky
