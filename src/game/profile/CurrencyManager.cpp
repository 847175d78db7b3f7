/*
 * Holds the level and reward tables, turns amounts into display text, and applies experience
 * awards and shop purchases to the stored profile. The functions are static and work over constant
 * tables, so the state they change lives in ProfileManager. An award is read from the stored
 * profile, walked through the level table and saved back, while its coin bonus is handed to the
 * caller instead of being paid. For a purchase, CanAfford answers first and GrantShopItem then
 * delivers the goods and takes the rounded price.
 */
#include "game/profile/CurrencyManager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/core/Analytics.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace sky {

namespace {

// Keys are the level being reached, so they start at 2. The formula changes at 10, 101 and 121:
// level 9 costs 800, 10 costs 1000, 100 costs 10000, 101 costs 11000, 120 costs 30000 and 121
// costs 40000. The three last steps are set by hand.
std::map<int, int> BuildLevelToExp() {
    std::map<int, int> map;
    for (int level = 2; level <= 9; ++level) map[level] = (level - 1) * 100;
    for (int level = 10; level <= 100; ++level) map[level] = level * 100;
    for (int level = 101; level <= 120; ++level) map[level] = (level - 90) * 1000;
    for (int level = 121; level <= 127; ++level) map[level] = (level - 117) * 10000;
    map[128] = 200000;
    map[129] = 300000;
    map[130] = 500000;
    return map;
}

std::map<int, float> BuildMultipliers() {
    std::map<int, float> map;
    // Narrowed from the exact decimal, as a table of float literals would hold it.
    for (int level = 1; level <= 129; ++level) map[level] = static_cast<float>(1.0 + 0.2 * (level / 10));
    map[130] = 3.4f;
    return map;
}

}  // namespace

const std::map<RewardType, std::string> RewardTypeInfo::rewardTypeSpritePath = {
    {RewardType::COINS, "UI/Common/ic_coin"},
    {RewardType::CRYSTALS, "UI/Common/ic_crystall"},
    {RewardType::EXPERIENCE, "UI/Common/ic_exp"},
    {RewardType::FANS, "UI/Common/ic_fans"},
    {RewardType::ENERGETIC, "UI/Common/ic_energy_drink"}};
const std::map<RewardType, std::string> RewardTypeInfo::bigRewardTypeSpritePath = {
    {RewardType::COINS, "UI/Shop/coins/6"},
    {RewardType::CRYSTALS, "UI/Shop/crystals/6"},
    {RewardType::EXPERIENCE, "UI/Common/ic_exp"},
    {RewardType::FANS, "UI/Common/ic_fans"},
    {RewardType::ENERGETIC, "UI/Shop/energy_drink/6"}};
const std::vector<RewardType> RewardTypeInfo::dailyTasksRewardTypesWithoutEnergetics = {
    RewardType::COINS, RewardType::CRYSTALS, RewardType::EXPERIENCE, RewardType::FANS};
// Copied from the list above while statics are initialised. Within one source file that happens in
// order of definition, so the source list must stay above its copies.
const std::vector<RewardType> RewardTypeInfo::dailyTasksRewardTypesTier1 =
    RewardTypeInfo::dailyTasksRewardTypesWithoutEnergetics;
const std::vector<RewardType> RewardTypeInfo::dailyTasksRewardTypesTier2 =
    RewardTypeInfo::dailyTasksRewardTypesWithoutEnergetics;
const std::vector<RewardType> RewardTypeInfo::dailyTasksRewardTypesTier3 =
    RewardTypeInfo::dailyTasksRewardTypesWithoutEnergetics;
const std::vector<RewardType> RewardTypeInfo::dailyTasksRewardTypesTier4 = {
    RewardType::COINS, RewardType::CRYSTALS, RewardType::EXPERIENCE, RewardType::FANS, RewardType::ENERGETIC};
// Copies tier 4, so it has to stay below that definition for the same reason.
const std::vector<RewardType> RewardTypeInfo::dailyTasksRewardTypesTier5 =
    RewardTypeInfo::dailyTasksRewardTypesTier4;

