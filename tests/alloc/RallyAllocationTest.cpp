// A rally in play allocates nothing: a real headless match (real physics, scheduler and animation,
// the simulated clock, an in-memory store), the autopilot against the bot, with every heap
// allocation counted in the frames of a rally after the first one. Everything before that may
// allocate: the set-up, the scene changes, the first use of the match's kept lists. A frame in
// which a rally ends (a point, the clock running out) is not a rally frame: the banner and the
// saved score belong to the change of state. Nor is one that starts with answers of the online
// services waiting to be delivered (the leaderboard's names, asked for at the start, come when
// they come): those are the services' work, and carry what they read.
//
// A program of its own, for its counting operator new (see CountingAllocator.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "alloc/CountingAllocator.h"
#include "frontend/headless/MatchDriver.h"
#include "frontend/headless/ScreenQuery.h"
#include "game/app/Game.h"
#include "game/control/CharacterControlType.h"
#include "game/match/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"
#include "platform/loop/MainThread.h"

namespace {

struct Case {
    const char* name;
    const char* control;
    std::uint64_t seed;
    /// A thumb of the player's own, besides the autopilot, goes back and forth between the move
    /// buttons all through the counted rallies: the pointer's hit test and the buttons' handlers
    /// run on every one of those frames.
    bool thumbOnMoveButtons;
};

std::string PrintCase(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

[[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RallyAllocationTest : public testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        if (eng::Engine::Exists()) eng::Engine::Shutdown();
    }
};

/// The thumb's finger (the autopilot swipes with finger 0) and its round: down on the left
/// button, across to the right one, up again.
constexpr int kThumb = 1;
constexpr std::int64_t kThumbRound = 90;

TEST_P(RallyAllocationTest, ARallysFramesAllocateNothingAfterTheFirstRally) {
    const Case& c = GetParam();
    sky::headless::MatchSetup setup;
    setup.control = c.control;
    setup.seed = c.seed;
    sky::headless::NewMatchEngine(setup.seed, nullptr);
    sky::RegisterGame();
    eng::Engine::Instance().Store().SetInt(std::string(sky::CharacterControlType::KEY_CONTROL_TYPE),
                                           sky::headless::ControlTypeFor(setup.control));
    sky::GameOptions game;
    game.openStore = false;
    game.adsCloseByThemselves = true;
    game.services.userIdSeed = setup.seed;
    sky::headless::MatchDriver driver(setup, nullptr);
    ASSERT_TRUE(sky::StartGame(game));

    const auto inPlay = [&driver] {
        const sky::Gameplay* g = driver.Probe().Game();
        return g && g->status == sky::GameplayStatus::ROUND_IN_PROGRESS;
    };
    bool warmedUp = false;  // the first rally is over
    std::optional<eng::Vec2> leftButton, rightButton;
    std::int64_t countedFrames = 0, thumbFrames = 0, answerFrames = 0;
    std::uint64_t allocations = 0;
    int reported = 0;
    std::ostringstream where;
    while (!driver.Done()) {
        driver.BeforeFrame();
        const bool rally = inPlay();
        if (c.thumbOnMoveButtons && warmedUp && rally) {
            if (!leftButton) {
                const auto left = sky::headless::FindTappable("LeftButton");
                const auto right = sky::headless::FindTappable("RightButton");
                ASSERT_TRUE(left && right) << "the move buttons cannot be touched in a rally";
                leftButton = left->screenPoint;
                rightButton = right->screenPoint;
            }
            eng::Input& input = eng::Engine::Instance().InputState();
            const std::int64_t phase = thumbFrames++ % kThumbRound;
            if (phase == 0) input.FeedFingerDown(kThumb, *leftButton);
            if (phase == kThumbRound / 3) input.FeedFingerMove(kThumb, *rightButton);
            if (phase == 2 * kThumbRound / 3) input.FeedFingerUp(kThumb, *rightButton);
        }
        const bool answers = !eng::Engine::Instance().MainThread().Empty();
        std::uint64_t made = 0;
        std::size_t firstSize = 0;
        {
            const alloc_test::CountScope scope;
            eng::FrameLoop::RunFrame();
            made = scope.Count();
            firstSize = scope.FirstSize();
        }
        driver.AfterFrame();
        if (!rally) continue;
        if (!inPlay()) {
            warmedUp = true;
            continue;
        }
        if (!warmedUp) continue;
        if (answers) {
            ++answerFrames;
            continue;
        }
        ++countedFrames;
        allocations += made;
        if (made > 0 && reported++ < 10)
            where << "\n  frame " << driver.Frames() << ": " << made << " allocation(s), the first of "
                  << firstSize << " bytes";
    }
    // Enough rallies to mean something: a match has about ten, of some three hundred frames each.
    // The services answer a few times a match, not every frame: the frames left out for them
    // hide no cost of the rally's own.
    EXPECT_GE(countedFrames, 1500);
    EXPECT_LE(answerFrames, 5);
    if (c.thumbOnMoveButtons) {
        EXPECT_GE(thumbFrames, 1500);
    }
    EXPECT_EQ(allocations, 0u) << "over " << countedFrames << " rally frames:" << where.str()
                               << "\n(bench/alloc's program, run with SKYRALLY_ALLOC_STACKS=1, shows "
                                  "where they come from)";
}

INSTANTIATE_TEST_SUITE_P(Schemes, RallyAllocationTest,
                         testing::Values(Case{"Swipe", "swipe", 7, false},
                                         Case{"Buttons", "buttons", 7, false},
                                         Case{"SwipeWithThumb", "swipe", 8, true},
                                         Case{"ButtonsWithThumb", "buttons", 8, true}),
                         PrintCase);

}  // namespace
