#pragma once
// The court as the ball plays on it: the court itself, the ball's prediction manager and the
// trajectory display on it, and the ball's resources. Scenes with a ball are built on this.
//
// Scene object names added to the court's: "BallPredictionManager", "Trajectory" (BallTrajectory,
// under "BallCanvas").

#include "game/court/Court.h"

namespace eng {
class Scene;
}

namespace sky {

/// BuildCourt with the ball's prediction manager and trajectory display, the ball's resources
/// registered.
CourtObjects BuildBallCourt(eng::Scene& scene);

/// Registers the court's resources and the ball's: pictures, the kick sound and the ball template.
void RegisterBallResources();

}  // namespace sky