const std::map<int, int> CurrencyManager::levelToExpMap = BuildLevelToExp();
const std::map<int, float> CurrencyManager::levelToExpMultiplierMap = BuildMultipliers();

std::optional<int> CurrencyManager::GetExpToNextLevel(int level) {
    // The table is keyed by the level reached, hence the + 1: level 1 reads entry 2 (100), while
    // level 130 looks for 131 and gets nullopt.
    const auto it = levelToExpMap.find(level + 1);
    if (level < 1 || it == levelToExpMap.end()) return std::nullopt;
    return it->second;
}

// The division drops the remainder, so 1999999 shows as "1M". The million and billion limits are
// exclusive but the thousands limit is inclusive: 100000 becomes "100K", and exactly 1000000
// becomes "1000K" when thousands are shortened. Negative amounts pass none of the limits and are
// grouped in full.
std::string CurrencyManager::GetFormattedCurrency(std::int64_t amount, bool isNeedFormatThousands) {
    if (amount > ONE_BILLION) return std::to_string(amount / ONE_BILLION) + BILLIONS_SHORTCUT;
    if (amount > ONE_MILLION) return std::to_string(amount / ONE_MILLION) + MILLIONS_SHORTCUT;
    if (isNeedFormatThousands && amount >= THOUSANDS_FORMAT_BORDER)
        return std::to_string(amount / ONE_THOUSAND) + THOUSAND_SHORTCUT;
    return GetCurrencyWithSpaces(amount);
}

std::string CurrencyManager::GetCurrencyWithSpaces(std::int64_t amount) {
    const bool negative = amount < 0;
    // Through the unsigned magnitude so the smallest int64 has one too.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the digits still to come make whole groups of three. In
        // "1234567" that is at i = 1 (six left) and i = 4 (three left), giving "1 234 567". The i
        // > 0 test prevents a leading space for lengths such as 3 or 6.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string CurrencyManager::GetCurrencyWithSpaces(float amount) {
    const double nearest = std::nearbyint(static_cast<double>(amount));  // half to even by default
    // The 9.0e18 bound keeps the cast inside the int64 range, and the finite test keeps infinity
    // and NaN away from it. So 2.0004 prints as "2", while 2.5 goes on to to_chars.
    if (std::isfinite(amount) && std::fabs(static_cast<double>(amount) - nearest) < FLOAT_IS_INT_PRECISION &&
        std::fabs(nearest) < 9.0e18)
        return GetCurrencyWithSpaces(static_cast<std::int64_t>(nearest));
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, amount);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

std::string CurrencyManager::GetFormattedExp(std::int64_t currentExp, std::int64_t nextLevelExp) {
    return GetFormattedCurrency(currentExp, false) + " / " + GetFormattedCurrency(nextLevelExp, false);
}

bool CurrencyManager::IsKnownCurrency(std::string_view currencyName) {
    return currencyName == CURRENCY_COINS || currencyName == CURRENCY_CRYSTALS || currencyName == CURRENCY_AD;
}

// Accepts the same three names as IsKnownCurrency, so a name that passes that test does not throw
// here.
std::string CurrencyManager::GetIconPathByCurrency(std::string_view currencyName) {
    if (currencyName == CURRENCY_COINS) return CURRENCY_COINS_ICON_PATH;
    if (currencyName == CURRENCY_CRYSTALS) return CURRENCY_CRYSTALS_ICON_PATH;
    if (currencyName == CURRENCY_AD) return CURRENCY_AD_ICON_PATH;
    throw std::invalid_argument("Currency Manager: unknown currency name when try to get currency sprite: " +
                                std::string(currencyName));
}

std::string CurrencyManager::GetSpriteByCurrency(std::string_view currencyName) {
    return GetIconPathByCurrency(currencyName);
}

