/*
 * Builds the ordered script of the tutorial as plain data: a greeting, five numbered tasks and a
 * congratulation. Each entry pairs a stage id with text keys, and the control type changes only
 * which hint keys are used, so the order and the tasks are the same for both schemes.
 */
#include "game/core/TutorialStageId.h"

namespace sky {

// Type 0 selects the swipe hints; every other value falls back to the button hints. The result is
// a new list on each call.
std::vector<TutorialStage> TutorialStage::CreateStages(int controlType) {
    const bool swipe = controlType == 0;
    auto help = [](const char* key) { return TutorialHelp{{}, {}, key}; };
    const TutorialHelp kick =
        help(swipe ? "string_tutorial_help_swipe_kick_message" : "string_tutorial_help_button_kick_message");
    const TutorialHelp jumpKick = help(swipe ? "string_tutorial_help_swipe_jump_kick_message"
                                             : "string_tutorial_help_button_jump_kick_message");
    const TutorialHelp block = help(swipe ? "string_tutorial_help_swipe_block_message"
                                          : "string_tutorial_help_button_block_message");
    // The hint is taken by value, so moving it into the stage leaves the caller's copy intact:
    // serve and kick both use the same one.
    auto stage = [](Stage id, int number, const char* task, const char* success, const char* fail,
                    std::optional<TutorialHelp> hint) {
        TutorialStage s;
        s.Id = id;
        s.Number = number;
        s.Task = task;
        s.SuccessMessage = success;
        s.FailMessage = fail;
        s.Help = std::move(hint);
        return s;
    };
    // Number is -1 for the greeting and the congratulation, which are not tasks. The any-kick task
    // has a number, 5, but no hint.
    return {
        stage(Stage::STAGE_GREETING, -1, "string_tutorial_stage_gretting", "", "", std::nullopt),
        stage(Stage::STAGE_SERVE, 1, "string_tutorial_stage_serve_message",
              "string_tutorial_success_message3", "string_tutorial_fail_message3", kick),
        stage(Stage::STAGE_KICK, 2, "string_tutorial_stage_kick_message", "string_tutorial_success_message1",
              "string_tutorial_fail_message1", kick),
        stage(Stage::STAGE_JUMP_KICK, 3, "string_tutorial_stage_jump_kick_message",
              "string_tutorial_success_message3", "string_tutorial_fail_message3", jumpKick),
        stage(Stage::STAGE_BLOCK, 4, "string_tutorial_stage_block_message",
              "string_tutorial_success_message2", "string_tutorial_fail_message2", block),
        stage(Stage::STAGE_ANY_KICK, 5, "string_tutorial_stage_any_kick_message",
              "string_tutorial_success_message1", "string_tutorial_fail_message1", std::nullopt),
        stage(Stage::STAGE_CONGRATULATION, -1, "string_congratulations_title",
              "string_tutorial_success_message2", "string_tutorial_fail_message2", std::nullopt),
    };
}

}  // namespace sky
