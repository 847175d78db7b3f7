#pragma once
// The owner of every remote setting: the keys, their types and built-in defaults, and one typed
// getter per key.
//
// Other systems never talk to the remote settings service themselves; they call the getter of
// the key they need, whenever they need it (several are read every frame):
//
//   const int seconds = sky::RemoteConfigManger::Instance().GetMatchDuration();
//
// Instance() creates the manager in the persistent scene on first use, so a getter works from
// any system and any test without set-up; before a fetch has activated server values the getters
// answer the registered defaults. Start-up calls Init() once per run: it registers the defaults
// and starts a fetch-and-activate; IsRemoteConfigReady() turns true when that fetch has ended,
// successfully or not.
//
// Conversions (the service keeps every value as text):
// - int:   a 64-bit whole number (optional sign, surrounding blanks allowed, no fraction, no
//          thousands separators, '.' never means anything but a fraction); GetValue truncates
//          it to its low 32 bits, the getters judge it against their range first (below);
// - bool:  "true"/"false"/"1"/"0", case-insensitive; any other text is an error;
// - float: a decimal number with '.' as the separator (exponent allowed), narrowed to float;
//          infinities and NaN are errors.
// A value that does not convert, and a key with neither a server value nor a default, give the
// getter's fallback and the log line "Unable to get remote config value. Exception: ...". The
// line is written once per key and offending text, so per-frame readers do not flood the log.
//
// Every numeric getter also has a range of values the game can sensibly play with (the settings
// table in RemoteConfigManger.cpp lists them all): a value outside it is logged once, as the
// server sent it ("Remote config value 1000000000 of "match_duration" cannot be used: it is
// outside 1..600; using the default 45"), and the default is used. Integers are judged as 64-bit
// numbers, so a value beyond 32 bits is refused rather than truncated. The two dialog steps
// ("sessions_step_control_dialog", "start_session_count_step_review_dialog") are divisors and
// refuse 0 as well.
//
// Getters are main-thread only and cost one map lookup plus a conversion; they never allocate
// unless they have something to log.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace eng {
struct RemoteValue;
}

namespace sky {

class RemoteConfigManger : public eng::Component {
public:
    // --- keys --------------------------------------------------------------------------------
    static constexpr std::string_view KEY_DEFAULT_CONTROL_TYPE = "default_control_type";
    static constexpr std::string_view KEY_MATCH_DURATION = "match_duration";
    static constexpr std::string_view KEY_IS_NEW_BOT = "is_new_bot";
    static constexpr std::string_view KEY_IS_ADAPTIVE_POWER_ENABLED = "is_adaptive_power_enabled";
    static constexpr std::string_view KEY_GLOBAL_ENERGY = "global_energy";
    static constexpr std::string_view KEY_GLOBAL_ENERGY_RESTORE_TYPE = "global_energy_restore_type";
    static constexpr std::string_view KEY_GLOBAL_ENERGY_RESTORE_CRYSTALS_AMOUNT =
        "global_energy_restore_crystals_amount";
    static constexpr std::string_view KEY_SKIN_ITEMS_COST_MULTIPLIER = "skin_items_cost_multiplier";
    static constexpr std::string_view KEY_SKILL_UPGRADE_BASE_COST = "skill_upgrade_base_cost";
    static constexpr std::string_view KEY_SKILLS_RESET_COST = "skills_reset_cost";
    static constexpr std::string_view KEY_INIT_FANS_AMOUNT = "init_fans_amount";
    static constexpr std::string_view KEY_LEAGUE_SEASON_DURATION = "league_season_duration";
    static constexpr std::string_view KEY_INTERSTITIAL_MATCH_PERIOD = "interstitial_match_period";
    static constexpr std::string_view KEY_DT_UPDATE_PERIOD_HOURS = "dt_update_period_hours";
    static constexpr std::string_view KEY_SESSIONS_STEP_CONTROL_DIALOG = "sessions_step_control_dialog";
    static constexpr std::string_view KEY_START_SESSION_COUNT_STEP_REVIEW_DIALOG =
        "start_session_count_step_review_dialog";

    // --- lifetime ----------------------------------------------------------------------------
    explicit RemoteConfigManger(eng::SceneObject& owner);
    ~RemoteConfigManger() override;

