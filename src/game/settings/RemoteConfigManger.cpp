/*
 * Holds the game's tunable numbers and switches, each with a built-in default, and answers for
 * them from the text values kept by the engine's remote settings service. Init() hands the service
 * the defaults and, once they are in place, starts a fetch of the server's values. A getter asks
 * the service for the active text, converts it strictly and judges a number by its range; on
 * failure it logs a warning and returns the default, so callers get a usable value either way. The
 * settings tables are macros expanded several times below, so one row feeds the default constant,
 * the registered text and, for most settings, the getter.
 */
#include "game/settings/RemoteConfigManger.h"

#include <spdlog/spdlog.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "game/time/TimeUtils.h"
#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OnlineServices.h"

namespace sky {

// The settings table: getter, key, default, and for numbers the range the game can sensibly play
// with (both ends included). Everything here is registered as a default at start-up. A server
// value outside its range is logged with the number as the server sent it, and the default is
// used in its place: a slip in the settings console must not make a match that never ends, an
// economy that overflows or a bot that cannot play. Some ranges need a word:
// - "match_duration" 1..600 s, "league_season_duration" 1..525600 min (a year), and
//   "dt_update_period_hours" 1..8760 h: no clock that never runs or never ends;
// - "interstitial_match_period" 0..100000: 0 is meaningful (only the first interstitial shows);
// - the two dialog steps -100000..100000 but never 0 (a divisor; a negative step counts as its
//   size does);
// - bot probabilities -100..100 per cent: the bot draws 0..99, so any negative value means
//   "never" and 100 "always";
// - fans rewards -10000..10000: a loss takes fans away;
// - stamina amounts 0..1000 per frame or per kick, the size of a full bar; stamina coefficients
//   0..10.
//
// Integer settings read through their range alone.
#define SKY_PLAIN_INT_SETTINGS(X)                                                                          \
    X(GetTypeControl, "default_control_type", 1, 0, 2)                                                     \
    X(GetGlobalEnergyRestoreType, "global_energy_restore_type", 1, 0, 2)                                   \
    X(GetGlobalEnergyRestoreCrystalsAmount, "global_energy_restore_crystals_amount", 20, 0, 100000)        \
    X(GetSkinItemsCostMultiplier, "skin_items_cost_multiplier", 1, 0, 1000)                                \
    X(GetSkillUpgradeBaseCost, "skill_upgrade_base_cost", 50, 0, 1000000)                                  \
    X(GetSkillsResetCost, "skills_reset_cost", 1000, 0, 10000000)                                          \
    X(GetCoinsByFansMultiplier, "coins_by_fans_multiplier", 2, 0, 1000)                                    \
    X(GetMatchOverCoinsByLevelMultiplier, "match_over_coins_by_level_multipliyer", 10, 0, 100000)          \
    X(GetMainScreenCoinsByLevelMultiplier, "main_screen_coins_by_level_multipliyer", 40, 0, 100000)        \
    X(GetMatchWinCrystalsReward, "match_win_crystals_reward", 3, 0, 10000)                                 \
    X(GetMatchOverAdRewardsMultiplier, "match_over_ad_rewards_multiplier", 2, 1, 100)                      \
    X(GetMatchesBeforeFirstInterstitial, "matches_before_first_interstitial", 0, 0, 100000)                \
    X(GetStartSessionCountFirstReviewDialog, "start_session_count_first_review_dialog", 3, 0, 100000)      \
    X(GetPointsCountReviewDialog, "points_count_review_dialog", 6, 0, 1000000)                             \
    X(GetMatchWinCoinsBaseReward, "match_win_coins_base_reward", 150, 0, 1000000)                          \
    X(GetMatchWinFansBaseReward, "match_win_fans_base_reward", 3, -10000, 10000)                           \
    X(GetMatchWinExpBaseReward, "match_win_exp_base_reward", 150, 0, 1000000)                              \
    X(GetMatchDrawCoinsBaseReward, "match_draw_coins_base_reward", 50, 0, 1000000)                         \
    X(GetMatchDrawCrystalsBaseReward, "match_draw_crystals_base_reward", 1, 0, 10000)                      \
    X(GetMatchDrawFansBaseReward, "match_draw_fans_base_reward", 1, -10000, 10000)                         \
    X(GetMatchDrawExpBaseReward, "match_draw_exp_base_reward", 70, 0, 1000000)                             \
    X(GetMatchLoseCoinsBaseReward, "match_lose_coins_base_reward", 20, 0, 1000000)                         \
    X(GetMatchLoseCrystalsBaseReward, "match_lose_crystals_base_reward", 0, 0, 10000)                      \
    X(GetMatchLoseFansBaseReward, "match_lose_fans_base_reward", -1, -10000, 10000)                        \
    X(GetMatchLoseExpBaseReward, "match_lose_exp_base_reward", 30, 0, 1000000)                             \
    X(GetMatchTechnicalLoseCoinsBaseReward, "match_technical_lose_coins_base_reward", 10, 0, 1000000)      \
    X(GetMatchTechnicalLoseCrystalsBaseReward, "match_technical_lose_crystals_base_reward", 0, 0, 10000)   \
    X(GetMatchTechnicalLoseFansBaseReward, "match_technical_lose_fans_base_reward", -2, -10000, 10000)     \
    X(GetMatchTechnicalLoseExpBaseReward, "match_technical_lose_exp_base_reward", 10, 0, 1000000)          \
    X(GetDRDay1Coins, "dr_day_1_coins", 500, 0, 10000000)                                                  \
    X(GetDRDay2Crystals, "dr_day_2_crystals", 20, 0, 100000)                                               \
    X(GetDRDay3Energetics, "dr_day_3_energetics", 1, 0, 100)                                               \
    X(GetDRDay3Coins, "dr_day_3_coins", 1000, 0, 10000000)                                                 \
    X(GetDRDay4Crystals, "dr_day_4_crystals", 40, 0, 100000)                                               \
    X(GetDRDay5Energetics, "dr_day_5_energetics", 2, 0, 100)                                               \
    X(GetDRDay5Coins, "dr_day_5_coins", 2000, 0, 10000000)                                                 \
    X(GetDRDay6Coins, "dr_day_6_coins", 3000, 0, 10000000)                                                 \
    X(GetDRDay7Crystals, "dr_day_7_crystals", 100, 0, 100000)                                              \
    X(GetDTRewardBaseCoins, "dt_reward_base_coins", 200, 0, 1000000)                                       \
    X(GetDTRewardBaseCrystals, "dt_reward_base_crystals", 10, 0, 100000)                                   \
    X(GetDTRewardBaseExp, "dt_reward_base_exp", 100, 0, 1000000)                                           \
    X(GetDTRewardBaseFans, "dt_reward_base_fans", 1, 0, 10000)                                             \
    X(GetDTRewardEnergeticsTier1, "dt_reward_energetics_tier_1", 0, 0, 100)                                \
    X(GetDTRewardEnergeticsTier2, "dt_reward_energetics_tier_2", 0, 0, 100)                                \
    X(GetDTRewardEnergeticsTier3, "dt_reward_energetics_tier_3", 0, 0, 100)                                \
    X(GetDTRewardEnergeticsTier4, "dt_reward_energetics_tier_4", 1, 0, 100)                                \
    X(GetDTRewardEnergeticsTier5, "dt_reward_energetics_tier_5", 3, 0, 100)                                \
    X(GetDTRewardTier2Multiplier, "dt_reward_tier2_multiplier", 2, 1, 1000)                                \
    X(GetDTRewardTier3Multiplier, "dt_reward_tier3_multiplier", 4, 1, 1000)                                \
    X(GetDTRewardTier4Multiplier, "dt_reward_tier4_multiplier", 10, 1, 1000)                               \
    X(GetDTRewardTier5Multiplier, "dt_reward_tier5_multiplier", 20, 1, 1000)                               \
    X(GetLeague1RewardCoins, "league_1_reward_coins", 400000, 0, 100000000)                                \
    X(GetLeague2RewardCoins, "league_2_reward_coins", 300000, 0, 100000000)                                \
    X(GetLeague3RewardCoins, "league_3_reward_coins", 250000, 0, 100000000)                                \
    X(GetLeague4RewardCoins, "league_4_reward_coins", 200000, 0, 100000000)                                \
    X(GetLeague5RewardCoins, "league_5_reward_coins", 160000, 0, 100000000)                                \
    X(GetLeague6RewardCoins, "league_6_reward_coins", 130000, 0, 100000000)                                \
    X(GetLeague7RewardCoins, "league_7_reward_coins", 100000, 0, 100000000)                                \
    X(GetLeague8RewardCoins, "league_8_reward_coins", 70000, 0, 100000000)                                 \
    X(GetLeague9RewardCoins, "league_9_reward_coins", 50000, 0, 100000000)                                 \
    X(GetLeague10RewardCoins, "league_10_reward_coins", 30000, 0, 100000000)                               \
    X(GetLeague11RewardCoins, "league_11_reward_coins", 15000, 0, 100000000)                               \
    X(GetLeague12RewardCoins, "league_12_reward_coins", 5000, 0, 100000000)                                \
    X(GetLeague1RewardCrystals, "league_1_reward_crystals", 2500, 0, 1000000)                              \
    X(GetLeague2RewardCrystals, "league_2_reward_crystals", 2200, 0, 1000000)                              \
    X(GetLeague3RewardCrystals, "league_3_reward_crystals", 2000, 0, 1000000)                              \
    X(GetLeague4RewardCrystals, "league_4_reward_crystals", 1800, 0, 1000000)                              \
    X(GetLeague5RewardCrystals, "league_5_reward_crystals", 1600, 0, 1000000)                              \
    X(GetLeague6RewardCrystals, "league_6_reward_crystals", 1400, 0, 1000000)                              \
    X(GetLeague7RewardCrystals, "league_7_reward_crystals", 1200, 0, 1000000)                              \
    X(GetLeague8RewardCrystals, "league_8_reward_crystals", 1000, 0, 1000000)                              \
    X(GetLeague9RewardCrystals, "league_9_reward_crystals", 700, 0, 1000000)                               \
    X(GetLeague10RewardCrystals, "league_10_reward_crystals", 500, 0, 1000000)                             \
    X(GetLeague11RewardCrystals, "league_11_reward_crystals", 300, 0, 1000000)                             \
    X(GetLeague12RewardCrystals, "league_12_reward_crystals", 100, 0, 1000000)                             \
    X(GetStaminaCostLightKick, "stamina_cost_light_kick", 170, 0, 1000)                                    \
    X(GetStaminaCostKick, "stamina_cost_kick", 170, 0, 1000)                                               \
    X(GetStaminaCostJumpKick, "stamina_cost_jump_kick", 220, 0, 1000)                                      \
    X(GetStaminaCostBicycleKick, "stamina_cost_bicycle_kick", 330, 0, 1000)                                \
    X(GetStaminaCostBlockKick, "stamina_cost_block_kick", 220, 0, 1000)                                    \
    X(GetBotLevelJumpKickOrBlockProbabilityFirst, "bot_level_jump_kick_or_block_probabiblty_first", 20,    \
      -100, 100)                                                                                           \
    X(GetBotLevelJumpKickOrBlockProbabilitySecond, "bot_level_jump_kick_or_block_probabiblty_second", 100, \
      -100, 100)                                                                                           \
    X(GetBotLevelKickTimeProbabilityFirst, "bot_level_fail_kick_time_probability_first", 30, -100, 100)    \
    X(GetBotLevelKickTimeProbabilitySecond, "bot_level_fail_kick_time_probability_second", 0, -100, 100)   \
    X(GetBotLevelPredictionProbabilityFirst, "bot_level_prediction_probability_first", 20, -100, 100)      \
    X(GetBotLevelPredictionProbabilitySecond, "bot_level_prediction_probability_second", 100, -100, 100)   \
    X(GetBotLevelKickProbabilityFirst, "bot_level_fail_kick_probability_first", 30, -100, 100)             \
    X(GetBotLevelKickProbabilitySecond, "bot_level_fail_kick_probability_second", 0, -100, 100)            \
    X(GetBotLevelTriggerDelayFirst, "bot_level_trigger_delay_first", 500, 0, 5000)                         \
    X(GetBotLevelTriggerDelaySecond, "bot_level_trigger_delay_second", 0, 0, 5000)                         \
    X(GetMatchDuration, "match_duration", 45, 1, 600)                                                      \
    X(GetLeagueSeasonDuration, "league_season_duration", 10080, 1, 525600)                                 \
    X(GetInterstitialMatchPeriod, "interstitial_match_period", 2, 0, 100000)                               \
    X(GetDTUpdatePeriodHours, "dt_update_period_hours", 4, 1, 8760)

// Integer settings that are divisors: besides their range, 0 is refused. Getters written out below.
#define SKY_MENDED_INT_SETTINGS(X)                                                                        \
    X(GetStartSessionCountStepReviewDialog, "start_session_count_step_review_dialog", 2, -100000, 100000) \
    X(GetStartSessionCountStepControlDialog, "sessions_step_control_dialog", 5, -100000, 100000)

// On/off settings carry no range: ToBool accepts only a few spellings and anything else falls back
// to the default in the third column.
#define SKY_BOOL_SETTINGS(X)                                                        \
    X(IsNewBot, "is_new_bot", true)                                                 \
    X(IsAdaptivePowerEnabled, "is_adaptive_power_enabled", true)                    \
    X(IsGlobalEnergyEnabled, "global_energy", true)                                 \
    X(IsMatchOverCrystalsAdRewardsEnabled, "match_over_crystals_ad_rewards", false) \
    X(IsAdInterstitialEnabled, "is_ad_interstitial_enabled", true)                  \
    X(IsAdRewardedEnabled, "is_ad_rewarded_enabled", true)

// The row order here also numbers the slots of the per-manager cache through NumberIndex. A new
// row therefore needs CACHED_NUMBERS raised by one as well, or the static_assert in the
// constructor stops the build.
#define SKY_FLOAT_SETTINGS(X)                                                               \
    X(GetStaminaRestorePerFrameIdle, "stamina_restore_per_frame_idle", 3.0f, 0.0f, 1000.0f) \
    X(GetStaminaCostPerFrameMove, "stamina_cost_per_frame_move", 2.5f, 0.0f, 1000.0f)       \
    X(GetStaminaCostBotCoefficient, "stamina_cost_bot_coefficient", 0.8f, 0.0f, 10.0f)      \
    X(GetStaminaMoveBackCoefficient, "stamina_move_back_coefficient", 0.7f, 0.0f, 10.0f)

namespace {

// "init_fans_amount" is left out of the registered defaults, so it stands outside the table.
constexpr int INIT_FANS_AMOUNT_DEFAULT = 50;
// Upper end of the accepted range, included; the lower end, 0, is written in GetInitFansAmount().
constexpr int INIT_FANS_AMOUNT_MAX = 1000000;
// Three seconds, handed to the service in FetchDataAsync() before the fetch begins.
constexpr int FETCH_TIMEOUT_MS = 3000;

// The trailing "..." swallows whatever follows the default, so the same macro fits the
// three-column switches and the five-column numbers. With "auto" the constant takes the type of
// the literal: int, bool or float.
#define SKY_DEFAULT_CONSTANT(getter, key, value, ...) constexpr auto DEFAULT_##getter = value;
SKY_PLAIN_INT_SETTINGS(SKY_DEFAULT_CONSTANT)
SKY_MENDED_INT_SETTINGS(SKY_DEFAULT_CONSTANT)
SKY_BOOL_SETTINGS(SKY_DEFAULT_CONSTANT)
SKY_FLOAT_SETTINGS(SKY_DEFAULT_CONSTANT)
#undef SKY_DEFAULT_CONSTANT
#define SKY_RANGE_CONSTANT(getter, key, value, lo, hi) \
    constexpr int MIN_##getter = lo;                   \
    constexpr int MAX_##getter = hi;
SKY_MENDED_INT_SETTINGS(SKY_RANGE_CONSTANT)
#undef SKY_RANGE_CONSTANT
#define SKY_NUMBER_INDEX(getter, ...) NUMBER_##getter,
enum NumberIndex : std::size_t { SKY_FLOAT_SETTINGS(SKY_NUMBER_INDEX) NUMBER_COUNT };
#undef SKY_NUMBER_INDEX

// Compares against a fixed list instead of calling std::isspace, which depends on the locale and
// is undefined for a negative char, as a byte of UTF-8 text can be.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Returns a view into the caller's text, with nothing copied, so the result lasts only as long as
// that text. "  45\n" gives "45", and a text of blanks alone gives an empty view, which the number
// conversions refuse.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only `a` is lowered, so `b` must already be in lower case: ("TRUE", "true") matches, while
// ("true", "TRUE") does not.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        // Plain ASCII letters only; other bytes are compared as they are, whatever the locale.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// Conversions. Each returns null on success, or the reason it failed (a static text, so the
// happy path allocates nothing).
const char* ToInt64(std::string_view text, std::int64_t& wide) {
    // std::from_chars skips no leading blanks and takes no plus sign, so both are removed first.
    // Just one plus goes: "+45" reads as 45, while "++45" still starts with a plus and is refused
    // on the next check.
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return "is not a whole number";
    // On a failed parse from_chars leaves `wide` as it was, so callers must look at the returned
    // reason before they use the number.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), wide);
    if (ec == std::errc::result_out_of_range) return "is too large or too small for a 64-bit whole number";
    // from_chars stops happily at the first character it cannot use, so the end position has to be
    // checked too. Without that, "45s" or "4.5" would pass as 45 or 4.
    if (ec != std::errc() || end != s.data() + s.size()) return "is not a whole number";
    return nullptr;
}

// Used by the GetValue() overload without a range, where a large number is wrapped and not
// refused: "4294967341" is 2^32 + 45 and comes out as 45. Settings with a range go through ToInt64
// instead and never meet this cast. On failure `out` is left alone.
const char* ToInt(std::string_view text, int& out) {
    std::int64_t wide = 0;
    if (const char* why = ToInt64(text, wide)) return why;
    // The low 32 bits, as a narrowing cast of a 64-bit value gives them.
    out = static_cast<int>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide))));
    return nullptr;
}

