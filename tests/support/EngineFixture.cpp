/*
 * Builds the engine on a new simulated clock that the fixture keeps a share of.
 */
#include "support/EngineFixture.h"

namespace test {

eng::Engine& EngineFixture::ResetEngine(std::uint64_t seed, int width, int height) {
    // Call DeviceClock() again after a reset, since earlier references name the replaced clock.
    clock_ = std::make_shared<eng::SimulatedDeviceClock>();
    eng::EngineConfig config;
    config.seed = seed;
    config.deviceClock = clock_;
    config.screenWidth = width;
    config.screenHeight = height;
    return eng::Engine::Reset(config);
}

}  // namespace test
