#pragma once
// Drawing layers of the game, back to front. Near the net the ball is drawn on "BallLeft" or
// "BallRight", behind the net's mesh, so a ball brushing the net looks caught in it; elsewhere it
// flies on "Ball", in front of everything on the court.

namespace sky::layers {

constexpr const char* BACKGROUND = "Background";
constexpr const char* STANDS = "Stands";
constexpr const char* COURT = "Court";
constexpr const char* SHADOWS = "Shadows";
constexpr const char* CHARACTER_LEFT = "CharacterLeft";
constexpr const char* CHARACTER_RIGHT = "CharacterRight";
constexpr const char* BALL_LEFT = "BallLeft";
constexpr const char* BALL_RIGHT = "BallRight";
constexpr const char* NET = "Net";
constexpr const char* BALL = "Ball";
constexpr const char* EFFECTS = "Effects";
constexpr const char* HUD = "HUD";                ///< scoreboard, bars, controls
constexpr const char* UI = "UI";                  ///< panels and dialogs
constexpr const char* TRANSITION = "Transition";  ///< the gates

/// Installs the order above in the engine.
void Install();

}  // namespace sky::layers