// Blanks around the word and the case of its letters do not matter, so " True " is true. Numbers
// other than 1 and 0, words such as "yes" and an empty text are refused, and `out` then keeps its
// old value.
const char* ToBool(std::string_view text, bool& out) {
    const std::string_view s = Trim(text);
    if (EqualsNoCase(s, "true") || s == "1") {
        out = true;
        return nullptr;
    }
    if (EqualsNoCase(s, "false") || s == "0") {
        out = false;
        return nullptr;
    }
    return "is not a boolean (true, false, 1 or 0)";
}

// Follows the same steps as ToInt64. The general format takes both "2.5" and "25e-1", with a point
// as the decimal mark whatever the locale of the device.
const char* ToDouble(std::string_view text, double& wide) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return "is not a number";
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), wide, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size()) return "is not a number";
    // from_chars also reads "inf" and "nan" as valid numbers. They must be stopped here, because a
    // NaN compares false with both ends of a range and would slip through the check in
    // ReadInRange.
    if (!std::isfinite(wide)) return "is not a finite number";
    return nullptr;
}

// The value is checked again after narrowing: 1e39 is a finite double, yet it lies beyond the
// largest float, about 3.4e38. As in the other conversions, `out` is written only on success.
const char* ToFloat(std::string_view text, float& out) {
    double wide = 0.0;
    if (const char* why = ToDouble(text, wide)) return why;
    const float narrow = static_cast<float>(wide);
    if (!std::isfinite(narrow)) return "is not a finite single-precision number";
    out = narrow;
    return nullptr;
}

