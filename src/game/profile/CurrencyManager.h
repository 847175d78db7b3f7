#pragma once
// Currencies, levels and how amounts are shown.
//
// Currency names, as data files and calls use them: "coins", "crystals", and "ad" for what is
// paid by watching a rewarded advertisement. Energy drinks are never a currency (they are a shop
// item type and a reward type).
//
// Levels run from 1 to MAX_LEVEL (130). The profile's "experience" counts inside the current
// level: a player at level L needs levelToExpMap[L + 1] to reach L + 1. At the last level there
// is no next need; experience awarded there is kept (up to the int32 range) and no level follows.
//
//   int bonus = sky::CurrencyManager::SaveResultLevelAndExperience(350);  // level 1 -> 3: 300
//   sky::CurrencyManager::GetFormattedCurrency(1500000000, false);        // "1B"
//   sky::CurrencyManager::GetFormattedCurrency(999999, true);             // "999K"
//   sky::CurrencyManager::GetFormattedCurrency(999999, false);            // "999 999"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/profile/ShopItem.h"

namespace sky {

/// Pictures and lists that go with the reward types.
struct RewardTypeInfo {
    /// Small icons: COINS "UI/Common/ic_coin", CRYSTALS "UI/Common/ic_crystall", EXPERIENCE
    /// "UI/Common/ic_exp", FANS "UI/Common/ic_fans", ENERGETIC "UI/Common/ic_energy_drink".
    static const std::map<RewardType, std::string> rewardTypeSpritePath;
    /// Large icons: COINS "UI/Shop/coins/6", CRYSTALS "UI/Shop/crystals/6", EXPERIENCE and FANS
    /// as the small ones, ENERGETIC "UI/Shop/energy_drink/6".
    static const std::map<RewardType, std::string> bigRewardTypeSpritePath;
    /// What a daily task of each tier may pay: energy drinks only from tier 4.
    static const std::vector<RewardType> dailyTasksRewardTypesWithoutEnergetics;
    static const std::vector<RewardType> dailyTasksRewardTypesTier1;
    static const std::vector<RewardType> dailyTasksRewardTypesTier2;
    static const std::vector<RewardType> dailyTasksRewardTypesTier3;
    static const std::vector<RewardType> dailyTasksRewardTypesTier4;
    static const std::vector<RewardType> dailyTasksRewardTypesTier5;
};

class CurrencyManager {
public:
    static constexpr const char* CURRENCY_COINS = "coins";
    static constexpr const char* CURRENCY_CRYSTALS = "crystals";
    static constexpr const char* CURRENCY_AD = "ad";
    static constexpr const char* CURRENCY_COINS_ICON_PATH = "UI/Common/ic_coin";
    static constexpr const char* CURRENCY_CRYSTALS_ICON_PATH = "UI/Common/ic_crystall";
    static constexpr const char* CURRENCY_AD_ICON_PATH = "UI/Common/ic_ad";
    static constexpr std::int64_t ONE_BILLION = 1000000000;
    static constexpr std::int64_t ONE_MILLION = 1000000;
    static constexpr std::int64_t ONE_THOUSAND = 1000;
    static constexpr std::int64_t THOUSANDS_FORMAT_BORDER = 100000;
    static constexpr const char* BILLIONS_SHORTCUT = "B";
    static constexpr const char* MILLIONS_SHORTCUT = "M";
    static constexpr const char* THOUSAND_SHORTCUT = "K";
    static constexpr float FLOAT_IS_INT_PRECISION = 0.001f;
    /// The least coins a match pays for fans.
    static constexpr int MIN_COINS_BY_FANS_REWARD = 1;
    /// Skill points per level gained.
    static constexpr int SKILL_POINTS_REWARD = 5;
    static constexpr int MAX_LEVEL = 130;

    /// For each level L from 2 to 130, the experience that takes a player from L - 1 to L.
    static const std::map<int, int> levelToExpMap;
    /// For each level 1 to 130: 1.0 + 0.2 x floor(L / 10) (130 stays at 3.4). Scales match
    /// experience and the new-level coin bonus.
    static const std::map<int, float> levelToExpMultiplierMap;

    /// levelToExpMap[level + 1]: what a player at `level` needs for the next; nullopt at the last
    /// level (and outside the table).
    static std::optional<int> GetExpToNextLevel(int level);

    /// Above a billion: whole billions and "B"; above a million: whole millions and "M"; with
    /// `isNeedFormatThousands` from 100000: whole thousands and "K"; else grouped with spaces.
    /// So 1000000 itself shows grouped and 1000001 as "1M".
    static std::string GetFormattedCurrency(std::int64_t amount, bool isNeedFormatThousands);
    /// The amount in groups of three digits separated by spaces ("1 234 567").
    static std::string GetCurrencyWithSpaces(std::int64_t amount);
    /// A float within 0.001 of a whole number (rounded half to even) as that number grouped;
    /// any other as its shortest plain text ("2.5").
    static std::string GetCurrencyWithSpaces(float amount);
    /// "current / next", both without thousands shortening.
    static std::string GetFormattedExp(std::int64_t currentExp, std::int64_t nextLevelExp);

    /// "coins", "crystals" or "ad".
    static bool IsKnownCurrency(std::string_view currencyName);
    /// The icon of a currency. Any other name throws std::invalid_argument ("Currency Manager:
    /// unknown currency name when try to get currency sprite: " + name).
    static std::string GetIconPathByCurrency(std::string_view currencyName);
    /// The picture to draw for a currency (a resource path, drawn by the front-end); the same
    /// error as GetIconPathByCurrency.
    static std::string GetSpriteByCurrency(std::string_view currencyName);

    /// The experience award shared by every place that gives experience (match result, daily
    /// tasks): adds `expReward` (negative counts as 0) to the stored profile; for each level it
    /// reaches: level + 1, skill points + 5, the coin bonus grows by the truncated single-precision
    /// product levelToExpMultiplierMap[new] x levelToExpMap[new], the profile is stored and
    /// "level_up" is sent with "user_coins", "user_crystals" and "user_level". Then the remaining
    /// experience is stored. Asks the online record to copy "level" and "skill_points" (when a
    /// level was gained) and "experience" (ProfileHooks::mirrorToOnlineRecord). Returns the coin
    /// bonus, which the caller pays (ProfileManager::ChangeCoins) once the player confirms the
    /// new-level dialog. 0 without a stored profile.
    static int SaveResultLevelAndExperience(int expReward);

    /// The shop item's price as it is paid: rounded to the nearest whole number, half to even.
    static int GetRoundedPrice(const ShopItem& item);
    /// Whether the player can pay the item now: "crystals" when the price is at most the
    /// balance; "ad" always (the advertisement is the price); any other currency never.
    static bool CanAfford(const ShopItem& item);
    /// Grants a bought shop item, once its advertisement completed or its price was confirmed:
    /// "coins" items ChangeCoins(amount), "energy_drink" items ChangeEnergyDrinks(amount); then
    /// the rounded price is taken through ChangeCurrency (which takes nothing for "ad"). The
    /// caller mirrors the balances online and shows the success dialog.
    static void GrantShopItem(const ShopItem& item);
};

}  // namespace sky
