#pragma once
// Types every part of the game shares: sides, controllers, actions, match states and results,
// skills, skins, bot levels, rewards, and the small records that travel between them.
// Enum values are fixed: they are stored and reported as numbers.

#include <optional>
#include <string>
#include <string_view>

namespace sky {

enum class Side { UNKNOWN = 0, LEFT = 1, RIGHT = 2 };

/// Who drives a character.
enum class Control { USER = 0, AI = 1, OPPONENT = 2, UNKNOWN = 3 };

enum class CharacterAction {
    MOVE_BACK = 0,
    MOVE_FORWARD = 1,
    IDLE = 2,
    SERVE_IDLE = 3,
    SERVE = 4,
    SERVE_BICYCLE = 5,
    WIN = 6,
    LOSE = 7,
    BASE_KICK = 8,
    BASE_JUMP_KICK = 9,
    BLOCK = 10,
};

enum class GameplayStatus {
    UNKHOWN = 0,
    COUNTDOWN = 1,
    MATCH_START = 2,
    MATCH_END = 3,
    DISCONNECT = 4,
    PRE_ROUND = 5,
    ROUND_START = 6,
    ROUND_IN_PROGRESS = 7,
    ROUND_END = 8,
};

enum class MatchResultStatus { WIN = 0, DRAW = 1, LOSE = 2, TECHNICAL_LOSE = 3 };

enum class SkillType { KICK_POWER = 0, SPEED = 1, JUMP_HEIGHT = 2, ENERGY = 3, CHARISMA = 4 };

enum class SkinType { HEAD = 0, BODY = 1, SHIRT = 2, SHORTS = 3, SOCKS = 4, BUMPS = 5, BALL = 6 };

enum class BotLevel { BEGGINER = 0, MASTER = 1, PROFESSIONAL = 2, EXPERT = 3, LEGENDARY = 4, UNDEFINED = 5 };

enum class RewardType { COINS = 0, CRYSTALS = 1, EXPERIENCE = 2, FANS = 3, ENERGETIC = 4, POINTS = 5 };

/// What a daily task counts. Every system that earns, spends, scores or plays reports progress
/// under one of these; the daily tasks keep the codes in their stored record.
enum class DailyTaskType {
    SPEND_COINS = 0,
    SPEND_CRYSTALS = 1,
    GET_COINS = 2,
    GET_CRYSTALS = 3,
    SCORE_GOAL = 4,
    SCORE_GOAL_BICYCLE = 5,
    WATCH_VIDEO = 6,
    UPGRADE_CHARACTER = 7,
    UPGRADE_KICK_POWER = 8,
    UPGRADE_SPEED = 9,
    UPGRADE_JUMP = 10,
    UPGRADE_STAMINA = 11,
    UPGRADE_CHARISMA = 12,
    USE_ENERGETIC = 13,
    PLAY_MATCH = 14,
    WIN_MATCH = 15,
    WIN_MATCH_ROW = 16,
    GET_FANS = 17,
    COMPLETE_ALL_TASKS = 100,
};

// Names as they appear in reports and logs.
std::string_view ToString(Side v);
std::string_view ToString(Control v);
std::string_view ToString(CharacterAction v);
std::string_view ToString(GameplayStatus v);
std::string_view ToString(MatchResultStatus v);
std::string_view ToString(SkillType v);
std::string_view ToString(SkinType v);
std::string_view ToString(BotLevel v);
std::string_view ToString(RewardType v);
std::string_view ToString(DailyTaskType v);
/// Parses a bot level by its name; nullopt for an unknown name.
std::optional<BotLevel> BotLevelFromString(std::string_view name);

struct Score {
    int leftScore = 0;
    int rightScore = 0;
    bool operator==(const Score&) const = default;
};

/// One kick order: which action, and optionally its power (0..10; swipes reach 11), angle in
/// degrees above the horizontal, and whether it is a powerful kick.
struct KickData {
    CharacterAction Action = CharacterAction::IDLE;
    std::optional<float> Power;
    std::optional<float> Angle;
    std::optional<bool> IsPowerfulKick;