std::string IntText(int v) {
    return std::to_string(v);
}
std::string BoolText(bool v) {
    return v ? "true" : "false";
}
// Without a precision, std::to_chars writes the shortest text that reads back as the same float,
// so 0.8f becomes "0.8" and 3.0f becomes "3". It adds no closing zero byte, which is why the
// string is built from the two pointers.
std::string FloatText(float v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// Looks the key up anew on each call, so a value activated by a later fetch is seen at the next
// read. The result may be null, and the callers here use the pointer at once and do not keep it.
const eng::RemoteValue* Active(std::string_view key) {
    return eng::Engine::Instance().Services().RemoteSettings().GetValue(key);
}

using Report = void (*)(std::string_view, const eng::RemoteValue*, const std::string&);

// With a null `value` the other two texts are ignored. With a value present `why` must not be
// null, since it is put straight into the message; Read and ReadInRange call this only after a
// failed lookup or conversion.
std::string UnableMessage(std::string_view key, const eng::RemoteValue* value, const char* why,
                          const char* typeName) {
    if (!value)
        return fmt::format(
            "Unable to get remote config value. Exception: \"{}\" has no server value and no default", key);
    return fmt::format(
        "Unable to get remote config value. Exception: the value '{}' of \"{}\" {} ({} expected)",
        value->text, key, why, typeName);
}

// The converter decides the type and the accepted spellings, and `report` decides how a failure is
// logged. A missing value and an unreadable one end the same way for the caller, with `fallback`;
// only the message differs.
template <typename T>
T Read(std::string_view key, T fallback, const char* (*convert)(std::string_view, T&), const char* typeName,
       Report report) {
    const eng::RemoteValue* value = Active(key);
    T out{};
    // `why` is also null when there is no value at all, so it does not mean success by itself; the
    // next line has to test both.
    const char* why = value ? convert(value->text, out) : nullptr;
    if (value && !why) return out;
    report(key, value, UnableMessage(key, value, why, typeName));
    return fallback;
}

/// Converts to the wide type (64-bit whole number, double) and judges the range there, so a value
/// is refused and logged as the server sent it, never after it has wrapped to 32 bits.
template <typename Wide, typename T>
T ReadInRange(std::string_view key, T fallback, T lo, T hi, const char* (*convert)(std::string_view, Wide&),
              const char* typeName, Report report) {
    const eng::RemoteValue* value = Active(key);
    Wide wide{};
    const char* why = value ? convert(value->text, wide) : nullptr;
    // Has to come before the range check: after a missing or unreadable text `wide` holds no
    // number from the server, and its initial 0 could lie inside the range and pass for a real
    // setting.
    if (!value || why) {
        report(key, value, UnableMessage(key, value, why, typeName));
        return fallback;
    }
    // Both ends are allowed. For "match_duration" (1..600) the text "4294967356" is compared in
    // full and refused; cut to 32 bits first, it would have become 60 and been accepted. An
    // out-of-range number is replaced by the default, not moved to the nearest end, so "601" gives
    // 45 and not 600.
    if (wide < static_cast<Wide>(lo) || wide > static_cast<Wide>(hi)) {
        report(key, value,
               fmt::format("Remote config value {} of \"{}\" cannot be used: it is outside {}..{}; using the "
                           "default {}",
                           Trim(value->text), key, lo, hi, fallback));
        return fallback;
    }
    // The number is known to lie within lo..hi here, both of type T, so the cast cannot overflow;
    // a double is merely rounded to the nearest float.
    return static_cast<T>(wide);
}

}  // namespace

