#pragma once
// The opponent search before every match. Every match is played against a bot, but the player
// meets it as a found online opponent: after a random 3 to 7 s of real time the manager draws the
// bot (a leaderboard name, a random outfit, skills scaled to the player's own), tells the screen
// through `opponentIsFoundAction`, and 1.5 s later loads the match scene.
//
// Skill draws, Draw(lo, hi): a uniform integer in [lo, hi) when lo < hi, and hi otherwise.

#include <functional>
#include <string>

#include "game/core/SharedTypes.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace sky {

class MatchmakingManager : public eng::Component {
public:
    static constexpr int TOTAL_TIME = 15;
    static constexpr float START_BOT_MATCH_DELAY_MIN_SIMPLE_MODE = 3.0f;
    static constexpr float START_BOT_MATCH_DELAY_MAX_SIMPLE_MODE = 7.0f;
    static constexpr float START_MATCH_DELAY = 1.5f;
    static constexpr const char* BOT_ID = "bot";
    static constexpr int MIN_TOTAL_BOT_SKILLS = 5;
    static constexpr int MAX_TOTAL_SKILLS = 500;
    static constexpr const char* GAMEPLAY_SCENE = "Gameplay";
    static constexpr const char* PRE_MATCH_SCENE = "PreMatch";

    using OpponentIsFound =
        std::function<void(bool isOfflineMode, const std::string& opponentUserId, const std::string& nickname,
                           const SkinsData& skinsData, const SkillsData& skillsData)>;

    explicit MatchmakingManager(eng::SceneObject& owner);
    ~MatchmakingManager() override;

    bool isNeedToStartBotMatchAfterDelay = true;
    bool isMatchStarting = false;
    OpponentIsFound opponentIsFoundAction;
    /// The delay drawn at start (seconds), for reports and tests.
    float startDelay = 0.0f;

    void Start() override;

    /// Chooses the bot now and starts the match. Only the first call counts: the delayed start
    /// and the countdown's fallback may both ask.
    void StartBotMatch();
    /// StartBotMatch after `delay` seconds of real time, unless the delayed start was called off.
    void StartBotMatch(float delay);
    static int GetTotalTime() { return TOTAL_TIME; }

    /// Skills for a bot about as strong in total as the worn character plus unspent points.
    static SkillsData GetBotSkills();
    /// The same from a total already summed (before clamping).
    static SkillsData GetBotSkills(int playerTotal);
    /// One skill drawn around total / skillsCount with the factors of its type; throws
    /// std::out_of_range naming "skillType" for a type outside the five.
    static int GetBotSkill(int total, int skillsCount, SkillType skillType);
    /// A name from the stored leaderboard names beyond the top 20, else a random player name
    /// (LeaderboardManager::GetRandomLeaderboardName).
    static std::string GetRandomLeaderboardName();

    /// Back to the pre-match screen; nothing once the match is starting.
    void OnClickCancel();

private:
    eng::RoutineHandle delayed_;
};

}  // namespace sky
