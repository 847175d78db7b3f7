#pragma once
// Assembles the court of the match scene: the canvases the court objects live on, the backdrop
// and stands, the ground, the top and side walls, the net with its top marker and trigger zone,
// and the court ends "LeftPoint" and "RightPoint". The ball adds its prediction and trajectory
// display to it (BuildBallCourt).
//
// Scene object names used by the rest of the game: "Field", "BallCanvas", "CharactersCanvas",
// "BallMarkCanvas", "Ground" (tag "Ground"), "TopWall", "LeftWall", "RightWall" (tag "Wall"),
// "NetPrefab" (tag "Net", with a Net component and a child "NetTop"), "NetZone" (NetCollision),
// "LeftPoint", "RightPoint".

#include "platform/scene/Scene.h"

namespace sky {

struct CourtObjects {
    eng::SceneObject* field = nullptr;  ///< canvas of the court art and colliders
    eng::SceneObject* ballCanvas = nullptr;
    eng::SceneObject* charactersCanvas = nullptr;
    eng::SceneObject* ballMarkCanvas = nullptr;
    eng::SceneObject* ground = nullptr;
    eng::SceneObject* topWall = nullptr;
    eng::SceneObject* leftWall = nullptr;
    eng::SceneObject* rightWall = nullptr;
    eng::SceneObject* net = nullptr;
    eng::SceneObject* leftPoint = nullptr;
    eng::SceneObject* rightPoint = nullptr;
    eng::SceneObject* trajectory = nullptr;  ///< set by BuildBallCourt
    eng::SceneObject* prediction = nullptr;  ///< set by BuildBallCourt
};

/// The colliders of the court (ground, top wall, side walls, net) under `canvas`: the live court
/// and the prediction's copy both use this, so their shapes are the same. The top wall stands at
/// the ground's height + 820. `drawn` adds the pictures, the net's hit animation and the net's
/// drawing-order zone "NetZone".
CourtObjects BuildCourtColliders(eng::Scene& scene, eng::SceneObject& canvas, bool drawn);

/// The whole court with its art and canvases.
CourtObjects BuildCourt(eng::Scene& scene);

/// Registers the sorting layers and the pictures the court uses.
void RegisterCourtResources();

}  // namespace sky