// Set by the constructor of the first manager and cleared by its destructor, so it is null before
// the first one is made and after it is gone. It does not own the object; the scene does.
RemoteConfigManger* RemoteConfigManger::instance_ = nullptr;

RemoteConfigManger::RemoteConfigManger(eng::SceneObject& owner) : eng::Component(owner) {
    // NUMBER_COUNT follows the rows of the float table, while CACHED_NUMBERS is kept by hand. If
    // they drifted apart, a getter could index past the end of numbers_.
    static_assert(NUMBER_COUNT == CACHED_NUMBERS, "one kept number per number setting");
    if (instance_) {
        // Only the first manager lives; a scene that brings another one loses it at once.
        duplicate_ = true;
        spdlog::debug("RemoteConfigManger: an instance exists already; destroying the new one");
        // Takes away the whole object, along with whatever other components it carries. The return
        // that follows keeps instance_ pointing at the first manager.
        scene().Destroy(gameObject());
        return;
    }
    instance_ = this;
}

// The comparison matters for a duplicate: its destructor runs while the first manager is still in
// use and must not clear the shared pointer.
RemoteConfigManger::~RemoteConfigManger() {
    if (instance_ == this) instance_ = nullptr;
}

// Makes the manager on first use if no scene has brought one. The constructor run by AddComponent
// sets instance_, which is what makes the dereference at the end valid. Since it may create an
// object, a call made during shutdown could bring the manager back.
RemoteConfigManger& RemoteConfigManger::Instance() {
    if (!instance_) {
        auto& object = eng::Engine::Instance().Scenes().Persistent().CreateObject("RemoteConfigManger");
        object.AddComponent<RemoteConfigManger>();
    }
    return *instance_;
}

