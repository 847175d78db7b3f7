#pragma once
// The scene "Skills", assembled in code: the skills panel (SkillsController) of the worn
// character, beside the character itself in the worn outfit, with the balances and the buttons
// to upgrade, apply, undo, reset and go back.
//
// Buttons by name, for scripts: "BtnKickPowerPlus", "BtnSpeedPlus", "BtnJumpHeightPlus",
// "BtnEnergyPlus", "BtnCharismaPlus", "BtnApply", "BtnRevert", "BtnReset", "BtnBack".

namespace eng {
class Scene;
}

namespace sky {

class SkillsController;

inline constexpr const char* SKILLS_SCENE = "Skills";

/// Registers the builder of "Skills" (and the pictures it names) with the engine.
void RegisterSkillsScene();
/// Builds the scene into `scene`; returns its controller.
SkillsController& BuildSkillsScene(eng::Scene& scene);

}  // namespace sky
