/*
 * Waits a random time, draws a bot, hands it to the listener and then loads the match. Start sets
 * the timer, and both the timer and a direct call end in the same StartBotMatch, which
 * isMatchStarting lets through once. The skill functions are static and split a point total into
 * five values, each draw working on what the earlier ones left over.
 */
#include "game/matchmaking/MatchmakingManager.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <spdlog/spdlog.h>

#include "game/league/LeaderboardManager.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"

namespace sky {

namespace {

constexpr SkillType ALL_SKILLS[] = {SkillType::KICK_POWER, SkillType::SPEED, SkillType::JUMP_HEIGHT,
                                    SkillType::ENERGY, SkillType::CHARISMA};

int Draw(int lo, int hi) {
    return lo < hi ? eng::Rng().Range(lo, hi) : hi;
}

/// The factor times `a` in single precision, truncated toward zero.
int Scaled(float factor, int a) {
    return static_cast<int>(factor * static_cast<float>(a));
}

}  // namespace

MatchmakingManager::MatchmakingManager(eng::SceneObject& owner) : eng::Component(owner) {}

MatchmakingManager::~MatchmakingManager() {
    // The timer callback captures this, so it must not outlive the component. The match load is
    // scheduled under the same owner and is dropped here as well. The engine itself may already be
    // gone at shutdown, hence the check.
    if (eng::Engine::Exists()) eng::Sched().StopAll(this);
}

void MatchmakingManager::Start() {
    ScreenTransferData::Instance().isOfflineMode = true;
    startDelay =
        eng::Rng().Range(START_BOT_MATCH_DELAY_MIN_SIMPLE_MODE, START_BOT_MATCH_DELAY_MAX_SIMPLE_MODE);
    StartBotMatch(startDelay);
}

void MatchmakingManager::StartBotMatch(float delay) {
    delayed_ = eng::Sched().AfterReal(this, delay, [this] {
        // The flag is read when the delay runs out, not when it is set up, so clearing it during
        // the wait calls the start off.
        if (isNeedToStartBotMatchAfterDelay) StartBotMatch();
    });
}

void MatchmakingManager::StartBotMatch() {
    if (isMatchStarting) return;
    isNeedToStartBotMatchAfterDelay = false;
    eng::Sched().Stop(delayed_);
    ScreenTransferData::Instance().isOfflineMode = true;
    const std::string name = GetRandomLeaderboardName();
    const SkinsData skins = CharacterSkinManager::GetRandomSkinData();
    const SkillsData skills = GetBotSkills();
    spdlog::info("MatchmakingManager: found {} ({}-{})", name, skins.typeId, skins.headId);
    if (opponentIsFoundAction) opponentIsFoundAction(true, BOT_ID, name, skins, skills);
    isMatchStarting = true;
    eng::Sched().AfterReal(this, START_MATCH_DELAY,
                           [] { eng::Engine::Instance().Scenes().LoadScene(GAMEPLAY_SCENE); });
}

SkillsData MatchmakingManager::GetBotSkills() {
    const ProfileManager& profiles = ProfileManager::Instance();
    int total = profiles.GetAvailableSkillPoints();
    for (SkillType type : ALL_SKILLS) total += profiles.GetTotalSkillAmountByType(type);
    return GetBotSkills(total);
}

// The divisors 5, 4 and 3 count the skills still to be filled, so the order of the draws matters.
// With a total of 100, kick power averages 20 and falls in 14 to 59. If it is 30, 70 points remain
// and jump height averages 17, giving 13 to 33. If that is 20, speed averages 16 and falls in 9 to
// 23.
SkillsData MatchmakingManager::GetBotSkills(int playerTotal) {
    const int r = std::clamp(playerTotal, MIN_TOTAL_BOT_SKILLS, MAX_TOTAL_SKILLS);
    const int kickPower = GetBotSkill(r, 5, SkillType::KICK_POWER);
    int rest = r - kickPower;
    const int jumpHeight = GetBotSkill(rest, 4, SkillType::JUMP_HEIGHT);
    rest -= jumpHeight;
    const int speed = GetBotSkill(rest, 3, SkillType::SPEED);
    rest -= speed;
    // Energy is not random: it takes half of the rest, at least 1 and at most 100.
    const int energy = std::clamp(std::max(rest / 2, 1), 0, 100);
    const int c = std::max(rest - energy, 1);
    // The cap can fall below the lower bound. With c = 176 the bounds are 158 and 100, and Draw
    // then returns 100.
    const int charisma = Draw(std::max(Scaled(0.9f, c), 0), std::min(Scaled(1.5f, c), 100));
    return SkillsData{kickPower, speed, jumpHeight, energy, charisma};
}

int MatchmakingManager::GetBotSkill(int total, int skillsCount, SkillType skillType) {
    float minFactor = 1.0f;
    float maxFactor = 1.0f;
    switch (skillType) {
        case SkillType::KICK_POWER:
            minFactor = 0.7f;
            maxFactor = 3.0f;
            break;
        case SkillType::SPEED:
            minFactor = 0.6f;
            maxFactor = 1.5f;
            break;
        case SkillType::JUMP_HEIGHT:
            minFactor = 0.8f;
            maxFactor = 2.0f;
            break;
        case SkillType::ENERGY:
            // Both factors stay 1, so the bounds meet and the result is the plain average, capped
            // at 100.
            break;
        case SkillType::CHARISMA:
            minFactor = 0.9f;
            maxFactor = 1.5f;
            break;
        default:
            throw std::out_of_range("skillType");
    }
    // An average of at least 1 keeps the upper bound at 1 or more even when the earlier draws have
    // used up the total.
    const int a = std::max(total / skillsCount, 1);
    return Draw(std::max(Scaled(minFactor, a), 0), std::min(Scaled(maxFactor, a), 100));
}

std::string MatchmakingManager::GetRandomLeaderboardName() {
    // The leaderboard keeps the names and knows how they are stored.
    return LeaderboardManager::Instance().GetRandomLeaderboardName();
}

void MatchmakingManager::OnClickCancel() {
    eng::Engine::Instance().Scenes().LoadScene(PRE_MATCH_SCENE);
}

}  // namespace sky