    KickData() = default;
    KickData(CharacterAction action, std::optional<float> power, std::optional<float> angle,
             std::optional<bool> isPowerfulKick)
        : Action(action), Power(power), Angle(angle), IsPowerfulKick(isPowerfulKick) {}
};

/// Five skill levels on a 0..100 scale.
struct SkillsData {
    int KickPower = 0;
    int Speed = 0;
    int JumpHeight = 0;
    int Energy = 0;
    int Charisma = 0;
    bool operator==(const SkillsData&) const = default;
};

/// The field of `type` in a record with one field per skill: the stored records (profile
/// characters, skin bonuses) name them kick_power .. charisma, `SkillsData` KickPower .. Charisma.
/// Null for a value outside the enum, so each caller keeps its own answer to a corrupt code.
template <class Record>
auto SkillField(Record& record, SkillType type) -> decltype(&record.kick_power) {
    switch (type) {
        case SkillType::KICK_POWER:
            return &record.kick_power;
        case SkillType::SPEED:
            return &record.speed;
        case SkillType::JUMP_HEIGHT:
            return &record.jump_height;
        case SkillType::ENERGY:
            return &record.energy;
        case SkillType::CHARISMA:
            return &record.charisma;
    }
    return nullptr;
}

int* SkillField(SkillsData& levels, SkillType type);
const int* SkillField(const SkillsData& levels, SkillType type);

/// The seven ids of a worn outfit.
struct SkinsData {
    std::string typeId;
    std::string headId;
    std::string shirtId;
    std::string shortsId;
    std::string socksId;
    std::string bumpsId;
    std::string ballId;
    bool operator==(const SkinsData&) const = default;
};

/// The finished match, handed from the match to the result screen.
struct MatchResultsData {
    sky::Score Score;
    Side PlayerSide = Side::LEFT;
    std::string LeftName;
    std::string RightName;
    SkinsData LeftCharacterSkinsData;
    SkinsData RightCharacterSkinsData;
    bool IsDisconnect = false;

    /// The player's result: a disconnection is a technical loss whatever the score.
    MatchResultStatus ResultStatus() const;
};

/// Values handed from one screen to the next; one per process. Who writes and reads each:
///   isOfflineMode          matchmaking and the tutorial set it; the match reports it.
///   opponent...            matchmaking's found opponent (id "bot"); the match and its characters.
///   shopScreenInitTab      the main screen's plus buttons, the player screen and dialogs; the
///                          shop opens that tab and puts "coins" back.
///   sceneNameToLoadOnShopBackPressed  the same places ("Main" or "Team"); the shop's back loads
///                          it and puts "Main" back.
///   playerBackSceneName    the main screen ("Main"), the pre-match screen ("PreMatch"); the player
///                          screen's back goes there and puts "Main" back.
///   isLastMatchWon         the match end.
///   lastOpenedScreen       every screen at its start; the main screen places its character by it.
struct ScreenTransferData {
    bool isOfflineMode = true;
    std::string opponentId;
    std::string opponentNickName;
    std::optional<SkinsData> opponentSkinData;
    std::optional<SkillsData> opponentSkillsData;
    /// The shop tab to open first: "coins", "crystals" or "energy_drink".
    std::string shopScreenInitTab = "coins";
    /// Where the shop's back button goes ("Main" or "Team"); the shop puts "Main" back after use.
    std::string sceneNameToLoadOnShopBackPressed = "Main";
    /// Where the player screen's back button goes ("Main" or "PreMatch"); reset to "Main" there.
    std::string playerBackSceneName = "Main";
    bool isLastMatchWon = false;
    std::string lastOpenedScreen = "Splash";

    static ScreenTransferData& Instance();
    /// Back to the initial values (tests, a new run).
    static void Reset();
};

}  // namespace sky
