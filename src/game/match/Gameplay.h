#pragma once
// The match controller: one per match scene, from the start countdown to the result screen.
//
// Gameplay creates the ball and the two characters, runs the match state machine
//
//   UNKHOWN -> COUNTDOWN -> MATCH_START -> PRE_ROUND -> ROUND_START -> ROUND_IN_PROGRESS
//           -> ROUND_END -> (1.0 s) PRE_ROUND ... -> MATCH_END (clock out) or DISCONNECT (left)
//
// decides who serves, counts points into the scoreboard, tells both characters and the bot
// driver every status change, sends the match analytics and hands the finished match to the
// result screen. Every status change stores the status, runs its entry actions, then calls
// MatchStatusListener on each character and OnChangeGameplayStatus on the bot driver; MATCH_START
// runs the whole of PRE_ROUND (notifications included) inside its own actions.
//
// A match is closed exactly once. Ending or leaving cancels every round sequence still pending
// (the next PRE_ROUND, the start countdown's callback), silences both characters' automatic
// serves and stops the clock, so nothing of the match goes on behind the result screen. An exit
// is accepted once, and never after the match has ended.
//
// Everything a finished match changes in the local store (the played-match counters, the bot
// level, the profile's statistics, and the rewards the result screen pays: coins, crystals,
// experience with its levels and their coins, fans) is written at the match end in one store
// transaction (SaveMatchEnd), so a crash or a kill between the end and the result screen keeps
// all of it or none, and leaving before the screen has counted it in loses nothing.
//
// Collaborators are wired when the scene is assembled; each may be missing and is then skipped
// (a match runs without a bot driver or player input, it just has nobody to drive that side).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/bot/BotControlInterface.h"
#include "game/core/SharedTypes.h"
#include "platform/loop/Routine.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class AudioSource;
class SceneObject;
class Text;
}  // namespace eng

namespace sky {

class Ball;
class Character;
class BaseUserCharacterControl;
class ConnectionManager;
class EnergyBar;
class FlashesGenerator;
class GameplayUIController;
class GoalImageController;
class InterstitialManager;
class MatchIsOverScreen;
class MatchIsOverUIController;
class MatchStartCountdown;
class Scoreboard;

class Gameplay final : public eng::Component {
public:
    /// Receives the bot's levels.
    using AILevelListener = sky::AILevelListener;

    /// From a point to the next round.
    static constexpr float RESTART_DELAY = 1.0f;
    /// From the match end to the match-is-over banner.
    static constexpr float DELAY_BEFORE_MATCH_IS_OVER_MESSAGE = 1.0f;
    /// How long the banner stays before the match is closed.
    static constexpr float MATCH_IS_OVER_MESSAGE_DURATION = 2.5f;
    /// Where the characters appear (x = -/+800 court units).
    static constexpr float START_MATCH_POSITION_VALUE = 800.0f;
    /// Where the ball hangs for a serve: `position` for Ball::MoveToStartRoundPosition.
    static constexpr float BALL_START_ROUND_POSITION = 680.0f;
    /// Delay before the walks ordered by the match.
    static constexpr float MOVE_DELAY = 0.2f;
    static constexpr float TOP_WALL_ABOVE_GROUND = 820.0f;
    static constexpr float SCOREBOARD_BELOW_TOP_WALL = 60.0f;
    static constexpr int GLOBAL_ENERGY_MATCH_COST = 5;
    static constexpr float WHISTLE_VOLUME = 0.15f;
    static constexpr float CHEER_VOLUME = 0.3f;

    static constexpr const char* BALL_PREFAB = "Prefabs/BallPrefab";
    static constexpr const char* CHARACTER_PREFAB = "Prefabs/CharacterPrefab";
    static constexpr const char* WHISTLE_SOUND = "Audio/whistle_middle";
    static constexpr const char* CHEER_SOUND = "Audio/cheer";
    static constexpr const char* CROWD_SOUND_TAG = "GameplayCrowdSound";
    static constexpr const char* MENU_MUSIC_TAG = "MenuBackgroundMusic";
    static constexpr const char* SWIPE_CONTROL_TAG = "SwipeCharacterControl";
    static constexpr const char* BUTTONS_CONTROL_TAG = "ButtonsCharacterControl";

    static constexpr const char* KEY_IS_MATCH_PLAYED = "KEY_IS_MATCH_PLAYED";
    static constexpr const char* KEY_BICYCLE_GOAL_COUNT = "KEY_BICYCLE_GOAL_COUNT";
    static constexpr const char* KEY_PLAYED_MATCHES_COUNT = "KEY_PLAYED_MATCHES_COUNT";
    static constexpr const char* KEY_NEW_BOT_PLAYED_MATCHES_COUNT = "KEY_NEW_BOT_PLAYED_MATCHES_COUNT";

    explicit Gameplay(eng::SceneObject& owner);
    ~Gameplay() override;

    // --- collaborators, wired when the scene is assembled ---------------------------------------
    GameplayUIController* gameplayUIController = nullptr;
    Scoreboard* scoreboard = nullptr;
    MatchIsOverScreen* matchIsOver = nullptr;
    MatchIsOverUIController* matchIsOverController = nullptr;
    MatchStartCountdown* countdown = nullptr;
    /// Root of the in-match interface (scoreboard, bars, controls).
    eng::SceneObject* ui = nullptr;
    GoalImageController* goalImageController = nullptr;
    BotControlInterface* aICharacterControl = nullptr;
    BotControlInterface* botControl = nullptr;
    EnergyBar* energyLeft = nullptr;
    EnergyBar* energyRight = nullptr;
    FlashesGenerator* flashesGenerator = nullptr;
    eng::SceneObject* topWall = nullptr;
    eng::SceneObject* ground = nullptr;
    ConnectionManager* connectionManager = nullptr;
    InterstitialManager* interstitialManager = nullptr;
    /// A hidden label carrying the bot's level name.
    eng::Text* botLevel = nullptr;