// A duplicate must not be carried over to other scenes, hence the early return. A manager that was
// placed in an ordinary scene is kept when that scene goes; one made by Instance() already lives
// in the persistent scene and needs no move.
void RemoteConfigManger::Start() {
    if (duplicate_) return;
    auto& scenes = eng::Engine::Instance().Scenes();
    if (&gameObject().GetScene() != &scenes.Persistent()) scenes.KeepAcrossScenes(gameObject());
}

// Defaults are turned into text because the getters read them back through the same conversions as
// server values: "match_duration" is stored as "45", "is_new_bot" as "true". A text format that
// the conversions refuse would make a default unreadable. emplace keeps the first entry, so with a
// key used by two rows the later default would be dropped silently.
std::map<std::string, std::string, std::less<>> RemoteConfigManger::BuildDefaults() {
    std::map<std::string, std::string, std::less<>> defaults;
// `lo` and `hi` go unused, but the parameter list has to match the number of columns in the
// table's rows.
#define SKY_ADD_INT(getter, key, value, lo, hi) defaults.emplace(key, IntText(value));
#define SKY_ADD_BOOL(getter, key, value) defaults.emplace(key, BoolText(value));
#define SKY_ADD_FLOAT(getter, key, value, lo, hi) defaults.emplace(key, FloatText(value));
    SKY_PLAIN_INT_SETTINGS(SKY_ADD_INT)
    SKY_MENDED_INT_SETTINGS(SKY_ADD_INT)
    SKY_BOOL_SETTINGS(SKY_ADD_BOOL)
    SKY_FLOAT_SETTINGS(SKY_ADD_FLOAT)
#undef SKY_ADD_INT
#undef SKY_ADD_BOOL
#undef SKY_ADD_FLOAT
    return defaults;
}

