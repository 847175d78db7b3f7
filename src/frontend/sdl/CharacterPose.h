#pragma once
// The character rig's poses: one keyframed sequence per animation state, sampled by the state's
// normalised time.
//
// Figure space: design units (court units at the standard sprite size), origin on the ground
// under the feet, x towards where the figure faces, y up. Legs are placed by their feet (two-bone
// IK bends the knees forwards), arms by their angles, so a pose reads like a drawing: "left foot
// here, arms up".

#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sky::sdl {

struct Pose {
    eng::Vec2 pelvis{};         ///< offset of the pelvis from the standing stance
    float torso = 0;            ///< lean in degrees, counter-clockwise (+ leans back)
    float head = 0;             ///< head tilt relative to the torso (+ looks up)
    eng::Vec2 nearFoot{16, 0};  ///< sole of the near foot (drawn in front)
    float nearFootAngle = 0;    ///< shoe angle from horizontal, + toe up
    eng::Vec2 farFoot{-14, 0};
    float farFootAngle = 0;
    float nearShoulder = 10;  ///< upper arm from hanging down, + swings forwards (torso frame)
    float nearElbow = 25;     ///< forearm bend, + forwards
    float farShoulder = -10;
    float farElbow = 25;
};

/// How the face looks in a state.
enum class Expression { Neutral, Focused, Happy, Sad };

/// The pose of `state` at normalised time `t`. Looping states wrap; one-shot states hold their
/// last pose past 1. Unknown states pose as "Idle".
Pose PoseFor(std::string_view state, float t);
Expression ExpressionFor(std::string_view state);
/// Whether the state's sequence loops.
bool IsLoopingState(std::string_view state);
/// Every state the rig knows (for the gallery and tests).
const std::vector<std::string_view>& PosedStates();

/// Two-bone IK: the knee (or elbow) for a limb from `root` reaching `target` with the given
/// segment lengths, bending to the counter-clockwise side of root->target. The target is pulled
/// in when it is out of reach.
eng::Vec2 SolveTwoBone(eng::Vec2 root, eng::Vec2 target, float upper, float lower);

}  // namespace sky::sdl
