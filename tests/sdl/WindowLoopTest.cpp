#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/sdl/FrameClock.h"
#include "frontend/sdl/SdlApp.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Haptics.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using sky::sdl::FrameClock;

TEST(FrameClock, RunsWholeFramesAndNeverMoreThanFourPerDisplay) {
    constexpr double f = 1.0 / 60.0;
    struct Case {
        std::vector<double> elapsed;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {{f, f, f}, {1, 1, 1}},                        // one display per frame
        {{f / 2, f / 2, f / 2, f / 2}, {0, 1, 0, 1}},  // 120 Hz display
        {{2.5 * f, 2.5 * f}, {2, 3}},                  // slow display catches up exactly
        {{10 * f, f}, {4, 1}},                         // a stall: the rest is dropped, no spiral
        {{5.0, f}, {4, 1}},                            // a long pause counts as a short one
        {{-1.0, f}, {0, 1}},                           // a clock going backwards changes nothing
    };
    for (const Case& c : cases) {
        FrameClock clock;
        for (std::size_t i = 0; i < c.elapsed.size(); ++i)
            EXPECT_EQ(clock.Advance(c.elapsed[i]), c.steps[i]) << i;
    }
}

class WindowLoop : public test::EngineFixture {
protected:
    void SetUp() override {
        test::UseDummySdlDrivers();
        EngineFixture::SetUp();
        sky::sdl::RegisterArtGallery(Engine().Scenes());
        Engine().Scenes().LoadSceneNow(sky::sdl::kArtGalleryScene);
    }
};

TEST_F(WindowLoop, RunsFramesDrawsAndHandsTheDevicesBack) {
    sky::sdl::WindowOptions options;
    options.vsync = false;
    int displayed = 0;
    // Close once some fixed frames have run (or give up after many displays).
    options.quit = [&] { return ++displayed > 3000 || eng::Engine::Instance().Time().FrameCount() >= 6; };
    const sky::sdl::WindowResult result = sky::sdl::RunWindow(options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_GE(Engine().Time().FrameCount(), 6);
    // The engine's screen followed the 1280x720 window.
    EXPECT_EQ(Engine().ScreenInfo().Width(), 1280);
    EXPECT_EQ(Engine().ScreenInfo().Height(), 720);
    // Silent devices are back in place once the window is gone.
    EXPECT_NE(dynamic_cast<eng::NullAudioBackend*>(&Engine().Audio()), nullptr);
    EXPECT_NE(dynamic_cast<eng::NullHaptics*>(&Engine().Haptic()), nullptr);
}

TEST_F(WindowLoop, NoDisplayIsReportedNotFatal) {
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    const sky::sdl::WindowResult result = sky::sdl::RunWindow({});
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.noDisplay);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(Engine().Time().FrameCount(), 0);
}

}  // namespace