    /// The single shared manager. Made in the persistent scene on first use; a fresh engine
    /// (eng::Engine::Reset) gets a fresh manager.
    static RemoteConfigManger& Instance();
    /// Whether a manager exists right now (without creating one).
    static bool HasInstance() { return instance_ != nullptr; }

    void Start() override;

    /// Registers the defaults table with the service, then (when that completes) logs
    /// "RemoteConfig configured and ready!" and runs FetchDataAsync(). Once per run.
    void Init();
    /// Configures the service (3000 ms time-out, no minimum interval) and starts a
    /// fetch-and-activate; logs its outcome and the service's last fetch status.
    void FetchDataAsync();
    /// True once the service's last fetch has finished (either way); false while it is pending.
    bool IsRemoteConfigReady() const;
    /// Whether Init() has run in this run (a fetch is then pending or has finished).
    bool IsInitStarted() const { return initStarted_; }

    /// The defaults registered by Init(): every key except "init_fans_amount", as the service's text.
    static std::map<std::string, std::string, std::less<>> BuildDefaults();

    // --- raw reads ---------------------------------------------------------------------------
    /// The active value of `key` converted to the type, or `defaultValue` (logged) when it does
    /// not convert or does not exist.
    static int GetValue(std::string_view key, int defaultValue);
    static bool GetValue(std::string_view key, bool defaultValue);
    static float GetValue(std::string_view key, float defaultValue);
    /// As GetValue, and a value outside lo..hi (judged before any narrowing) gives `defaultValue`
    /// with a log line that quotes the value as given.
    static int GetValueInRange(std::string_view key, int defaultValue, int lo, int hi);
    static float GetValueInRange(std::string_view key, float defaultValue, float lo, float hi);

    // --- general -----------------------------------------------------------------------------
    int GetTypeControl() const;
    int GetMatchDuration() const;
    bool IsNewBot() const;
    bool IsAdaptivePowerEnabled() const;
    bool IsGlobalEnergyEnabled() const;
    int GetGlobalEnergyRestoreType() const;
    int GetGlobalEnergyRestoreCrystalsAmount() const;
    int GetSkinItemsCostMultiplier() const;
    int GetSkillUpgradeBaseCost() const;
    int GetSkillsResetCost() const;
    int GetInitFansAmount() const;
    int GetCoinsByFansMultiplier() const;
    int GetMatchOverCoinsByLevelMultiplier() const;
    int GetMainScreenCoinsByLevelMultiplier() const;
    int GetMatchWinCrystalsReward() const;
    bool IsMatchOverCrystalsAdRewardsEnabled() const;
    int GetMatchOverAdRewardsMultiplier() const;
    int GetLeagueSeasonDuration() const;
    bool IsAdInterstitialEnabled() const;
    bool IsAdRewardedEnabled() const;
    int GetMatchesBeforeFirstInterstitial() const;
    int GetInterstitialMatchPeriod() const;
    int GetStartSessionCountFirstReviewDialog() const;
    int GetStartSessionCountStepReviewDialog() const;
    int GetStartSessionCountStepControlDialog() const;
    int GetPointsCountReviewDialog() const;

    // --- match rewards -----------------------------------------------------------------------
    int GetMatchWinCoinsBaseReward() const;
    int GetMatchWinFansBaseReward() const;
    int GetMatchWinExpBaseReward() const;
    int GetMatchDrawCoinsBaseReward() const;
    int GetMatchDrawCrystalsBaseReward() const;
    int GetMatchDrawFansBaseReward() const;
    int GetMatchDrawExpBaseReward() const;
    int GetMatchLoseCoinsBaseReward() const;
    int GetMatchLoseCrystalsBaseReward() const;
    int GetMatchLoseFansBaseReward() const;
    int GetMatchLoseExpBaseReward() const;
    int GetMatchTechnicalLoseCoinsBaseReward() const;
    int GetMatchTechnicalLoseCrystalsBaseReward() const;
    int GetMatchTechnicalLoseFansBaseReward() const;
    int GetMatchTechnicalLoseExpBaseReward() const;

    // --- daily rewards -----------------------------------------------------------------------
    int GetDRDay1Coins() const;
    int GetDRDay2Crystals() const;
    int GetDRDay3Energetics() const;
    int GetDRDay3Coins() const;
    int GetDRDay4Crystals() const;
    int GetDRDay5Energetics() const;
    int GetDRDay5Coins() const;
    int GetDRDay6Coins() const;
    int GetDRDay7Crystals() const;

