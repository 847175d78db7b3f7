#pragma once
// The stages of the coached first-run tutorial, and the record of one stage as the tutorial runs
// it. The bot's driver knows the stage ids (it serves the ball each stage asks for); the
// tutorial builds the sequence (CreateStages, in game/tutorial/TutorialStage.cpp).

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace sky {

/// The hand hint of a stage and its text (HelpManager::Help; the tutorial fills only the text).
struct TutorialHelp {
    eng::Vec2 StartPosition;
    eng::Vec2 EndPosition;
    std::string Message;
};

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
    enum class StageStatus { TODO = 0, TASK = 1, IN_PROGRESS = 2, SUCCESS = 3, FAIL = 4, DONE = 5 };

    Stage Id = Stage::STAGE_GREETING;
    /// Shown to the player as "n/5"; -1 for the greeting and the congratulation.
    int Number = -1;
    /// Localization keys of the coach's words; empty when the stage has none.
    std::string Task;
    std::string SuccessMessage;
    std::string FailMessage;
    StageStatus Status = StageStatus::TODO;
    int AttemptsCount = 1;
    std::optional<TutorialHelp> Help;

    /// The fixed sequence from the greeting to the congratulation; the hint texts follow the
    /// control type (0 swipe, 1 and 2 buttons).
    static std::vector<TutorialStage> CreateStages(int controlType);
};

}  // namespace sky
