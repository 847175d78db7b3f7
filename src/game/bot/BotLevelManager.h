#pragma once
// The level of the level-based bot and the five values it tunes.
//
// The level lives in the local store under "KEY_BOT_LEVEL" as its index in BotLevel order
// (0 = BEGGINER ... 4 = LEGENDARY). It rises after a match the player won and falls after one
// the player lost, so the bot follows the player's form. Each tuning value is spread evenly over
// the five levels between two remote settings (the lowest and the highest level's value).

#include "game/core/SharedTypes.h"

namespace sky {

class BotLevelManager {
public:
    static constexpr const char* KEY_BOT_LEVEL = "KEY_BOT_LEVEL";
    static constexpr int MIN_LEVEL_INDEX = 0;
    static constexpr int MAX_LEVEL_INDEX = 4;

    /// Reads the stored level.
    BotLevelManager();

    BotLevel GetLevel() const { return level; }
    /// `matchResult` is the player's result: a win raises the level, a loss lowers it, anything
    /// else keeps it; the result is stored.
    void UpdateLevel(MatchResultStatus matchResult);

    /// `first` at the lowest level, moving by (second - first) / 4 (whole numbers, toward zero)
    /// per level; 0 for UNDEFINED.
    int GetValueByLevel(int first, int second) const;

    // The tuning values at the current level (remote settings read on every call).
    /// Chance in percent that a jump kick or a block is considered at all.
    int GetProbabilityJumpKickOrBlock() const;
    /// Chance in percent of a +-0.5 s timing error on a chosen point.
    int GetProbabilityFailKickTime() const;
    /// Chance in percent of reacting to the player's jump kick before contact.
    int GetProbabilityPrediction() const;
    /// Chance in percent of a strike at 70 % power.
    int GetProbabilityFailKick() const;
    /// Milliseconds between the player's kick and the bot's planning.
    float GetTriggerDelay() const;

    /// The stored level index, brought into 0..4 (a bad stored value reads as the nearest level).
    static int ReadStoredIndex();
    static void StoreIndex(int index);

    BotLevel level = BotLevel::BEGGINER;
};

}  // namespace sky