    // --- daily tasks -------------------------------------------------------------------------
    int GetDTUpdatePeriodHours() const;
    int GetDTRewardBaseCoins() const;
    int GetDTRewardBaseCrystals() const;
    int GetDTRewardBaseExp() const;
    int GetDTRewardBaseFans() const;
    int GetDTRewardEnergeticsTier1() const;
    int GetDTRewardEnergeticsTier2() const;
    int GetDTRewardEnergeticsTier3() const;
    int GetDTRewardEnergeticsTier4() const;
    int GetDTRewardEnergeticsTier5() const;
    int GetDTRewardTier2Multiplier() const;
    int GetDTRewardTier3Multiplier() const;
    int GetDTRewardTier4Multiplier() const;
    int GetDTRewardTier5Multiplier() const;

    // --- league rewards ----------------------------------------------------------------------
    int GetLeague1RewardCoins() const;
    int GetLeague2RewardCoins() const;
    int GetLeague3RewardCoins() const;
    int GetLeague4RewardCoins() const;
    int GetLeague5RewardCoins() const;
    int GetLeague6RewardCoins() const;
    int GetLeague7RewardCoins() const;
    int GetLeague8RewardCoins() const;
    int GetLeague9RewardCoins() const;
    int GetLeague10RewardCoins() const;
    int GetLeague11RewardCoins() const;
    int GetLeague12RewardCoins() const;
    int GetLeague1RewardCrystals() const;
    int GetLeague2RewardCrystals() const;
    int GetLeague3RewardCrystals() const;
    int GetLeague4RewardCrystals() const;
    int GetLeague5RewardCrystals() const;
    int GetLeague6RewardCrystals() const;
    int GetLeague7RewardCrystals() const;
    int GetLeague8RewardCrystals() const;
    int GetLeague9RewardCrystals() const;
    int GetLeague10RewardCrystals() const;
    int GetLeague11RewardCrystals() const;
    int GetLeague12RewardCrystals() const;
    /// League N (1..12) reward; 0 for any other N.
    int GetLeagueRewardCoins(int league) const;
    int GetLeagueRewardCrystals(int league) const;

    // --- stamina -----------------------------------------------------------------------------
    float GetStaminaRestorePerFrameIdle() const;
    float GetStaminaCostPerFrameMove() const;
    int GetStaminaCostLightKick() const;
    int GetStaminaCostKick() const;
    int GetStaminaCostJumpKick() const;
    int GetStaminaCostBicycleKick() const;
    int GetStaminaCostBlockKick() const;
    float GetStaminaCostBotCoefficient() const;
    float GetStaminaMoveBackCoefficient() const;

    // --- bot levels --------------------------------------------------------------------------
    int GetBotLevelJumpKickOrBlockProbabilityFirst() const;
    int GetBotLevelJumpKickOrBlockProbabilitySecond() const;
    int GetBotLevelKickTimeProbabilityFirst() const;
    int GetBotLevelKickTimeProbabilitySecond() const;
    int GetBotLevelPredictionProbabilityFirst() const;
    int GetBotLevelPredictionProbabilitySecond() const;
    int GetBotLevelKickProbabilityFirst() const;
    int GetBotLevelKickProbabilitySecond() const;
    int GetBotLevelTriggerDelayFirst() const;
    int GetBotLevelTriggerDelaySecond() const;

private:
    /// Logs `message` unless the same key has already been reported with the same text.
    static void ReportOnce(std::string_view key, const eng::RemoteValue* value, const std::string& message);
    /// The value if `bad` is false, else a logged default.
    static int Mended(std::string_view key, int value, bool bad, int defaultValue);

    static RemoteConfigManger* instance_;

    bool duplicate_ = false;
    bool initStarted_ = false;
    // Reports already written: "key\0text". Cleared with the manager.
    std::set<std::string, std::less<>> reported_;
    /// A number setting as last read, valid for one service object (by its serial, never reused)
    /// and one generation of its values: a new service or newly activated values are read afresh.
    struct CachedNumber {
        std::uint64_t serial = 0;  // no service has serial 0
        std::uint64_t generation = 0;
        float value = 0.0f;
    };
    // The number settings (stamina's, read every frame by both figures).
    static constexpr std::size_t CACHED_NUMBERS = 4;
    mutable std::array<CachedNumber, CACHED_NUMBERS> numbers_{};
};

}  // namespace sky
