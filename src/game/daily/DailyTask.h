#pragma once
// One daily task and the stored set of them ("KEY_DAILY_TASKS", see DailyTasksManager).
//
// The codes are kept as plain integers in the record, as they are stored: a code the game does
// not know (a damaged or newer record) still reads, and the screens say so in the log instead of
// guessing what it meant.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/core/StoredRecord.h"

namespace sky {

enum class DailyTaskTier { TIER_1 = 0, TIER_2 = 1, TIER_3 = 2, TIER_4 = 3, TIER_5 = 4 };

struct DailyTask {
    /// 1 to 5, the tier + 1.
    int taskId = 0;
    /// A DailyTaskType code.
    int taskType = 0;
    /// A DailyTaskTier value.
    int tier = 0;
    /// The target.
    int taskAmount = 0;
    /// A RewardType code.
    int rewardType = 0;
    int rewardAmount = 0;
    int currentProgressAmount = 0;
    bool isCollected = false;

    DailyTaskType GetTaskType() const { return static_cast<DailyTaskType>(taskType); }
    RewardType GetRewardType() const { return static_cast<RewardType>(rewardType); }
    /// The progress has reached the target (the reward can be collected).
    bool IsCompleted() const { return currentProgressAmount >= taskAmount; }
    /// The main task: finished by collecting the four others.
    bool IsMainTask() const { return tier == static_cast<int>(DailyTaskTier::TIER_5); }

    bool operator==(const DailyTask&) const = default;
};

struct DailyTasksList {
    std::vector<DailyTask> list;
    bool operator==(const DailyTasksList&) const = default;
};

void to_json(RecordJson& j, const DailyTask& v);
void from_json(const RecordJson& j, DailyTask& v);
void to_json(RecordJson& j, const DailyTasksList& v);
void from_json(const RecordJson& j, DailyTasksList& v);

/// The task types that tiers 1 to 4 draw from, and those kept out of a new set.
struct DailyTaskTypeLists {
    static const std::vector<DailyTaskType> types;
    /// Never drawn while rewarded ads are on: the skill upgrades and the energy drinks, which the
    /// player cannot always do in one sitting.
    static const std::vector<DailyTaskType> typesExcluded;
    /// Never drawn while rewarded ads are off: the same, and watching videos.
    static const std::vector<DailyTaskType> typesExcludedNoAds;
};

/// The type's title key ("string_spend_coins"), whose text holds "PARAM" for the target;
/// nullopt for a code without a title (COMPLETE_ALL_TASKS, unknown codes).
std::optional<std::string> GetDailyTaskTitleKey(int taskType);
/// The type's icon; nullopt for a code without one.
std::optional<std::string> GetDailyTaskIconPath(int taskType);
/// Every task icon by type code (types sharing a picture name it twice).
extern const std::map<int, std::string> dailyTasksIconsSpritePath;

/// Whether the code names a task type the game knows (0 to 17 or 100).
bool IsKnownDailyTaskType(int taskType);
/// Whether the code names one of the five rewards a task can pay.
bool IsDailyTaskRewardType(int rewardType);

}  // namespace sky
