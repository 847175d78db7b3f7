/*
 * Adds the ball's prediction and trajectory display to a freshly built court, and registers the
 * ball's pictures, kick sound and template through one helper that the scene builder and the
 * resource-only entry share.
 */
#include "game/ball/BallCourt.h"

#include "game/ball/Ball.h"
#include "game/ball/BallPrediction.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {

void RegisterBallOwnResources() {
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const char* picture : {"Ball/Ball", "Ball/Shadow", "Ball/Mark", "Ball/TrajectoryDot"})
        res.RegisterPicture(picture);
    res.RegisterSound("Audio/kick2");
    RegisterBallTemplate();
}

}  // namespace

CourtObjects BuildBallCourt(eng::Scene& scene) {
    CourtObjects out = BuildCourt(scene);  // registers the court's resources
    RegisterBallOwnResources();
    out.prediction = &scene.CreateObject("BallPredictionManager");
    // Made before the trajectory display, whose Init takes its address; the display goes under the
    // ball canvas that BuildCourt returned in out.
    auto& prediction = out.prediction->AddComponent<BallPredictionManager>();
    out.trajectory = &scene.CreateObject("Trajectory", out.ballCanvas);
    out.trajectory->AddComponent<BallTrajectory>().Init(nullptr, &prediction);
    return out;
}

void RegisterBallResources() {
    RegisterCourtResources();
    RegisterBallOwnResources();
}

}  // namespace sky
