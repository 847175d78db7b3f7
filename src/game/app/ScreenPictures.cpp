#include "game/app/ScreenPictures.h"

#include "game/progression/CharacterSkillManager.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

constexpr float ICON_SIZE = 44.0f;
constexpr float ICON_Y = 10.0f;
constexpr float VALUE_Y = -26.0f;
constexpr float VALUE_FONT_SIZE = 22.0f;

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
        "UI/Player/middle_team_frame",
        "UI/Player/skin_item_bg",
        "UI/Player/skin_item_selected_bg",
        "UI/Player/start_team_frame",
        "UI/Tutorial/ic_coach_1",
        "UI/Tutorial/ic_coach_2",
    };
    for (const char* league : {"bronze", "silver", "gold", "platinum"})
        for (int division = 1; division <= 3; ++division)
            paths.push_back(std::string("UI/League/ic_") + league + "_" + std::to_string(division));
    for (const char* tab : {"player", "shirt", "shorts", "socks", "bumps", "ball"}) {
        paths.push_back(std::string("UI/Player/tab_") + tab + "_img");
        paths.push_back(std::string("UI/Player/tab_") + tab + "_selected_img");
    }
    for (const char* pack : {"coins", "crystals", "energy_drink"})
        for (int id = 1; id <= 6; ++id)
            paths.push_back(std::string("UI/Shop/") + pack + "/" + std::to_string(id));
    return paths;
}

eng::SceneObject& BuildSkillParamIcon(eng::Scene& scene, eng::SceneObject* parent) {
    // No sorting layer of its own: the icon draws with the cell it is put on.
    eng::SceneObject& root = scene.CreateObject("SkillParamIcon", parent);
    eng::SceneObject& image = scene.CreateObject(SKILL_PARAM_ICON_IMAGE, &root);
    image.SetLocalPosition({0.0f, ICON_Y});
    image.AddComponent<eng::Sprite>(CharacterSkillManager::GetSkillIconPath(SkillType::KICK_POWER),
                                    eng::Vec2{ICON_SIZE, ICON_SIZE});
    eng::SceneObject& value = scene.CreateObject(SKILL_PARAM_ICON_VALUE, &root);
    value.SetLocalPosition({0.0f, VALUE_Y});
    auto& text = value.AddComponent<eng::Text>("+0", VALUE_FONT_SIZE, eng::Color::White());
    text.bold = true;
    // Cells are bright in places; the shadow keeps the number readable on any of them.
    text.shadow = true;
    return root;
}

}  // namespace

const std::vector<std::string>& ScreenPicturePaths() {
    static const std::vector<std::string> paths = BuildPaths();
    return paths;
}

void RegisterScreenPictures() {
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const std::string& path : ScreenPicturePaths()) res.RegisterPicture(path);
    res.RegisterTemplate(SKILL_PARAM_ICON_PREFAB, BuildSkillParamIcon);
}

void SetSkillParamIcon(eng::SceneObject& icon, SkillType skill, int bonus) {
    if (eng::SceneObject* image = icon.FindChild(SKILL_PARAM_ICON_IMAGE))
        if (auto* sprite = image->GetComponent<eng::Sprite>())
            sprite->picture = CharacterSkillManager::GetSkillIconPath(skill);
    if (eng::SceneObject* value = icon.FindChild(SKILL_PARAM_ICON_VALUE))
        if (auto* text = value->GetComponent<eng::Text>()) text->text = "+" + std::to_string(bonus);
}

}  // namespace sky
