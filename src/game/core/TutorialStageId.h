#pragma once
// The stages of the coached first-run tutorial.

namespace sky {

struct TutorialStage {
    enum class Stage {
        STAGE_GREETING = 0,
        STAGE_MOVE_FORWARD = 1,
        STAGE_MOVE_BACK = 2,
        STAGE_SERVE = 3,
        STAGE_KICK = 4,
        STAGE_JUMP_KICK = 5,
        STAGE_BLOCK = 6,
        STAGE_ANY_KICK = 7,
        STAGE_CONGRATULATION = 8,
    };
};

}  // namespace sky
