/*
 * Builds the list of screen picture paths once and registers each with the engine's resources,
 * together with the large skill badges and the skill bonus template. Paths that follow a naming
 * pattern are generated in loops; the others are written out. A picture added to these screens
 * belongs in BuildPaths, from where both the public list and the registration pick it up.
 */
#include "game/app/ScreenPictures.h"

#include "game/progression/CharacterSkillManager.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"

namespace sky {

namespace {

std::vector<std::string> BuildPaths() {
    std::vector<std::string> paths{
        "UI/DailyTasks/ic_task_charisma",
        "UI/DailyTasks/ic_task_coins",
        "UI/DailyTasks/ic_task_crystals",
        "UI/DailyTasks/ic_task_energetic",
        "UI/DailyTasks/ic_task_goal",
        "UI/DailyTasks/ic_task_goal_bicycle",
        "UI/DailyTasks/ic_task_jump",
        "UI/DailyTasks/ic_task_kick_power",
        "UI/DailyTasks/ic_task_play",
        "UI/DailyTasks/ic_task_speed",
        "UI/DailyTasks/ic_task_stamina",
        "UI/DailyTasks/ic_task_upgrade",
        "UI/DailyTasks/ic_task_video",
        "UI/DailyTasks/ic_task_win",
        "UI/Leaderboard/leaderboard_image_circle_bg",
        "UI/Leaderboard/leaderboard_my_item_bg",
        "UI/League/bg_league_item",
        "UI/League/bg_league_item_small",
        "UI/League/bg_league_user_item",
        "UI/MatchOver/bg_green_circle",
        "UI/MatchOver/bg_red_circle",
        "UI/MatchOver/ic_minus",
        "UI/MatchOver/ic_plus",
        "UI/Player/end_team_frame",
        "UI/Player/ic_lock",
        "UI/Player/middle_team_frame",
        "UI/Player/skin_item_bg",
        "UI/Player/skin_item_selected_bg",
        "UI/Player/start_team_frame",
        "UI/Tutorial/ic_coach_1",
        "UI/Tutorial/ic_coach_2",
    };
    // Four leagues with three divisions each give 12 paths, from "UI/League/ic_bronze_1" to
    // "UI/League/ic_platinum_3".
    for (const char* league : {"bronze", "silver", "gold", "platinum"})
        for (int division = 1; division <= 3; ++division)
            paths.push_back(std::string("UI/League/ic_") + league + "_" + std::to_string(division));
    // Each tab has a normal and a selected picture, such as "UI/Player/tab_ball_img" and
    // "UI/Player/tab_ball_selected_img".
    for (const char* tab : {"player", "shirt", "shorts", "socks", "bumps", "ball"}) {
        paths.push_back(std::string("UI/Player/tab_") + tab + "_img");
        paths.push_back(std::string("UI/Player/tab_") + tab + "_selected_img");
    }
    // Three pack types with six ids each give 18 paths, such as "UI/Shop/coins/1". A pack with a
    // higher id needs this bound raised.
    for (const char* pack : {"coins", "crystals", "energy_drink"})
        for (int id = 1; id <= 6; ++id)
            paths.push_back(std::string("UI/Shop/") + pack + "/" + std::to_string(id));
    return paths;
}

}  // namespace

const std::vector<std::string>& ScreenPicturePaths() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::string> paths = BuildPaths();
    return paths;
}

void RegisterScreenPictures() {
    eng::Resources& res = eng::Engine::Instance().Res();
    // Reads the engine anew on each call, so registration goes to the current engine's resources
    // although the list is built once.
    for (const std::string& path : ScreenPicturePaths()) res.RegisterPicture(path);
    // The skill explanations show each skill's badge large; the icon art draws those, not the
    // screen art, so they stay out of the screen pictures' list.
    for (SkillType skill : {SkillType::KICK_POWER, SkillType::SPEED, SkillType::JUMP_HEIGHT,
                            SkillType::ENERGY, SkillType::CHARISMA})
        res.RegisterPicture(CharacterSkillManager::GetSkillIconPath(skill) + "_large");
    RegisterSkillParamIconTemplate();
}

}  // namespace sky
