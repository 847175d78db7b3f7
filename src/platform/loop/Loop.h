#pragma once
// The frame loop: one call runs one frame of 1/60 s.
//
// The order of work inside a frame, in one place:
//   1. Clocks: frame count, game time (scaled) and real time advance; a simulated device clock
//      advances by one frame of real time.
//   2. Main-thread queue: answers of online services posted from other threads; then local
//      notifications whose time has come are delivered.
//   3. Input: the fed events become this frame's touches and keys; interface pointer events
//      (enter, exit, down, up, click) are dispatched.
//   4. Physics: each auto-simulated scene's world steps once per 1/60 s of game time (none at time
//      scale 0); contact and trigger reports follow each step.
//   5. Update: Start for new components, then Update, in creation order; persistent scene first,
//      then the active scene, then extra scenes. In a paused frame pausable components are
//      skipped here and in LateUpdate.
//   6. Timed sequences, in the order they were started.
//   7. Animation state machines advance and run their state handlers.
//   8. LateUpdate (followers such as shadows and indicators, trails).
//   9. End of frame: destroyed objects go, then a requested scene change is applied.
// The front-end draws after the frame.

namespace eng {

class Engine;

class FrameLoop {
public:
    /// Runs one frame on the current engine.
    static void RunFrame();
    /// Runs `frames` frames.
    static void RunFrames(int frames);
    /// Runs frames until `seconds` of game time have passed (at least one frame).
    static void RunSeconds(float seconds);
};

}  // namespace eng
