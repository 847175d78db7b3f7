#pragma once
// A fresh engine for each test: simulated device clock, seeded random source, 1920x1080 screen,
// no files. Step it frame by frame with Frames()/Seconds().

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/loop/Loop.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { eng::Engine::Shutdown(); }

    /// Rebuilds the engine (for tests that want another seed or screen).
    eng::Engine& ResetEngine(std::uint64_t seed = 7, int width = 1920, int height = 1080);

    eng::Engine& Engine() { return eng::Engine::Instance(); }
    eng::Scene& ActiveScene() { return Engine().Scenes().Active(); }
    eng::SimulatedDeviceClock& DeviceClock() { return *clock_; }

    void Frames(int n) { eng::FrameLoop::RunFrames(n); }
    void Seconds(float s) { eng::FrameLoop::RunSeconds(s); }

    std::shared_ptr<eng::SimulatedDeviceClock> clock_;
};

}  // namespace test