// Works through the award on a copy of the profile. From level 1 with 0 experience, 350 pays 100
// for level 2 and 200 for level 3, leaving 50 stored and returning a bonus of 100 + 200 = 300. At
// the last level there is no need to meet, so the loop is skipped and the experience just
// accumulates.
int CurrencyManager::SaveResultLevelAndExperience(int expReward) {
    ProfileManager& profiles = ProfileManager::Instance();
    std::optional<Profile> profile = profiles.GetProfile();
    if (!profile) {
        spdlog::warn("SaveResultLevelAndExperience: no profile is stored; the experience is not kept");
        return 0;
    }
    // Summed in 64 bits so that a large stored value plus the reward cannot overflow before the
    // cap below.
    std::int64_t total = static_cast<std::int64_t>(profile->experience) + std::max(0, expReward);
    std::int64_t bonus = 0;
    std::optional<int> need = GetExpToNextLevel(profile->level);
    while (need && total >= *need) {
        ++profile->level;
        profile->skill_points = static_cast<int>(
            std::min<std::int64_t>(static_cast<std::int64_t>(profile->skill_points) + SKILL_POINTS_REWARD,
                                   std::numeric_limits<int>::max()));
        const std::optional<int> nextNeed = GetExpToNextLevel(profile->level);
        // Both lookups succeed because a need exists only when the next level is in the table. The
        // product must stay single precision: at level 20, 1.4f x 2000 rounds to exactly 2800,
        // whereas in double the same factor gives slightly less and would truncate to 2799.
        const float product =
            levelToExpMultiplierMap.at(profile->level) * static_cast<float>(levelToExpMap.at(profile->level));
        bonus += static_cast<std::int64_t>(product);
        profiles.SaveProfile(*profile);
        // The coins reported here do not include the bonus, which is still unpaid at this point.
        Analytics::Instance().Event("level_up", {{"user_coins", profile->coins},
                                                 {"user_crystals", profile->crystals},
                                                 {"user_level", profile->level}});
        total -= *need;
        need = nextNeed;
    }
    const auto& mirror = profiles.hooks.mirrorToOnlineRecord;
    // The bonus doubles as the sign that a level was gained, since the smallest step, level 2,
    // already adds 100.
    if (bonus > 0 && mirror) mirror({"level", "skill_points"});
    // The remainder enters the profile only here. Saves inside the loop still carry the earlier
    // experience, so the save that follows is needed even when levels were gained.
    profile->experience = static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
    profiles.SaveProfile(*profile);
    if (mirror) mirror({"experience"});
    return static_cast<int>(std::min<std::int64_t>(bonus, std::numeric_limits<int>::max()));
}

// Half to even turns 2.5 into 2 and 3.5 into 4. Infinite or NaN prices count as 0, and negative
// ones are clamped to 0, so a price can never add to a balance.
int CurrencyManager::GetRoundedPrice(const ShopItem& item) {
    const double rounded = std::nearbyint(static_cast<double>(item.price));  // half to even by default
    if (!std::isfinite(rounded)) return 0;
    return static_cast<int>(std::clamp(rounded, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

bool CurrencyManager::CanAfford(const ShopItem& item) {
    if (item.currency == CURRENCY_AD) return true;
    if (item.currency == CURRENCY_CRYSTALS)
        return item.price <= static_cast<float>(ProfileManager::Instance().GetCrystals());
    return false;
}

void CurrencyManager::GrantShopItem(const ShopItem& item) {
    // The goods and their price together: a game closed in between neither gives them away nor
    // takes the price for nothing.
    eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
    ProfileManager& profiles = ProfileManager::Instance();
    if (item.type == ShopItem::TYPE_COINS)
        profiles.ChangeCoins(item.amount);
    else if (item.type == ShopItem::TYPE_ENERGY_DRINK)
        profiles.ChangeEnergyDrinks(item.amount);
    // The rounded price lies between 0 and the int maximum, so negating it cannot overflow. The
    // balance is not tested here.
    profiles.ChangeCurrency(item.currency, -GetRoundedPrice(item));
}

}  // namespace sky