// Starts a chain: register the defaults, then fetch from the callback, so the fetch does not begin
// before the defaults are in place. Getters may be called earlier; with no value registered yet
// they return their built-in defaults and log a warning.
void RemoteConfigManger::Init() {
    if (initStarted_) {
        spdlog::debug("RemoteConfigManger: Init() runs once per run; ignoring another call");
        return;
    }
    // Set before the service is called, so another Init() made while the defaults are still being
    // registered is turned away too.
    initStarted_ = true;
    RemoteConfigManger* self = this;
    eng::Engine::Instance().Services().RemoteSettings().SetDefaults(BuildDefaults(), [self] {
        // `self` may point to a destroyed manager by now, so it is only compared here, never
        // followed, until the comparison shows that it is still the current one.
        if (instance_ != self) return;  // the manager went away meanwhile
        spdlog::info("RemoteConfig configured and ready!");
        self->FetchDataAsync();
    });
}

// The options go in before the fetch so that the timeout and the zero interval apply to it.
// Nothing is returned to the caller: new values reach the game through the getters, and
// IsRemoteConfigReady() tells when the fetch is over.
void RemoteConfigManger::FetchDataAsync() {
    spdlog::info("Fetching remote config data...");
    auto& service = eng::Engine::Instance().Services().RemoteSettings();
    eng::RemoteSettingsOptions options;
    options.fetchTimeoutMs = FETCH_TIMEOUT_MS;
    options.minimumFetchIntervalMs = 0;
    service.SetOptions(options);
    // This callback captures nothing, unlike the one in Init(), so it needs no check that the
    // manager still exists. It only logs, whatever the outcome.
    service.FetchAndActivate([](eng::TaskOutcome outcome) {
        switch (outcome) {
            case eng::TaskOutcome::Canceled:
                spdlog::info("Fetch canceled.");
                break;
            case eng::TaskOutcome::Faulted:
                spdlog::info("Fetch encountered an error.");
                break;
            case eng::TaskOutcome::Completed:
                spdlog::info("Fetch completed successfully!");
                break;
        }
        // The task outcome says how the call ended; the service's own record adds the status of
        // the latest fetch and, for a failure, the reason. Both are logged because they are
        // separate reports.
        const eng::FetchInfo& info = eng::Engine::Instance().Services().RemoteSettings().Info();
        switch (info.status) {
            case eng::LastFetchStatus::Success:
                spdlog::info("Latest Fetch call success.");
                break;
            case eng::LastFetchStatus::Pending:
                spdlog::info("Latest Fetch call still pending.");
                break;
            case eng::LastFetchStatus::Failure:
                // Only these two reasons have a message. With another one the log shows just the
                // outcome line written above.
                if (info.reason == eng::FetchFailureReason::Throttled)
                    spdlog::info("Fetch throttled until {} UTC",
                                 CalendarDateTime::FromWallMillis(info.throttledEndTimeMillis).ToString());
                else if (info.reason == eng::FetchFailureReason::Error)
                    spdlog::info("Error");
                break;
        }
    });
}

