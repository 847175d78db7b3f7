#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/sdl/FrameClock.h"
#include "frontend/sdl/FramePacer.h"
#include "frontend/sdl/FrameStats.h"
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

/// A display and a loop on a simulated clock: each frame does `workMs` of work, then presents;
/// a display with working vsync holds the present until the next refresh. Sleeps wake a little
/// late, as they do.
struct SimulatedDisplay {
    bool vsyncClaimed = false;
    bool vsyncWaits = false;
    double workMs = 3.0;
    /// Frames (by index) that take this long instead.
    std::vector<std::pair<int, double>> slowFrames;

    struct Run {
        std::vector<double> intervals;  // seconds between frame starts
        int gameFrames = 0;
        int sleeps = 0;
        double seconds = 0.0;
    };

    Run Play(int frames) const {
        double now = 0.0;
        int wakes = 0, frame = 0;
        Run run;
        sky::sdl::FramePacer pacer({[&] { return now; },
                                    [&](double until) {
                                        if (until <= now) return;
                                        if (frame > sky::sdl::FramePacer::kProbeFrames + 1) ++run.sleeps;
                                        // 0 to 0.3 ms late, never the same twice in a row.
                                        now = until + 0.0001 * static_cast<double>(wakes++ % 4);
                                    }},
                                   60.0, vsyncClaimed);
        FrameClock clock;
        double last = 0.0, firstStart = -1.0;
        for (int i = 0; i < frames; ++i) {
            frame = i;
            pacer.BeginFrame();
            const double start = now;
            if (firstStart < 0) firstStart = start;
            if (i > 0) run.intervals.push_back(start - last);
            const double snap = pacer.Limiting() ? 0.25 / 60.0 : 0.0003;
            run.gameFrames += clock.Advance(i == 0 ? 1.0 / 60.0 : start - last, snap);
            last = start;
            double work = workMs;
            for (const auto& [slow, ms] : slowFrames)
                if (slow == i) work = ms;
            now += work / 1000.0;
            if (vsyncWaits) now = std::ceil(now * 60.0 - 1e-9) / 60.0;  // the present waits for the refresh
            pacer.EndFrame(true);
        }
        run.seconds = now - firstStart;
        return run;
    }
};

TEST(FramePacer, HoldsSixtyFramesASecondOnAnyDisplay) {
    struct Case {
        const char* display;
        SimulatedDisplay sim;
        bool limits;
    };
    const Case cases[] = {
        {"no vsync at all", {false, false, 3.0, {}}, true},
        {"vsync claimed but not honoured", {true, false, 3.0, {}}, true},
        {"vsync that waits", {true, true, 3.0, {}}, false},
        {"heavy frames without vsync", {false, false, 12.0, {}}, true},
    };
    for (const Case& c : cases) {
        const SimulatedDisplay::Run run = c.sim.Play(600);
        // 600 frames in ten seconds, a game frame for every one of them.
        EXPECT_NEAR(run.seconds, 10.0, 2.0 / 60.0) << c.display;
        EXPECT_EQ(run.gameFrames, 600) << c.display;
        // Every interval is a sixtieth of a second, give or take the sleep's lateness.
        for (std::size_t i = 0; i < run.intervals.size(); ++i)
            ASSERT_NEAR(run.intervals[i], 1.0 / 60.0, 0.0008) << c.display << " frame " << i;
        // Once vsync is known to wait, the limiter leaves it to the display.
        EXPECT_EQ(run.sleeps > 0, c.limits) << c.display;
    }
}

TEST(FramePacer, AStallStartsANewScheduleInsteadOfRushing) {
    SimulatedDisplay sim{false, false, 3.0, {{300, 100.0}}};
    const SimulatedDisplay::Run run = sim.Play(600);
    int rushed = 0;
    for (std::size_t i = 302; i < run.intervals.size(); ++i)
        if (run.intervals[i] < 0.9 / 60.0) ++rushed;
    EXPECT_EQ(rushed, 0);
    // The stalled frame itself is long; the ones after it are back at the display's pace.
    EXPECT_NEAR(run.intervals[300], 0.1, 0.001);
    EXPECT_NEAR(run.intervals[310], 1.0 / 60.0, 0.0008);
}

TEST(FramePacer, FramesThatShowNothingNewArePacedEvenWithVsync) {
    double now = 0.0;
    sky::sdl::FramePacer pacer({[&] { return now; }, [&](double until) { now = std::max(now, until); }}, 60.0,
                               true);
    // Presents that wait for the refresh: the pacer leaves those to the display.
    for (int i = 0; i < 2 * sky::sdl::FramePacer::kProbeFrames; ++i) {
        pacer.BeginFrame();
        now = std::ceil(now * 60.0 + 0.5) / 60.0;
        pacer.EndFrame(true);
    }
    ASSERT_FALSE(pacer.Limiting());
    // Then a still screen: nothing is presented, so nothing waits for vsync but the pacer.
    const double start = now;
    for (int i = 0; i < 120; ++i) {
        pacer.BeginFrame();
        now += 0.0002;
        pacer.EndFrame(false);
    }
    EXPECT_NEAR(now - start, 2.0, 1.5 / 60.0);
}

TEST(FrameStats, ReportsMedianPercentilesAndWorstAfterTheWarmUp) {
    sky::sdl::FrameStats stats;
    for (std::size_t i = 0; i < sky::sdl::FrameStats::kWarmUpFrames; ++i) stats.Add(1.0, 1.0, true);
    // 100 frames: 1..100 ms apart, 0.5 ms of work each, every other one drawn.
    for (int i = 1; i <= 100; ++i) stats.Add(i / 1000.0, 0.0005, i % 2 == 0);
    const sky::sdl::FrameSummary s = stats.Summary();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_EQ(s.drawn, 50u);
    EXPECT_DOUBLE_EQ(s.interval.median, 50.0);
    EXPECT_DOUBLE_EQ(s.interval.p90, 90.0);
    EXPECT_DOUBLE_EQ(s.interval.p99, 99.0);
    EXPECT_DOUBLE_EQ(s.interval.worst, 100.0);
    EXPECT_DOUBLE_EQ(s.work.worst, 0.5);
    EXPECT_NEAR(s.fps, 100.0 / 5.05, 1e-9);
    const std::string json = sky::sdl::FrameStats::ToJson(s, "software", "limiter 60 Hz");
    EXPECT_NE(json.find(R"("frames":100)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("p99":99.00)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("pacing":"limiter 60 Hz")"), std::string::npos) << json;
    // The last few frames alone, for the counter on screen.
    EXPECT_DOUBLE_EQ(stats.Recent(10).interval.worst, 100.0);
    EXPECT_DOUBLE_EQ(stats.Recent(10).interval.median, 95.0);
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
