// Engine physics: one step of a match-like world, and 500 steps of a one-ball world (the size of
// one flight prediction).
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace {

// Sizes are full widths and heights around the centre. No RigidBody is added, only a collider.
eng::SceneObject& Static(eng::Scene& s, const char* name, eng::Vec2 pos, eng::Vec2 size) {
    auto& o = s.CreateObject(name);
    o.SetLocalPosition(pos);
    o.AddComponent<eng::BoxCollider>(size, eng::Vec2{}, false, eng::PhysicsMaterial{0.3f, 0.6f, 1.0f});
    return o;
}

// The caller owns neither object nor body: the scene holds both, and the returned reference lasts
// until the ball is destroyed.
eng::SceneObject& Ball(eng::Scene& s, eng::Vec2 pos, eng::Vec2 velocity) {
    auto& ball = s.CreateObject("Ball");
    ball.SetLocalPosition(pos);
    auto& body = ball.AddComponent<eng::RigidBody>(eng::BodyType::Dynamic);
    ball.AddComponent<eng::CircleCollider>(0.36f, eng::Vec2{}, false,
                                           eng::PhysicsMaterial{0.2f, 0.65f, 1.0f});
    // Bullet mode makes Box2D sweep the ball against moving bodies too, so a fast ball does not
    // tunnel through them.
    body.SetBullet(true);
    body.SetGravityScale(1.5f);
    body.SetVelocity(velocity);
    return ball;
}

void Court(eng::Scene& s) {
    // The top face lies at -4.45 + 3.0 / 2 = -2.95. The net spans -1.575 ± 1.375, so it stands
    // exactly on it and ends at -0.2.
    Static(s, "Ground", {0.0f, -4.45f}, {24.0f, 3.0f});
    Static(s, "TopWall", {0.0f, 6.25f}, {24.0f, 2.0f});
    Static(s, "LeftWall", {-10.1f, 0.0f}, {1.0f, 16.0f});
    Static(s, "RightWall", {10.1f, 0.0f}, {1.0f, 16.0f});
    Static(s, "Net", {0.0f, -1.575f}, {0.2f, 2.75f});
}

void BM_MatchWorldStep(benchmark::State& state) {
    eng::Engine::Reset({});
    eng::Scene& s = eng::Engine::Instance().Scenes().Active();
    Court(s);
    auto& ball = Ball(s, {-6.0f, -0.85f}, {7.0f, 9.0f});
    for (float x : {-6.8f, 6.8f}) {
        auto& c = s.CreateObject("Character");
        c.SetLocalPosition({x, 0.0f});
        auto& body = c.AddComponent<eng::RigidBody>(eng::BodyType::Dynamic);
        body.SetFixedRotation(true);
        // The box's lower edge is 0 - 1.3 - 1.65 = -2.95, so each figure starts with its feet on
        // the ground.
        c.AddComponent<eng::BoxCollider>(eng::Vec2{1.0f, 3.3f}, eng::Vec2{0.0f, -1.3f});
        auto& zone = s.CreateObject("Zone", &c);
        zone.AddComponent<eng::BoxCollider>(eng::Vec2{1.5f, 1.5f}, eng::Vec2{0.6f, -0.1f}, true);
    }
    int steps = 0;
    for (auto _ : state) {
        s.Physics().Step(1.0f / 60.0f);
        // 300 steps are five simulated seconds. The relaunch is timed too, but its cost is spread
        // over those steps.
        if (++steps % 300 == 0) {  // keep the ball in the air
            ball.SetLocalPosition({-6.0f, -0.85f});
            ball.GetComponent<eng::RigidBody>()->SetVelocity({7.0f, 9.0f});
        }
    }
    eng::Engine::Shutdown();
}
BENCHMARK(BM_MatchWorldStep);

void BM_OneBallWorld500Steps(benchmark::State& state) {
    eng::Engine::Reset({});
    eng::Scene& s = eng::Engine::Instance().Scenes().CreateScene("Prediction");
    Court(s);
    for (auto _ : state) {
        // Creating and destroying the ball is part of the measured time.
        auto& ball = Ball(s, {-6.0f, -0.85f}, {7.0f, 9.0f});
        float y = 0.0f;
        for (int i = 0; i < 500; ++i) {
            s.Physics().Step(1.0f / 60.0f);
            // Reading the position after each step counts as well; the sum gives DoNotOptimize a
            // result that depends on all 500.
            y += ball.WorldPosition().y;
        }
        benchmark::DoNotOptimize(y);
        // Removed at once, otherwise the next iteration would launch its ball into a world still
        // holding this one.
        s.DestroyImmediate(ball);
    }
    eng::Engine::Shutdown();
}
BENCHMARK(BM_OneBallWorld500Steps)->Unit(benchmark::kMicrosecond);

}  // namespace
