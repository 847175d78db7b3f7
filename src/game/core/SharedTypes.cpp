/*
 * Gives the shared enums their names, finds skill fields, works out a match result and holds the
 * one set of values passed between screens. Each ToString switch lists its enumerators without a
 * default and puts the fallback after the switch, so a number outside the enum still yields text.
 * BotLevelFromString runs ToString backwards, which makes those names a parsing format as well as
 * log text. ScreenTransferData's Instance and Reset both work on the object inside Storage.
 */
#include "game/core/SharedTypes.h"

#include <array>

namespace sky {

// The text is the enumerator's exact spelling, so renaming one changes the reported name and, for
// BotLevel, what BotLevelFromString accepts.
#define SKY_NAME(e) \
    case e:         \
        return #e

// The pointer leads into `levels` itself, so writing through it changes the record, and it is
// valid only as long as that record lives.
int* SkillField(SkillsData& levels, SkillType type) {
    switch (type) {
        case SkillType::KICK_POWER:
            return &levels.KickPower;
        case SkillType::SPEED:
            return &levels.Speed;
        case SkillType::JUMP_HEIGHT:
            return &levels.JumpHeight;
        case SkillType::ENERGY:
            return &levels.Energy;
        case SkillType::CHARISMA:
            return &levels.Charisma;
    }
    return nullptr;
}

// The cast only lets the const overload share the switch above; nothing is written, and the
// pointer is const again on return.
const int* SkillField(const SkillsData& levels, SkillType type) {
    return SkillField(const_cast<SkillsData&>(levels), type);
}

MatchResultStatus MatchResultsData::ResultStatus() const {
    if (IsDisconnect) return MatchResultStatus::TECHNICAL_LOSE;
    // Scores are stored by side, so they are swapped for a player on the right: 3 left and 5 right
    // give player 5, opponent 3, a WIN. Any side but RIGHT, UNKNOWN included, counts as left.
    const int player = PlayerSide == Side::RIGHT ? Score.rightScore : Score.leftScore;
    const int opponent = PlayerSide == Side::RIGHT ? Score.leftScore : Score.rightScore;
    if (player > opponent) return MatchResultStatus::WIN;
    if (player == opponent) return MatchResultStatus::DRAW;
    return MatchResultStatus::LOSE;
}

std::string_view ToString(Side v) {
    using enum Side;
    switch (v) {
        SKY_NAME(UNKNOWN);
        SKY_NAME(LEFT);
        SKY_NAME(RIGHT);
    }
    return "UNKNOWN";
}

std::string_view ToString(Control v) {
    using enum Control;
    switch (v) {
        SKY_NAME(USER);
        SKY_NAME(AI);
        SKY_NAME(OPPONENT);
        SKY_NAME(UNKNOWN);
    }
    return "UNKNOWN";
}

std::string_view ToString(CharacterAction v) {
    using enum CharacterAction;
    switch (v) {
        SKY_NAME(MOVE_BACK);
        SKY_NAME(MOVE_FORWARD);
        SKY_NAME(IDLE);
        SKY_NAME(SERVE_IDLE);
        SKY_NAME(SERVE);
        SKY_NAME(SERVE_BICYCLE);
        SKY_NAME(WIN);
        SKY_NAME(LOSE);
        SKY_NAME(BASE_KICK);
        SKY_NAME(BASE_JUMP_KICK);
        SKY_NAME(BLOCK);
    }
    return "IDLE";
}

std::string_view ToString(GameplayStatus v) {
    using enum GameplayStatus;
    switch (v) {
        SKY_NAME(UNKHOWN);
        SKY_NAME(COUNTDOWN);
        SKY_NAME(MATCH_START);
        SKY_NAME(MATCH_END);
        SKY_NAME(DISCONNECT);
        SKY_NAME(PRE_ROUND);
        SKY_NAME(ROUND_START);
        SKY_NAME(ROUND_IN_PROGRESS);
        SKY_NAME(ROUND_END);
    }
    return "UNKHOWN";
}

std::string_view ToString(MatchResultStatus v) {
    using enum MatchResultStatus;
    switch (v) {
        SKY_NAME(WIN);
        SKY_NAME(DRAW);
        SKY_NAME(LOSE);
        SKY_NAME(TECHNICAL_LOSE);
    }
    return "LOSE";
}

std::string_view ToString(SkillType v) {
    using enum SkillType;
    switch (v) {
        SKY_NAME(KICK_POWER);
        SKY_NAME(SPEED);
        SKY_NAME(JUMP_HEIGHT);
        SKY_NAME(ENERGY);
        SKY_NAME(CHARISMA);
    }
    return "KICK_POWER";
}

std::string_view ToString(SkinType v) {
    using enum SkinType;
    switch (v) {
        SKY_NAME(HEAD);
        SKY_NAME(BODY);
        SKY_NAME(SHIRT);
        SKY_NAME(SHORTS);
        SKY_NAME(SOCKS);
        SKY_NAME(BUMPS);
        SKY_NAME(BALL);
    }
    return "HEAD";
}

std::string_view ToString(BotLevel v) {
    using enum BotLevel;
    switch (v) {
        SKY_NAME(BEGGINER);
        SKY_NAME(MASTER);
        SKY_NAME(PROFESSIONAL);
        SKY_NAME(EXPERT);
        SKY_NAME(LEGENDARY);
        SKY_NAME(UNDEFINED);
    }
    return "UNDEFINED";
}

std::string_view ToString(RewardType v) {
    using enum RewardType;
    switch (v) {
        SKY_NAME(COINS);
        SKY_NAME(CRYSTALS);
        SKY_NAME(EXPERIENCE);
        SKY_NAME(FANS);
        SKY_NAME(ENERGETIC);
        SKY_NAME(POINTS);
    }
    return "COINS";
}

std::string_view ToString(DailyTaskType v) {
    using enum DailyTaskType;
    switch (v) {
        SKY_NAME(SPEND_COINS);
        SKY_NAME(SPEND_CRYSTALS);
        SKY_NAME(GET_COINS);
        SKY_NAME(GET_CRYSTALS);
        SKY_NAME(SCORE_GOAL);
        SKY_NAME(SCORE_GOAL_BICYCLE);
        SKY_NAME(WATCH_VIDEO);
        SKY_NAME(UPGRADE_CHARACTER);
        SKY_NAME(UPGRADE_KICK_POWER);
        SKY_NAME(UPGRADE_SPEED);
        SKY_NAME(UPGRADE_JUMP);
        SKY_NAME(UPGRADE_STAMINA);
        SKY_NAME(UPGRADE_CHARISMA);
        SKY_NAME(USE_ENERGETIC);
        SKY_NAME(PLAY_MATCH);
        SKY_NAME(WIN_MATCH);
        SKY_NAME(WIN_MATCH_ROW);
        SKY_NAME(GET_FANS);
        SKY_NAME(COMPLETE_ALL_TASKS);
    }
    // The codes jump from 17 to 100, so 18 ends here. Unlike the other fallbacks, this text is not
    // the name of an enumerator.
    return "UNKNOWN";
}

#undef SKY_NAME

std::optional<BotLevel> BotLevelFromString(std::string_view name) {
    // Relies on the levels running from 0 without gaps and on UNDEFINED being the last. "EXPERT"
    // returns at i = 3; "expert" matches none of the six and gives nullopt, while "UNDEFINED"
    // parses as a level.
    for (int i = 0; i <= static_cast<int>(BotLevel::UNDEFINED); ++i) {
        const auto level = static_cast<BotLevel>(i);
        if (ToString(level) == name) return level;
    }
    return std::nullopt;
}

namespace {
ScreenTransferData& Storage() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static ScreenTransferData data;
    return data;
}
}  // namespace

ScreenTransferData& ScreenTransferData::Instance() {
    return Storage();
}
void ScreenTransferData::Reset() {
    // Assigns into the same object, so references taken from Instance() stay valid and see the
    // initial values.
    Storage() = ScreenTransferData{};
}

}  // namespace sky
