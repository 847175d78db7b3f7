/*
 * Samples the pose function at chosen times and checks the numbers, without drawing anything.
 * PoseFor takes a state name and a time in which 1 is one full run of the sequence; looping states
 * wrap past 1 and the others hold their end. Distance reduces two poses to one number, which the
 * motion and continuity tests compare with a limit. The last test covers the two-bone solver by
 * itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/sdl/CharacterPose.h"

namespace {

using sky::sdl::PoseFor;

// Adds raw differences of torso and nearShoulder to three point distances, so the limits used with
// it are rough totals, not lengths. Head and farShoulder are left out: a change in those alone
// gives 0.
float Distance(const sky::sdl::Pose& a, const sky::sdl::Pose& b) {
    return std::fabs(a.torso - b.torso) + std::fabs(a.nearShoulder - b.nearShoulder) +
           eng::Vec2::Distance(a.nearFoot, b.nearFoot) + eng::Vec2::Distance(a.farFoot, b.farFoot) +
           eng::Vec2::Distance(a.pelvis, b.pelvis);
}

TEST(CharacterPose, EveryStateHasAMovingSequence) {
    for (auto state : sky::sdl::PosedStates()) {
        float travel = 0;
        for (int i = 0; i < 20; ++i) {
            const auto a = PoseFor(state, static_cast<float>(i) / 20.0f);
            const auto b = PoseFor(state, static_cast<float>(i + 1) / 20.0f);
            ASSERT_TRUE(std::isfinite(a.torso) && std::isfinite(a.nearFoot.x) && std::isfinite(a.farShoulder))
                << state;
            // Sums the path over 20 steps of 0.05 rather than comparing start with end, since a
            // loop ends where it began and would show no movement.
            travel += Distance(a, b);
        }
        EXPECT_GT(travel, 5.0f) << state << " does not move";
    }
}

TEST(CharacterPose, LoopsJoinUpAndOneShotsHoldTheirLastPose) {
    for (auto state : sky::sdl::PosedStates()) {
        if (sky::sdl::IsLoopingState(state)) {
            EXPECT_LT(Distance(PoseFor(state, 0.0f), PoseFor(state, 1.0f)), 1e-3f) << state;
            EXPECT_LT(Distance(PoseFor(state, 0.3f), PoseFor(state, 2.3f)), 1e-3f) << state;
            // No jump across the seam.
            EXPECT_LT(Distance(PoseFor(state, 0.999f), PoseFor(state, 1.001f)), 2.0f) << state;
        } else {
            EXPECT_LT(Distance(PoseFor(state, 1.0f), PoseFor(state, 3.5f)), 1e-3f) << state;
        }
    }
    for (auto loop : {"Idle", "Waiting", "MoveForward", "MoveBack", "ServeIdle", "Win", "Lose"})
        EXPECT_TRUE(sky::sdl::IsLoopingState(loop)) << loop;
    for (auto once : {"Kick", "Serve", "BicycleKick", "BlockLanding"})
        EXPECT_FALSE(sky::sdl::IsLoopingState(once)) << once;
}

TEST(CharacterPose, UnknownStatesPoseAsIdleAndBadTimesAreSafe) {
    EXPECT_LT(Distance(PoseFor("NoSuchState", 0.4f), PoseFor("Idle", 0.4f)), 1e-4f);
    // NaN compares false with everything, so an ordinary clamp to 0..1 would pass it straight on
    // into the pose.
    EXPECT_TRUE(std::isfinite(PoseFor("Kick", NAN).torso));
    EXPECT_TRUE(std::isfinite(PoseFor("Idle", -3.7f).torso));
}

TEST(CharacterPose, StandingStatesKeepBothFeetOnTheGround) {
    for (auto state : {"Idle", "Waiting", "ServeIdle", "Lose"})
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
            const auto p = PoseFor(state, t);
            EXPECT_NEAR(p.nearFoot.y, 0, 0.5f) << state << " " << t;
            EXPECT_NEAR(p.farFoot.y, 0, 0.5f) << state << " " << t;
        }
}

TEST(CharacterPose, KicksReachForwardAndBlocksRaiseTheArms) {
    EXPECT_GT(PoseFor("Kick", 0.42f).nearFoot.x, 60);
    EXPECT_LT(PoseFor("Kick", 0.22f).nearFoot.x, -30);         // the back swing
    EXPECT_GT(PoseFor("Block", 0.5f).nearShoulder, 130);       // well above the shoulder line
    EXPECT_GT(PoseFor("BicycleKick", 0.55f).torso, 60);        // tilted far back
    EXPECT_GT(PoseFor("BicycleKick", 0.55f).nearFoot.y, 200);  // the foot over the head
    EXPECT_LT(PoseFor("Lose", 0.0f).head, -20);                // head down
}

TEST(TwoBoneIk, JointSitsOnBothSegmentsAndBendsCounterClockwise) {
    const eng::Vec2 hip{0, 126}, ankle{10, 20};
    const eng::Vec2 knee = sky::sdl::SolveTwoBone(hip, ankle, 64, 58);
    EXPECT_NEAR(eng::Vec2::Distance(hip, knee), 64, 1e-3f);
    EXPECT_NEAR(eng::Vec2::Distance(knee, ankle), 58, 1e-3f);
    // Two mirrored knees satisfy both lengths: hip and ankle are about 106.5 apart, and the
    // solutions lie near x = 35 and x = -24. Only the forward one passes.
    EXPECT_GT(knee.x, 5);  // a leg reaching down bends its knee forwards
    // Out of reach: the limb straightens towards the target.
    const eng::Vec2 far = sky::sdl::SolveTwoBone({0, 0}, {500, 0}, 64, 58);
    EXPECT_NEAR(far.x, 64, 0.5f);
    // A y of 2 on a bone of 64 still leaves x at about 63.97, so this looser limit allows a slight
    // bend.
    EXPECT_NEAR(far.y, 0, 2.0f);
}

}  // namespace