    // --- state ------------------------------------------------------------------------------------
    GameplayStatus status = GameplayStatus::UNKHOWN;
    /// The player's character first, then the bot's.
    std::vector<Character*> characters;
    Side playerSide = Side::LEFT;
    bool readyToStartMatch = false;
    bool isForceExit = false;
    bool isLocalPlayerDisconnection = false;
    AILevelListener* levelListener = nullptr;
    SkinsData localPlayerSkinData;
    SkinsData opponentPlayerSkinData;
    std::string ballId;
    BotControlInterface* botControlInterface = nullptr;
    BaseUserCharacterControl* userCharacterControl = nullptr;
    Ball* ball = nullptr;
    Character* playerCharacter = nullptr;
    Character* botCharacter = nullptr;
    eng::AudioSource* whistleSound = nullptr;
    eng::AudioSource* cheerSound = nullptr;

    // --- creation ---------------------------------------------------------------------------------
    void CreateMainObjects();
    void OnBallCreated(Ball& createdBall);
    void OnCharacterCreated(Character& character, bool isBot);

    // --- the state machine ------------------------------------------------------------------------
    /// Stores the status, runs its entry actions and tells the characters and the bot driver.
    void ChangeStatus(GameplayStatus newStatus);
    /// Runs the entry actions of a status already stored in `status`.
    void UpdateStatus(GameplayStatus newStatus);
    /// Waits `delay` seconds of game time, then changes to the status.
    eng::RoutineHandle HandleStatus(GameplayStatus newStatus, float delay);

    /// The character that serves the next round, or null.
    Character* GetServesCharacter() const;
    /// The side that serves the next round: LEFT, RIGHT, RIGHT, LEFT, LEFT, ... by points played.
    Side GetServesSide() const;
    /// Cheers a point of the player, then adds it on the scoreboard.
    void UpdateScore(Side side);
    /// The scoreboard's time is up.
    void FinishMatch();

    // --- leaving and closing ----------------------------------------------------------------------
    /// The settings panel's confirmed exit: a technical loss, unless the match is already over.
    void ForceExit();
    /// Closes the match: hides it and hands the result to the result screen (once).
    void OnMatchEnded(bool isDisconnect);
    /// Waits `delay`, shows the match-is-over banner, waits 2.5 s, then runs `doNext`.
    eng::RoutineHandle ShowMatchIsOver(float delay, std::function<void()> doNext);
    void ShowInterstitial(std::function<void()> doOnNextAction);
    void ShowMatchIsOverDialog(const MatchResultsData& matchResultsData, bool matchIsOverOrForceExit);
    /// Crowd, whistle, cheer and the ball's sounds on or off.
    void EnableSound(bool value);

    // --- results ----------------------------------------------------------------------------------
    MatchResultsData GetMatchResultData(bool isDisconnect) const;
    static MatchResultStatus GetMatchResultStatus(const MatchResultsData& data);
    /// The bot's level for this match, 1 to 10, from the player's wins and draws.
    static int GetAIMatchLevel(int wins, int draws);
    int GetAIMatchLevel() const;
    /// The higher score first: "5 - 2" whoever won.
    static std::string GetScoreText(const sky::Score& score);
    /// Whether the match has been closed (the result handed over).
    bool IsMatchClosed() const { return matchClosed_; }
    /// Writes what the finished match changes in the store, in one transaction. `onTheClock`: the
    /// match ran its time (the played counters and the bot level move too); else it was left, and
    /// only its result counts. Then the result screen records the result and pays its rewards
    /// (MatchIsOverScreen::SaveMatchResults), inside the same transaction. Returns the new
    /// played-matches count (unchanged when left).
    int SaveMatchEnd(const MatchResultsData& data, bool onTheClock);
    /// Marks an object's components, and its children's, as part of the match's play: they stand
    /// still while the match is paused (see GameplayUIController).
    static void HoldStillWhilePaused(eng::SceneObject& object);

    // --- event handlers (public for the scene and tests) ------------------------------------------
    void OnKick(Side side, float angle);
    void OnScoring(Side side, float fallPositionX, std::optional<float> netFailDistance,
                   CharacterAction action, std::optional<bool> isPowerfullKick);
    void OnServe();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetupSounds();
    void SetupPlayerInput();
    void MoveServesCharactersToStartPosition();
    void EnterCountdown();
    void EnterMatchStart();
    void EnterPreRound();
    void EnterRoundStart();
    void EnterRoundInProgress();
    void EnterRoundEnd();
    void EnterMatchEnd();
    void EnterDisconnect();
    /// What ending and leaving share: no more rounds, serves or clock; the interface goes.
    void StopMatchPlay();
    void SendMatchEndFollowUpEvents();
    void HideMatchObjects();
    void SetMenuMusic(bool on);
    void ReleaseFrozenTime();
    eng::Routine ShowMatchIsOverSequence(float delay, std::function<void()> doNext);

    eng::RoutineHandle preRoundHandle_;
    eng::RoutineHandle countdownHandle_;
    eng::RoutineHandle matchIsOverHandle_;
    std::string leftName_;
    std::string rightName_;
    bool matchClosed_ = false;
    /// Side of the last kick of the rally (the ball forgets its kick before it reports a point).
    Side lastKickSide_ = Side::UNKNOWN;
    bool resultShown_ = false;
    bool timeFrozen_ = false;
    /// The profile's match total before this match was counted in it (set at the end).
    std::optional<int> totalMatchesBefore_;
};

}  // namespace sky
