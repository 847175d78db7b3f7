/*
 * Takes the current engine through one frame in a fixed order of stages. The clock stage comes
 * first because it settles the pause flag and the physics time owed, which the later stages read.
 */
#include "platform/loop/Loop.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void FrameLoop::RunFrame() {
    Engine& e = Engine::Instance();
    GameTime& time = e.Time();

    // 1. clocks
    time.BeginFrame();
    // Real time is used, so a simulated clock keeps running through a pause or a zero time scale.
    if (e.SimulatedClock() && e.Config().advanceSimulatedClock)
        e.SimulatedClock()->AdvanceSeconds(static_cast<double>(time.UnscaledDeltaTime()));

    // 2. answers from other threads, and reminders whose time has come
    e.MainThread().Drain();
    e.Services().DeliverDueNotifications(e.Clock().NowMillis());

    // 3. input
    e.InputState().BeginFrame();
    e.Ui().Process(e.Scenes(), e.InputState());

    // 4. physics
    for (int steps = time.TakePhysicsSteps(); steps > 0; --steps)
        e.Scenes().ForEach([](Scene& s) {
            // At time scale 2 two steps are owed; each visits every scene before the next begins,
            // so their worlds advance together.
            if (s.autoSimulatePhysics) s.Physics().Step(GameTime::kFrameSeconds);
        });

    // 5. update
    const bool paused = time.FramePaused();
    // The pause flag is fixed for the frame, but the time scale isn't: a change made during Update
    // already affects the DeltaTime() passed to the animators.
    e.Scenes().ForEach([paused](Scene& s) { s.RunStartAndUpdate(paused); });

    // 6. timed sequences
    e.Sched().Tick();

    // 7. animation
    e.Scenes().ForEach([&time](Scene& s) { s.RunAnimators(time.DeltaTime()); });

    // 8. late update
    e.Scenes().ForEach([paused](Scene& s) { s.RunLateUpdate(paused); });

    // 9. end of frame
    e.Scenes().ForEach([](Scene& s) { s.FlushDestroyed(); });
    // Comes last, after every pass over the scenes, so a load requested during the frame can't
    // replace them midway.
    e.Scenes().ApplyPendingLoad();
}

void FrameLoop::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) RunFrame();
}

void FrameLoop::RunSeconds(float seconds) {
    // Rounds to the nearest frame: 0.1 s gives 6.5, cut to 6. The count ignores the time scale.
    const int frames = static_cast<int>(seconds * GameTime::kFramesPerSecond + 0.5f);
    RunFrames(frames < 1 ? 1 : frames);
}

}  // namespace eng