// Ready means that the waiting is over, not that the server answered: a finished fetch whose
// status is Failure also gives true, and the getters then go on with the values the service has.
// While a later fetch is pending the answer turns false again.
bool RemoteConfigManger::IsRemoteConfigReady() const {
    const eng::FetchInfo& info = eng::Engine::Instance().Services().RemoteSettings().Info();
    return info.anyFetchFinished && info.status != eng::LastFetchStatus::Pending;
}

// Getters may be called over and over, so one bad value would flood the log. Each pair of key and
// server text is logged once per manager; if the server later sends a different bad text for the
// same key, that is logged as well. With no manager there is nowhere to remember it, and the
// message is logged each time.
void RemoteConfigManger::ReportOnce(std::string_view key, const eng::RemoteValue* value,
                                    const std::string& message) {
    if (instance_) {
        std::string id(key);
        // The zero byte keeps key and text apart, so that key "ab" with text "c" cannot be
        // mistaken for key "a" with text "bc".
        id.push_back('\0');
        if (value) id += value->text;
        // insert() reports false in `second` when the pair was there already, which does the
        // lookup and the recording in one step.
        if (!instance_->reported_.insert(std::move(id)).second) return;
    }
    spdlog::warn("{}", message);
}

// No range is applied in this overload or the next two: whatever converts is returned, and a whole
// number beyond 32 bits wraps as described at ToInt.
int RemoteConfigManger::GetValue(std::string_view key, int defaultValue) {
    return Read<int>(key, defaultValue, &ToInt, "a 32-bit integer", &ReportOnce);
}

bool RemoteConfigManger::GetValue(std::string_view key, bool defaultValue) {
    return Read<bool>(key, defaultValue, &ToBool, "a boolean", &ReportOnce);
}

float RemoteConfigManger::GetValue(std::string_view key, float defaultValue) {
    return Read<float>(key, defaultValue, &ToFloat, "a float", &ReportOnce);
}

// Expects lo <= hi; otherwise no value could pass. The default is returned without being checked
// against the range, so a row's default has to lie inside it.
int RemoteConfigManger::GetValueInRange(std::string_view key, int defaultValue, int lo, int hi) {
    return ReadInRange<std::int64_t, int>(key, defaultValue, lo, hi, &ToInt64, "a whole number", &ReportOnce);
}

// The range is judged on the double, before rounding to float, so a number a hair above `hi` is
// refused even if it would round down to `hi`.
float RemoteConfigManger::GetValueInRange(std::string_view key, float defaultValue, float lo, float hi) {
    return ReadInRange<double, float>(key, defaultValue, lo, hi, &ToDouble, "a number", &ReportOnce);
}

// Second stage for settings where some number inside the range is still unusable. The caller
// judges that and passes the verdict in `bad`. A value already refused by GetValueInRange arrives
// here as the default, which is not bad, so the same fault is not reported twice.
int RemoteConfigManger::Mended(std::string_view key, int value, bool bad, int defaultValue) {
    if (!bad) return value;
    // Looked up again only so that ReportOnce can file the message under the server's text.
    const eng::RemoteValue* active = Active(key);
    ReportOnce(key, active,
               fmt::format("Remote config value {} of \"{}\" cannot be used; using the default {}", value,
                           key, defaultValue));
    return defaultValue;
}

// --- getters ---------------------------------------------------------------------------------

#define SKY_INT_GETTER(getter, key, value, lo, hi)                         \
    int RemoteConfigManger::getter() const {                               \
        return GetValueInRange(std::string_view(key), int{value}, lo, hi); \
    }
// Switches are converted from text on each call, so a newly activated value takes effect at once,
// without a cache to refresh.
#define SKY_BOOL_GETTER(getter, key, value)                  \
    bool RemoteConfigManger::getter() const {                \
        return GetValue(std::string_view(key), bool{value}); \
    }
