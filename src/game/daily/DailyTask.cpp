/*
 * Converts daily tasks to stored JSON and back, and holds the tables keyed by their integer codes:
 * the types a new set may draw, and the title and icon of each type. The lookups give nullopt for
 * a code without an entry, so the caller decides what to show for an odd record.
 */
#include "game/daily/DailyTask.h"

namespace sky {

// Supplies the to_json and from_json pair declared for DailyTask; the list conversions below use
// it for every element. A new field has to be named here as well to be stored.
SKY_STORED_RECORD(DailyTask, taskId, taskType, tier, taskAmount, rewardType, rewardAmount,
                  currentProgressAmount, isCollected)

void to_json(RecordJson& j, const DailyTasksList& v) {
    // Starting from an object keeps the shape the same for an empty set: it is written as a "list"
    // holding an empty array, not as an empty text.
    j = RecordJson::object();
    RecordJson list = RecordJson::array();
    for (const DailyTask& task : v.list) list.push_back(task);
    j["list"] = std::move(list);
}

void from_json(const RecordJson& j, DailyTasksList& v) {
    record::Field(j, "list", v.list);
}

using T = DailyTaskType;

const std::vector<DailyTaskType> DailyTaskTypeLists::types{
    T::SPEND_COINS, T::SPEND_CRYSTALS, T::GET_COINS, T::GET_CRYSTALS,  T::SCORE_GOAL, T::SCORE_GOAL_BICYCLE,
    T::WATCH_VIDEO, T::PLAY_MATCH,     T::WIN_MATCH, T::WIN_MATCH_ROW, T::GET_FANS,
};

const std::vector<DailyTaskType> DailyTaskTypeLists::typesExcluded{
    T::UPGRADE_CHARACTER, T::UPGRADE_KICK_POWER, T::UPGRADE_SPEED, T::UPGRADE_JUMP,
    T::UPGRADE_STAMINA,   T::UPGRADE_CHARISMA,   T::USE_ENERGETIC,
};

// WATCH_VIDEO is the one entry shared with the drawable types, so with rewarded ads off ten of the
// eleven can still be drawn.
const std::vector<DailyTaskType> DailyTaskTypeLists::typesExcludedNoAds{
    T::UPGRADE_CHARACTER, T::UPGRADE_KICK_POWER, T::UPGRADE_SPEED, T::UPGRADE_JUMP,
    T::UPGRADE_STAMINA,   T::UPGRADE_CHARISMA,   T::USE_ENERGETIC, T::WATCH_VIDEO,
};

namespace {

const std::map<int, std::string>& TitleKeys() {
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static const std::map<int, std::string> keys{
        {0, "string_spend_coins"},       {1, "string_spend_crystals"},    {2, "string_get_coins"},
        {3, "string_get_crystals"},      {4, "string_score_goals"},       {5, "string_score_goals_bicycle"},
        {6, "string_watch_videos"},      {7, "string_upgrade_character"}, {8, "string_upgrade_kick_power"},
        {9, "string_upgrade_speed"},     {10, "string_upgrade_jump"},     {11, "string_upgrade_stamina"},
        {12, "string_upgrade_charisma"}, {13, "string_use_energetic"},    {14, "string_play_matches"},
        {15, "string_win_matches"},      {16, "string_win_matches_row"},  {17, "string_get_fans"},
    };
    return keys;
}

}  // namespace

const std::map<int, std::string> dailyTasksIconsSpritePath{
    {0, "UI/DailyTasks/ic_task_coins"},      {1, "UI/DailyTasks/ic_task_crystals"},
    {2, "UI/DailyTasks/ic_task_coins"},      {3, "UI/DailyTasks/ic_task_crystals"},
    {4, "UI/DailyTasks/ic_task_goal"},       {5, "UI/DailyTasks/ic_task_goal_bicycle"},
    {6, "UI/DailyTasks/ic_task_video"},      {7, "UI/DailyTasks/ic_task_upgrade"},
    {8, "UI/DailyTasks/ic_task_kick_power"}, {9, "UI/DailyTasks/ic_task_speed"},
    {10, "UI/DailyTasks/ic_task_jump"},      {11, "UI/DailyTasks/ic_task_stamina"},
    {12, "UI/DailyTasks/ic_task_charisma"},  {13, "UI/DailyTasks/ic_task_energetic"},
    {14, "UI/DailyTasks/ic_task_play"},      {15, "UI/DailyTasks/ic_task_win"},
    {16, "UI/DailyTasks/ic_task_win"},       {17, "UI/Common/ic_fans"},
};

std::optional<std::string> GetDailyTaskTitleKey(int taskType) {
    const auto it = TitleKeys().find(taskType);
    if (it == TitleKeys().end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> GetDailyTaskIconPath(int taskType) {
    const auto it = dailyTasksIconsSpritePath.find(taskType);
    if (it == dailyTasksIconsSpritePath.end()) return std::nullopt;
    return it->second;
}

bool IsKnownDailyTaskType(int taskType) {
    // The codes have a gap: 17 and 100 pass, while 18 to 99 do not.
    return (taskType >= 0 && taskType <= static_cast<int>(T::GET_FANS)) ||
           taskType == static_cast<int>(T::COMPLETE_ALL_TASKS);
}

bool IsDailyTaskRewardType(int rewardType) {
    // Compares against the two ends, so it relies on the payable rewards lying next to each other
    // in the enum.
    return rewardType >= static_cast<int>(RewardType::COINS) &&
           rewardType <= static_cast<int>(RewardType::ENERGETIC);
}

}  // namespace sky
