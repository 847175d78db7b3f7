/*
 * Keeps the bot's level in the local store and derives tuning values from it. Reading brings the
 * index into range, a match result moves it by at most one step and writes it back, and the
 * getters place a value between two remote settings according to the level held in memory. Here
 * that level is set only by the constructor and UpdateLevel, so an index written through
 * StoreIndex alone does not change it.
 */
#include "game/bot/BotLevelManager.h"

#include <spdlog/spdlog.h>

#include "game/core/PlayerPrefExtension.h"
#include "game/settings/RemoteConfigManger.h"

namespace sky {

namespace {

int LoadStoredLevel() {
    return PlayerPrefExtension::GetInt(BotLevelManager::KEY_BOT_LEVEL, 0);
}

void SaveStoredLevel(int index) {
    PlayerPrefExtension::SetInt(BotLevelManager::KEY_BOT_LEVEL, index);
}

}  // namespace

// The cast relies on BotLevel counting from 0 at BEGGINER to 4 at LEGENDARY, the range
// ReadStoredIndex guarantees.
BotLevelManager::BotLevelManager() : level(static_cast<BotLevel>(ReadStoredIndex())) {}

int BotLevelManager::ReadStoredIndex() {
    const int stored = LoadStoredLevel();
    if (stored < MIN_LEVEL_INDEX || stored > MAX_LEVEL_INDEX) {
        // A store written by another build, or edited by hand, must not give a level the bot
        // has no values for.
        const int nearest = stored < MIN_LEVEL_INDEX ? MIN_LEVEL_INDEX : MAX_LEVEL_INDEX;
        spdlog::warn("BotLevelManager: stored bot level {} is out of range, using {}", stored, nearest);
        // Only the returned value is corrected; the store keeps the bad one until UpdateLevel
        // writes.
        return nearest;
    }
    return stored;
}

void BotLevelManager::StoreIndex(int index) {
    SaveStoredLevel(index);
}

void BotLevelManager::UpdateLevel(MatchResultStatus matchResult) {
    // Starts from the store, not from `level`. A stored 7 reads as 4, so a loss leaves 3; a loss
    // at 0 and a win at 4 change nothing.
    int index = ReadStoredIndex();
    switch (matchResult) {
        case MatchResultStatus::LOSE:
            if (index != MIN_LEVEL_INDEX) --index;
            break;
        case MatchResultStatus::WIN:
            if (index != MAX_LEVEL_INDEX) ++index;
            break;
        case MatchResultStatus::DRAW:
        case MatchResultStatus::TECHNICAL_LOSE:
            break;
    }
    StoreIndex(index);
    level = static_cast<BotLevel>(index);
}

int BotLevelManager::GetValueByLevel(int first, int second) const {
    // With 10 and 60 the step is 50 / 4 = 12, giving 10, 22, 34, 46 and 58: the top level can fall
    // short of `second` by up to 3.
    const int step = (second - first) / 4;  // C++ division truncates toward zero, as wanted
    switch (level) {
        case BotLevel::BEGGINER:
            return first;
        case BotLevel::MASTER:
            return first + step;
        case BotLevel::PROFESSIONAL:
            return first + 2 * step;
        case BotLevel::EXPERT:
            return first + 3 * step;
        case BotLevel::LEGENDARY:
            return first + 4 * step;
        case BotLevel::UNDEFINED:
            return 0;
    }
    return 0;
}

int BotLevelManager::GetProbabilityJumpKickOrBlock() const {
    const auto& config = RemoteConfigManger::Instance();
    return GetValueByLevel(config.GetBotLevelJumpKickOrBlockProbabilityFirst(),
                           config.GetBotLevelJumpKickOrBlockProbabilitySecond());
}

int BotLevelManager::GetProbabilityFailKickTime() const {
    const auto& config = RemoteConfigManger::Instance();
    return GetValueByLevel(config.GetBotLevelKickTimeProbabilityFirst(),
                           config.GetBotLevelKickTimeProbabilitySecond());
}

int BotLevelManager::GetProbabilityPrediction() const {
    const auto& config = RemoteConfigManger::Instance();
    return GetValueByLevel(config.GetBotLevelPredictionProbabilityFirst(),
                           config.GetBotLevelPredictionProbabilitySecond());
}

int BotLevelManager::GetProbabilityFailKick() const {
    const auto& config = RemoteConfigManger::Instance();
    return GetValueByLevel(config.GetBotLevelKickProbabilityFirst(),
                           config.GetBotLevelKickProbabilitySecond());
}

float BotLevelManager::GetTriggerDelay() const {
    const auto& config = RemoteConfigManger::Instance();
    return static_cast<float>(
        GetValueByLevel(config.GetBotLevelTriggerDelayFirst(), config.GetBotLevelTriggerDelaySecond()));
}

}  // namespace sky