// Read every frame: parsed once per service and generation of its values.
#define SKY_FLOAT_GETTER(getter, key, fallback, lo, hi)                                                  \
    float RemoteConfigManger::getter() const {                                                           \
        const eng::RemoteSettingsService& service = eng::Engine::Instance().Services().RemoteSettings(); \
        CachedNumber& kept = numbers_[NUMBER_##getter];                                                  \
        const std::uint64_t generation = service.Generation();                                           \
        if (kept.serial == service.Serial() && kept.generation == generation) return kept.value;         \
        const float read = GetValueInRange(std::string_view(key), float{fallback}, lo, hi);              \
        kept = {service.Serial(), generation, read};                                                     \
        return read;                                                                                     \
    }
// The divisor table is absent because its getters are written by hand below. The float getters are
// const yet store into numbers_; a slot counts only while both the service's serial and its
// generation match. A fallback is stored too, so a bad text is parsed once per generation and not
// each frame.
SKY_PLAIN_INT_SETTINGS(SKY_INT_GETTER)
SKY_BOOL_SETTINGS(SKY_BOOL_GETTER)
SKY_FLOAT_SETTINGS(SKY_FLOAT_GETTER)
#undef SKY_INT_GETTER
#undef SKY_BOOL_GETTER
#undef SKY_FLOAT_GETTER

int RemoteConfigManger::GetInitFansAmount() const {
    // As this key has no registered default, the service may have no value for it at all; the
    // lookup then fails, one warning is logged and 50 is returned.
    return GetValueInRange(KEY_INIT_FANS_AMOUNT, INIT_FANS_AMOUNT_DEFAULT, 0, INIT_FANS_AMOUNT_MAX);
}

// The dialog steps are divisors of the start count.
int RemoteConfigManger::GetStartSessionCountStepReviewDialog() const {
    // The KEY_ constant must spell the same key as the table row, since the default is registered
    // under the row's key while the reading here goes by the constant.
    const int v = GetValueInRange(
        KEY_START_SESSION_COUNT_STEP_REVIEW_DIALOG, DEFAULT_GetStartSessionCountStepReviewDialog,
        MIN_GetStartSessionCountStepReviewDialog, MAX_GetStartSessionCountStepReviewDialog);
    // Only zero is refused at this stage: "0" is inside the range but gives 2, "-3" stays -3, and
    // "200000" was already replaced by 2 in the range check.
    return Mended(KEY_START_SESSION_COUNT_STEP_REVIEW_DIALOG, v, v == 0,
                  DEFAULT_GetStartSessionCountStepReviewDialog);
}

// Works as the review step above, with 5 in place of a zero or of a number outside the range.
int RemoteConfigManger::GetStartSessionCountStepControlDialog() const {
    const int v =
        GetValueInRange(KEY_SESSIONS_STEP_CONTROL_DIALOG, DEFAULT_GetStartSessionCountStepControlDialog,
                        MIN_GetStartSessionCountStepControlDialog, MAX_GetStartSessionCountStepControlDialog);
    return Mended(KEY_SESSIONS_STEP_CONTROL_DIALOG, v, v == 0, DEFAULT_GetStartSessionCountStepControlDialog);
}

// Leagues count from 1, so league 1 uses the first entry (400000 by default) and league 12 the
// last (5000). The entries must stay in league order, as nothing else ties a position to its
// league.
int RemoteConfigManger::GetLeagueRewardCoins(int league) const {
    // The table holds pointers to the getters and not their results, so it can be built at compile
    // time, and a call reads, checks and perhaps reports just the one league asked for.
    static constexpr std::array<int (RemoteConfigManger::*)() const, 12> getters = {
        &RemoteConfigManger::GetLeague1RewardCoins,  &RemoteConfigManger::GetLeague2RewardCoins,
        &RemoteConfigManger::GetLeague3RewardCoins,  &RemoteConfigManger::GetLeague4RewardCoins,
        &RemoteConfigManger::GetLeague5RewardCoins,  &RemoteConfigManger::GetLeague6RewardCoins,
        &RemoteConfigManger::GetLeague7RewardCoins,  &RemoteConfigManger::GetLeague8RewardCoins,
        &RemoteConfigManger::GetLeague9RewardCoins,  &RemoteConfigManger::GetLeague10RewardCoins,
        &RemoteConfigManger::GetLeague11RewardCoins, &RemoteConfigManger::GetLeague12RewardCoins};
    // Any other league number earns nothing and is not logged; the check also keeps the index
    // below within 0..11.
    if (league < 1 || league > 12) return 0;
    return (this->*getters[static_cast<std::size_t>(league - 1)])();
}

// The same scheme for crystals: by default league 1 gives 2500 and league 12 gives 100. A change
// in the number of leagues has to be made in both tables, in their sizes and in both bounds
// checks.
int RemoteConfigManger::GetLeagueRewardCrystals(int league) const {
    static constexpr std::array<int (RemoteConfigManger::*)() const, 12> getters = {
        &RemoteConfigManger::GetLeague1RewardCrystals,  &RemoteConfigManger::GetLeague2RewardCrystals,
        &RemoteConfigManger::GetLeague3RewardCrystals,  &RemoteConfigManger::GetLeague4RewardCrystals,
        &RemoteConfigManger::GetLeague5RewardCrystals,  &RemoteConfigManger::GetLeague6RewardCrystals,
        &RemoteConfigManger::GetLeague7RewardCrystals,  &RemoteConfigManger::GetLeague8RewardCrystals,
        &RemoteConfigManger::GetLeague9RewardCrystals,  &RemoteConfigManger::GetLeague10RewardCrystals,
        &RemoteConfigManger::GetLeague11RewardCrystals, &RemoteConfigManger::GetLeague12RewardCrystals};
    if (league < 1 || league > 12) return 0;
    return (this->*getters[static_cast<std::size_t>(league - 1)])();
}

}  // namespace sky
