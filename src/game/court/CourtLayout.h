#pragma once
// Where the court's pieces stand and how they collide. Court units (x = 0 at the net, the ground
// line at y = -295 on the reference screen, y up); see platform/scene/Units.h.
//
// The live court and the ball prediction's copy are both built from these numbers, so the ball
// bounces the same way in both.

#include <cstdint>

namespace sky::court {

// --- geometry ------------------------------------------------------------------------------
constexpr float GROUND_Y = -295.0f;  ///< the ground line before screen adaptation
constexpr float TOP_WALL_ABOVE_GROUND = 820.0f;
constexpr float SCOREBOARD_BELOW_TOP_WALL = 60.0f;
constexpr float SIDE_WALL_X = 960.0f;  ///< inner face of the side walls (screen edges)
constexpr float COURT_END_X = 920.0f;  ///< "LeftPoint" / "RightPoint": beyond is out
constexpr float NET_TOP_Y = -20.0f;    ///< top of the net before adaptation
constexpr float NET_HALF_WIDTH = 10.0f;
constexpr float NET_ZONE_HALF_WIDTH = 80.0f;  ///< drawing-order trigger around the net
constexpr float BALL_RADIUS = 36.0f;
constexpr float NET_ZONE_ABOVE_TOP = 150.0f;  ///< the drawing-order trigger reaches this far above the net
constexpr float GROUND_HALF_WIDTH = 1200.0f;
constexpr float GROUND_DEPTH = 600.0f;  ///< the ground box reaches this far below the ground line
constexpr float TOP_WALL_THICKNESS = 400.0f;
constexpr float SIDE_WALL_THICKNESS = 300.0f;
constexpr float SIDE_WALL_HEIGHT = 4000.0f;  ///< tall enough for any screen shape
constexpr float SERVE_BALL_X = 600.0f;       ///< the ball hangs here (mirrored) for a serve
constexpr float SERVE_BALL_Y = -85.0f;

// --- materials -------------------------------------------------------------------------------
// Box2D takes the larger restitution of the two shapes and the geometric mean of the frictions,
// so the ball itself is dead (restitution 0) and every surface decides how it sends the ball back.
constexpr float BALL_FRICTION = 0.2f;
constexpr float BALL_RESTITUTION = 0.0f;
constexpr float BALL_DENSITY = 1.0f;
/// No drag on the spin: a ball rolling on the ground settles into a steady roll, which the
/// prediction then follows without stepping its world (see BallPrediction.cpp).
constexpr float BALL_ANGULAR_DRAG = 0.0f;
constexpr float GROUND_FRICTION = 0.4f;
constexpr float GROUND_RESTITUTION = 0.65f;
constexpr float WALL_FRICTION = 0.2f;
constexpr float WALL_RESTITUTION = 0.55f;  ///< walls, the net and its rounded top

// --- collision categories --------------------------------------------------------------------
// The ball meets the ground, walls, net and the characters' kick zones, never their bodies; the
// characters' bodies meet only the ground.
constexpr std::uint16_t CATEGORY_GROUND = 0x0001;
constexpr std::uint16_t CATEGORY_WALL = 0x0002;  ///< walls and the net body
constexpr std::uint16_t CATEGORY_BALL = 0x0004;
constexpr std::uint16_t CATEGORY_CHARACTER = 0x0008;
constexpr std::uint16_t CATEGORY_KICK_ZONE = 0x0010;
constexpr std::uint16_t CATEGORY_NET_ZONE = 0x0020;

constexpr std::uint16_t MASK_BALL = CATEGORY_GROUND | CATEGORY_WALL | CATEGORY_KICK_ZONE | CATEGORY_NET_ZONE;
constexpr std::uint16_t MASK_GROUND = CATEGORY_BALL | CATEGORY_CHARACTER;
constexpr std::uint16_t MASK_WALL = CATEGORY_BALL;
constexpr std::uint16_t MASK_CHARACTER = CATEGORY_GROUND;
constexpr std::uint16_t MASK_KICK_ZONE = CATEGORY_BALL;
constexpr std::uint16_t MASK_NET_ZONE = CATEGORY_BALL;

// --- tags and names ----------------------------------------------------------------------------
constexpr const char* TAG_BALL = "Ball";
constexpr const char* TAG_GROUND = "Ground";
constexpr const char* TAG_NET = "Net";
constexpr const char* TAG_WALL = "Wall";

}  // namespace sky::court
