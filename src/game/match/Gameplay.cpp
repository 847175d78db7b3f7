/*
 * Runs one match as a state machine. Start wires sound, input, scoreboard and settings panel and
 * creates the ball and both characters; Update opens the countdown once they exist and later
 * starts each round when the server is ready. Serves, points, the scoreboard's finish and the exit
 * dialog arrive as callbacks and become ChangeStatus calls, which run the Enter method of the new
 * status before telling the characters and the bot. The match ends through MATCH_END or
 * DISCONNECT; both save the result first and then close into an optional interstitial and the
 * result screen.
 */
#include "game/match/Gameplay.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "game/ads/InterstitialManager.h"
#include "game/ball/Ball.h"
#include "game/character/Character.h"
#include "game/control/BaseUserCharacterControl.h"
#include "game/control/CharacterControlType.h"
#include "game/core/Analytics.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/SoundSettings.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/match/ConnectionManager.h"
#include "game/match/EnergyBar.h"
#include "game/match/FlashesGenerator.h"
#include "game/match/GameplayUIController.h"
#include "game/match/GoalImageController.h"
#include "game/match/MatchIsOverScreen.h"
#include "game/match/MatchIsOverUIController.h"
#include "game/match/MatchStartCountdown.h"
#include "game/match/Scoreboard.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

// The two final statuses. Delayed status changes, FinishMatch and ForceExit test this, so that a
// finished match is neither resumed nor ended a second time.
bool IsOver(GameplayStatus status) {
    return status == GameplayStatus::MATCH_END || status == GameplayStatus::DISCONNECT;
}

eng::AudioSource* FindSource(const char* tag) {
    eng::SceneObject* object = eng::Engine::Instance().Scenes().FindWithTag(tag);
    return object ? object->GetComponent<eng::AudioSource>() : nullptr;
}

/// Switches a source off (silent at once) or back on (a loop starts again).
void SwitchSource(eng::AudioSource* source, bool on) {
    // Null is accepted so that callers can pass the result of FindSource unchecked.
    if (!source) return;
    source->enabled = on;
    // A source that does not loop stays quiet after being switched on until its next Play. A loop
    // that is already playing is left alone, so switching on twice does not restart it.
    if (!on)
        source->Stop();
    else if (source->loop && !source->IsPlaying())
        source->Play();
}

const char* BotLevelEventName(BotLevel level) {
    switch (level) {
        case BotLevel::BEGGINER:
            return "g_match_end_bot_1";
        case BotLevel::MASTER:
            return "g_match_end_bot_2";
        case BotLevel::PROFESSIONAL:
            return "g_match_end_bot_3";
        case BotLevel::EXPERT:
            return "g_match_end_bot_4";
        case BotLevel::LEGENDARY:
            return "g_match_end_bot_5";
        // Shares the name after the switch with any value outside the enum.
        case BotLevel::UNDEFINED:
            break;
    }
    return "g_match_end_bot_undefined";
}

}  // namespace

Gameplay::Gameplay(eng::SceneObject& owner) : eng::Component(owner) {
    pausable = true;
}

// Marks the components and children that exist at the time of the call, so it has to run after an
// object is fully set up; what is added later is not marked.
void Gameplay::HoldStillWhilePaused(eng::SceneObject& object) {
    for (const auto& component : object.Components()) component->pausable = true;
    for (const auto& child : object.Children()) HoldStillWhilePaused(*child);
}

Gameplay::~Gameplay() {
    // A scene change takes its objects without OnDestroy.
    ReleaseFrozenTime();
}

// --- scene start ---------------------------------------------------------------------------------

void Gameplay::Start() {
    const auto& config = RemoteConfigManger::Instance();
    // Picks one of the two bot drivers for the whole match. The rest of the code goes through this
    // pointer and accepts null, in which case there is no opponent control.
    botControlInterface = config.IsNewBot() ? botControl : aICharacterControl;

    Analytics::Instance().Screen("screen_gameplay");
    PlayerPrefExtension::SetBool(KEY_IS_MATCH_PLAYED, true);
    // The count belongs to a single match: it restarts here and OnScoring raises it.
    PlayerPrefExtension::SetInt(KEY_BICYCLE_GOAL_COUNT, 0);

    SetupSounds();
    if (config.IsGlobalEnergyEnabled())
        GlobalEnergyManager::Instance().MinusGlobalEnergy(GLOBAL_ENERGY_MATCH_COST);
    // Has to come before CreateMainObjects, because OnCharacterCreated hands the player's
    // character to the input driver found here.
    SetupPlayerInput();

    // The profile exists from start-up on; without one the defaults of an empty record show.
    const ProfileManager& profiles = ProfileManager::Instance();
    // Kept until EnterMatchStart passes it to the characters together with the ball.
    ballId = profiles.GetProfileSkin().skin_ball_id;
    const std::string leftName = profiles.GetUserName();
    const std::string rightName = ScreenTransferData::Instance().opponentNickName;

    if (botControlInterface) {
        botControlInterface->IsActive(true);
        levelListener = botControlInterface->GetAILevelListener();
    }
    if (scoreboard) scoreboard->Init(leftName, rightName);
    // Own copies, which GetMatchResultData falls back on when there is no scoreboard.
    leftName_ = leftName;
    rightName_ = rightName;

    CreateMainObjects();

    if (gameplayUIController) {
        // Reads the stored switch again; the settings panel writes it before it calls this.
        gameplayUIController->soundToggleAction = [this] {
            EnableSound(PlayerPrefExtension::GetBool(KEY_SETTINGS_SOUND, true));
        };
        gameplayUIController->exitAction = [this] { ForceExit(); };
    }
    if (userCharacterControl) {
        // The first real action of the player closes the settings panel, so it does not stay open
        // over the rally. IDLE is no input and leaves it open.
        userCharacterControl->delegateAction = [this](CharacterAction action) {
            if (action != CharacterAction::IDLE && gameplayUIController)
                gameplayUIController->OnSettingsHide();
        };
    }

    if (topWall && ground) {
        const eng::Vec2 wall = topWall->LocalPosition();
        topWall->SetLocalPosition({wall.x, ground->LocalPosition().y + TOP_WALL_ABOVE_GROUND});
    }
    // Runs after the wall has been moved, since the board hangs at a fixed distance below the
    // wall's new height.
    if (scoreboard && topWall) {
        eng::SceneObject& board = scoreboard->gameObject();
        board.SetLocalPosition(
            {board.LocalPosition().x, topWall->LocalPosition().y - SCOREBOARD_BELOW_TOP_WALL});
    }
}

void Gameplay::SetupSounds() {
    SwitchSource(FindSource(MENU_MUSIC_TAG), false);
    whistleSound = &gameObject().AddComponent<eng::AudioSource>(WHISTLE_SOUND, WHISTLE_VOLUME, false, false);
    cheerSound = &gameObject().AddComponent<eng::AudioSource>(CHEER_SOUND, CHEER_VOLUME, false, false);
    // The sources are created even when the sound is off, so that switching it on during the match
    // has something to enable.
    if (!PlayerPrefExtension::GetBool(KEY_SETTINGS_SOUND, true)) {
        SwitchSource(FindSource(CROWD_SOUND_TAG), false);
        SwitchSource(whistleSound, false);
        SwitchSource(cheerSound, false);
    }
}

void Gameplay::SetupPlayerInput() {
    const int type = CharacterControlType::GetCurrentType();
    const char* tag =
        type == CharacterControlType::CONTROL_TYPE_SWIPE ? SWIPE_CONTROL_TAG : BUTTONS_CONTROL_TAG;
    eng::SceneObject* object = scene().FindWithTag(tag);
    userCharacterControl = object ? object->GetComponent<BaseUserCharacterControl>() : nullptr;
    // The match goes on without player input; later uses of the driver check for null.
    if (!userCharacterControl) {
        spdlog::warn("Gameplay: no player input driver tagged \"{}\"", tag);
        return;
    }
    userCharacterControl->IsPowerEnable(type != CharacterControlType::CONTROL_TYPE_BUTTON);
    userCharacterControl->IsActive(true);
}

void Gameplay::CreateMainObjects() {
    const eng::Resources& res = eng::Engine::Instance().Res();
    eng::SceneObject* ballObject = res.Instantiate(BALL_PREFAB, scene(), scene().Find("BallCanvas"));
    eng::SceneObject* charactersCanvas = scene().Find("CharactersCanvas");
    eng::SceneObject* playerObject = res.Instantiate(CHARACTER_PREFAB, scene(), charactersCanvas);
    eng::SceneObject* botObject = res.Instantiate(CHARACTER_PREFAB, scene(), charactersCanvas);

    // A template that cannot be made, or lacks its component, is skipped here. Update then stays
    // in UNKHOWN, since it waits for the ball and two characters.
    if (Ball* created = ballObject ? ballObject->GetComponent<Ball>() : nullptr) OnBallCreated(*created);
    if (Character* created = playerObject ? playerObject->GetComponent<Character>() : nullptr) {
        playerCharacter = created;
        OnCharacterCreated(*created, false);
    }
    if (Character* created = botObject ? botObject->GetComponent<Character>() : nullptr) {
        botCharacter = created;
        OnCharacterCreated(*created, true);
    }
    // Comes after all three objects, because the driver is given their pointers; one that could
    // not be made is passed as null.
    if (botControlInterface)
        botControlInterface->Init(botCharacter, playerCharacter, ball, AIControlMode::GAMEPLAY);
    // The label is switched off but still receives its text, so it is correct if something turns
    // it on.
    if (botLevel) {
        botLevel->gameObject().SetActive(false);
        botLevel->text = std::string(
            ToString(botControlInterface ? botControlInterface->GetBotLevel() : BotLevel::UNDEFINED));
    }
}

void Gameplay::OnBallCreated(Ball& createdBall) {
    spdlog::info("Created ball game object");
    ball = &createdBall;
    createdBall.gameObject().name = Ball::NAME;
    createdBall.delegateKick = [this](Side side, float angle) { OnKick(side, angle); };
    createdBall.delegateScoring = [this](Side side, float fallPositionX, std::optional<float> netFailDistance,
                                         CharacterAction action, std::optional<bool> isPowerfullKick) {
        OnScoring(side, fallPositionX, netFailDistance, action, isPowerfullKick);
    };
    createdBall.gameObject().SetActive(false);
    HoldStillWhilePaused(createdBall.gameObject());
}

void Gameplay::OnCharacterCreated(Character& character, bool isBot) {
    spdlog::info("Created character game object");
    character.control = isBot ? Control::AI : Control::USER;
    eng::SceneObject& object = character.gameObject();
    object.SetLocalPosition({isBot ? START_MATCH_POSITION_VALUE : -START_MATCH_POSITION_VALUE, 0.0f});
    // The bot is turned half a turn so that it faces the net from the right.
    object.SetFacingBack(isBot);
    character.delegateServe = [this] { OnServe(); };
    object.name = isBot ? "OpponentCharacter" : "UserCharacter";
    // Set before the energy bar is chosen below, which goes by side.
    character.side = isBot ? Side::RIGHT : Side::LEFT;
    character.SetSortingLayout();
    if (!isBot && userCharacterControl) userCharacterControl->SetCharacter(&character);
    character.energyBar = character.side == Side::LEFT ? energyLeft : energyRight;
    if (isBot)
        opponentPlayerSkinData = character.SetupOpponentSkins();
    else
        localPlayerSkinData = character.SetupLocalPlayerSkins();
    HoldStillWhilePaused(object);
    characters.push_back(&character);
    // Update starts the countdown on this flag, and the serve order also needs both characters.
    if (characters.size() == 2) readyToStartMatch = true;
}

// --- per frame -----------------------------------------------------------------------------------

void Gameplay::Update() {
    // The status leaves UNKHOWN with this change, so the countdown is entered once.
    if (status == GameplayStatus::UNKHOWN && readyToStartMatch && ball)
        ChangeStatus(GameplayStatus::COUNTDOWN);
    // Readiness is polled every frame: the player's walk to the serving place is ordered without a
    // completion callback, so nothing else reports the arrival.
    Character* server = GetServesCharacter();
    if (server && server->ReadyToStart() && status == GameplayStatus::PRE_ROUND)
        ChangeStatus(GameplayStatus::ROUND_START);
}

// The server follows from the points played, with no separate turn to keep in step. Totals 0, 1,
// 2, 3, 4 give left, right, right, left, left; at 3 to 2 five points are played, 5 % 4 is 1, and
// the right side serves. The score must therefore be updated before the next PRE_ROUND.
Side Gameplay::GetServesSide() const {
    if (!scoreboard) return Side::LEFT;
    const int played = scoreboard->score.leftScore + scoreboard->score.rightScore;
    const int inCycle = played % 4;
    return inCycle == 0 || inCycle == 3 ? Side::LEFT : Side::RIGHT;
}

Character* Gameplay::GetServesCharacter() const {
    const Side side = GetServesSide();
    for (Character* character : characters)
        if (character->side == side) return character;
    return nullptr;
}

// --- status changes ------------------------------------------------------------------------------

void Gameplay::ChangeStatus(GameplayStatus newStatus) {
    // Set before the Enter method runs, so that the method and the callbacks it triggers already
    // see the new status.
    status = newStatus;
    // An Enter method may change the status again, and the inner change then completes first.
    // MATCH_START does so: characters and bot are told PRE_ROUND and after it MATCH_START, while
    // status already holds PRE_ROUND.
    UpdateStatus(newStatus);
    for (Character* character : characters) character->MatchStatusListener(newStatus);
    if (botControlInterface) botControlInterface->OnChangeGameplayStatus(newStatus);
}

// Just a final status cancels the late change; any other status is overwritten when the delay
// ends. Callers that may need to withdraw it have to keep the handle.
eng::RoutineHandle Gameplay::HandleStatus(GameplayStatus newStatus, float delay) {
    return eng::Sched().After(this, delay, [this, newStatus] {
        // A match that has ended or been left never goes on.
        if (IsOver(status)) return;
        ChangeStatus(newStatus);
    });
}

void Gameplay::UpdateStatus(GameplayStatus newStatus) {
    switch (newStatus) {
        case GameplayStatus::UNKHOWN:
            break;
        case GameplayStatus::COUNTDOWN:
            EnterCountdown();
            break;
        case GameplayStatus::MATCH_START:
            EnterMatchStart();
            break;
        case GameplayStatus::PRE_ROUND:
            EnterPreRound();
            break;
        case GameplayStatus::ROUND_START:
            EnterRoundStart();
            break;
        case GameplayStatus::ROUND_IN_PROGRESS:
            EnterRoundInProgress();
            break;
        case GameplayStatus::ROUND_END:
            EnterRoundEnd();
            break;
        case GameplayStatus::MATCH_END:
            EnterMatchEnd();
            break;
        case GameplayStatus::DISCONNECT:
            EnterDisconnect();
            break;
    }
}

void Gameplay::EnterCountdown() {
    // Hidden during the countdown; EnterMatchStart brings it back.
    if (ui) ui->SetActive(false);
    if (characters.size() == 2)
        for (Character* character : characters)
            character->MoveToPosition(character->GetStartRoundPosition(), true, MOVE_DELAY);
    const auto startMatch = [this] {
        // A player who leaves during the countdown has set DISCONNECT, and a callback that still
        // arrives must not start the match.
        if (status == GameplayStatus::COUNTDOWN) ChangeStatus(GameplayStatus::MATCH_START);
    };
    // Without a countdown object the start still goes through the scheduler, which gives
    // StopMatchPlay a handle to cancel.
    if (countdown)
        countdown->StartCountdown(startMatch);
    else
        countdownHandle_ = eng::Sched().After(this, 0.0f, startMatch);

    // The number of the match now beginning: with 4 on record it asks about match 5.
    // ShowInterstitial has to use the same number, or it would judge a different match than the
    // one loaded for.
    const int nextMatch = ProfileManager::Instance().GetProfileStats().GetTotalMatches() + 1;
    if (interstitialManager && interstitialManager->IsNeedToShowInterstitial(nextMatch)) {
        interstitialManager->matchPeriod = RemoteConfigManger::Instance().GetInterstitialMatchPeriod();
        interstitialManager->Load();
    }
}

void Gameplay::EnterMatchStart() {
    if (ui) ui->SetActive(true);
    // The scoreboard is handed the way to end the match; FinishMatch ignores the call if the match
    // is already over.
    if (scoreboard) scoreboard->Active([this] { FinishMatch(); });
    ChangeStatus(GameplayStatus::PRE_ROUND);
    for (Character* character : characters) character->SetBall(ball, ballId);
    if (levelListener) levelListener->SetMatchLevel(GetAIMatchLevel());
    Analytics::Instance().Event("g_match_start");
}

void Gameplay::EnterPreRound() {
    // Forgets the last rally's kicker, so that a point scored before any kick is not credited to
    // that player.
    lastKickSide_ = Side::UNKNOWN;
    if (ball) ball->UpdateState(Ball::State::INVISIBLE);
    MoveServesCharactersToStartPosition();
    for (Character* character : characters) character->ResetLastActionOfCurrentRound();
}

void Gameplay::MoveServesCharactersToStartPosition() {
    if (characters.size() < 2) return;
    Character* server = GetServesCharacter();
    if (!server) return;
    // A serving player is walked to the place and the bot takes its own position. When the bot
    // serves, its driver moves it, and no move is ordered here for the player's character.
    if (server->IsControlledByLocalPlayer()) {
        server->MoveToStartPositionForServe(MOVE_DELAY, nullptr);
        if (botControlInterface) botControlInterface->MoveToStartPosition();
    } else if (botControlInterface) {
        botControlInterface->MoveToServe(std::nullopt, MOVE_DELAY);
    }
}

void Gameplay::EnterRoundStart() {
    Character* server = GetServesCharacter();
    if (!ball || !server) return;
    // Placed before it is made visible, so the ball does not flash up where the last rally ended.
    ball->MoveToStartRoundPosition(server->side, BALL_START_ROUND_POSITION);
    ball->UpdateState(Ball::State::VISIBLE);
}

void Gameplay::EnterRoundInProgress() {
    // The match clock runs during rallies: it resumes here and pauses again in EnterRoundEnd and
    // StopMatchPlay.
    if (scoreboard) scoreboard->ResumeCountdown();
}

void Gameplay::EnterRoundEnd() {
    if (whistleSound) whistleSound->Play();
    // The handle is kept because the match can be left during this pause; StopMatchPlay then
    // withdraws the next round.
    preRoundHandle_ = HandleStatus(GameplayStatus::PRE_ROUND, RESTART_DELAY);
    if (scoreboard) scoreboard->PauseCountdown();
    if (botControlInterface) botControlInterface->StopActions();
}

// The part common to both endings. It cancels what is still scheduled, a next round or a start
// without a countdown object, and halts the match clock and the characters' serve timers.
void Gameplay::StopMatchPlay() {
    if (connectionManager) connectionManager->IsEnable(false);
    if (ui) ui->SetActive(false);
    eng::Sched().Stop(preRoundHandle_);
    preRoundHandle_ = {};
    eng::Sched().Stop(countdownHandle_);
    countdownHandle_ = {};
    if (scoreboard) scoreboard->PauseCountdown();
    for (Character* character : characters) character->StopCountdownForServe();
}

void Gameplay::EnterMatchEnd() {
    StopMatchPlay();

    const Side winner = scoreboard ? scoreboard->GetWinner() : Side::UNKNOWN;
    const Side loser = scoreboard ? scoreboard->GetLoser() : Side::UNKNOWN;
    bool playerWon = false;
    for (Character* character : characters) {
        // With a winner, one character celebrates and the other mourns. A character whose side is
        // neither winner nor loser goes idle; without a scoreboard both results are UNKNOWN, so
        // that happens to both.
        if (character->side == winner) {
            character->DoAction(CharacterAction::WIN, std::nullopt, std::nullopt, std::nullopt, 0.0f);
            if (character->IsControlledByLocalPlayer()) playerWon = true;
        } else if (character->side == loser) {
            character->DoAction(CharacterAction::LOSE, std::nullopt, std::nullopt, std::nullopt, 0.0f);
        } else {
            character->DoAction(CharacterAction::IDLE, std::nullopt, std::nullopt, std::nullopt, 0.0f);
        }
    }

    // The result screen comes after the delay and the message, while the saving below happens now
    // and does not depend on the player waiting for it.
    matchIsOverHandle_ = ShowMatchIsOver(DELAY_BEFORE_MATCH_IS_OVER_MESSAGE, [this] { OnMatchEnded(false); });

    const std::string scoreText = GetScoreText(scoreboard ? scoreboard->score : sky::Score{});
    // Saved before the event is sent, since the event carries the count returned here.
    const int playedMatches = SaveMatchEnd(GetMatchResultData(false), true);

    ScreenTransferData::Instance().isLastMatchWon = playerWon;
    if (playerWon && cheerSound) cheerSound->Play();

    Analytics::Instance().Event(
        "g_match_end",
        {{"win", playerWon},
         {"score", scoreText},
         {"is_online_mode", !ScreenTransferData::Instance().isOfflineMode},
         {"connection_error_count", connectionManager ? connectionManager->GetConnectionErrorCount() : 0},
         {"played_matches_count", playedMatches},
         {"control_type_current", CharacterControlType::GetCurrentType()}});
    // Has to follow SaveMatchEnd, because the played count and the bot's level it reports are
    // updated there.
    SendMatchEndFollowUpEvents();
}

void Gameplay::EnterDisconnect() {
    StopMatchPlay();
    // Nothing but the closing poses may reach the characters any more (a bot order on its way,
    // a serve that was about to happen).
    for (Character* character : characters) character->isMatchEnd = true;
    if (countdown) countdown->StopCoutdown();
    // Saved before OnMatchEnded, which needs the match total noted during saving to decide on the
    // interstitial. The false keeps a match that was broken off out of the played counts and the
    // bot's level.
    SaveMatchEnd(GetMatchResultData(true), false);
    // Closes at once, without the message and its delays that follow a match played to the end.
    OnMatchEnded(true);

    Analytics::Instance().Event(
        "g_match_end",
        {{isForceExit ? "is_force_exit" : "is_disconnect", true},
         {"win", !isForceExit && !isLocalPlayerDisconnection},
         {"is_online_mode", !ScreenTransferData::Instance().isOfflineMode},
         {"connection_error_count", connectionManager ? connectionManager->GetConnectionErrorCount() : 0}});
    SendMatchEndFollowUpEvents();
}

int Gameplay::SaveMatchEnd(const MatchResultsData& data, bool onTheClock) {
    // Noted before this match is added to the statistics; ShowInterstitial adds one to it later
    // and so gets this match's number, whether or not the statistics have moved on.
    totalMatchesBefore_ = ProfileManager::Instance().GetProfileStats().GetTotalMatches();
    const MatchResultStatus result = GetMatchResultStatus(data);
    // One transaction: a run killed at the match end keeps all of it or none of it.
    eng::KeyValueStore::Transaction transaction(eng::Engine::Instance().Store());
    PlayerPrefExtension::SetBool(KEY_IS_MATCH_PLAYED, true);
    int playedMatches = PlayerPrefExtension::GetInt(KEY_PLAYED_MATCHES_COUNT, 0);
    // Matches played to the end raise both counters and may change the bot's level. Otherwise the
    // old count is returned: after 7 matches, a finished one stores and returns 8, a broken-off
    // one returns 7.
    if (onTheClock) {
        PlayerPrefExtension::SetInt(KEY_PLAYED_MATCHES_COUNT, ++playedMatches);
        PlayerPrefExtension::SetInt(KEY_NEW_BOT_PLAYED_MATCHES_COUNT,
                                    PlayerPrefExtension::GetInt(KEY_NEW_BOT_PLAYED_MATCHES_COUNT, 0) + 1);
        if (botControlInterface) botControlInterface->UpdateBotLevel(result);
    }
    // Recorded and paid now rather than when the result screen comes, seconds later: a player
    // who leaves in between keeps what the match earned. The screen counts the statistics with
    // the rest; without one the match does.
    if (matchIsOver)
        matchIsOver->SaveMatchResults(data);
    else
        ProfileManager::Instance().AddMatchToProfileStats(result);
    return playedMatches;
}

void Gameplay::SendMatchEndFollowUpEvents() {
    auto& analytics = Analytics::Instance();
    analytics.Event("g_match_end_1");
    const int played = PlayerPrefExtension::GetInt(KEY_NEW_BOT_PLAYED_MATCHES_COUNT, 0);
    // The thresholds add up and are tested after each match: at 5 played, the events for 1, 3 and
    // 5 are sent, and from 10 on all four go out every time.
    if (played >= 3) analytics.Event("g_match_end_3");
    if (played >= 5) analytics.Event("g_match_end_5");
    if (played >= 10) analytics.Event("g_match_end_10");
    analytics.Event(
        BotLevelEventName(botControlInterface ? botControlInterface->GetBotLevel() : BotLevel::UNDEFINED));
}

// --- rounds --------------------------------------------------------------------------------------

void Gameplay::OnKick(Side side, float angle) {
    // Remembered for OnScoring, which needs the kicker after the ball's flight is closed.
    lastKickSide_ = side;
    // Cleared for both sides before the bot gets its order below, so that the reset cannot wipe
    // what the order sets.
    for (Character* character : characters) character->ResetLastActionOfCurrentRound();
    for (Character* character : characters) {
        // Skips the player's character and the bot's own kicks: the bot answers a kick from the
        // other side, and just while its driver is active.
        if (!character->IsControlledByAI() || character->side == side) continue;
        if (botControlInterface && botControlInterface->IsActive()) botControlInterface->TriggerAction(angle);
    }
}

void Gameplay::OnScoring(Side side, float /*fallPositionX*/, std::optional<float> /*netFailDistance*/,
                         CharacterAction action, std::optional<bool> isPowerfullKick) {
    // The first accepted point moves the status to ROUND_END, so a second report from the same
    // rally is dropped here.
    if (status != GameplayStatus::ROUND_IN_PROGRESS) return;
    // The clock ran out in this very frame: the match is over before the rally was decided.
    if (scoreboard && scoreboard->currentTime <= 0) return;

    // Only the player's own bicycle kick counts, not a point the bot's kick gave away. The ball has
    // already closed its flight when it reports the point, so the kicker is the one the kick
    // event named last.
    const bool playerKick = lastKickSide_ == playerSide;
    // All four must hold: the point is the player's, the player kicked last, the action was a jump
    // kick, and it was powerful. A missing power value counts as not powerful.
    if (side == playerSide && playerKick && action == CharacterAction::BASE_JUMP_KICK &&
        isPowerfullKick.value_or(false))
        PlayerPrefExtension::SetInt(KEY_BICYCLE_GOAL_COUNT,
                                    PlayerPrefExtension::GetInt(KEY_BICYCLE_GOAL_COUNT, 0) + 1);

    if (goalImageController) goalImageController->Show(side == playerSide);
    // Scored before the status changes, since the next server is worked out from the score.
    UpdateScore(side);
    ChangeStatus(GameplayStatus::ROUND_END);
}

void Gameplay::OnServe() {
    // A serve only opens a rally between rounds; after the end it is noise.
    if (status != GameplayStatus::PRE_ROUND && status != GameplayStatus::ROUND_START) return;
    ChangeStatus(GameplayStatus::ROUND_IN_PROGRESS);
}

void Gameplay::UpdateScore(Side side) {
    if (side == playerSide && cheerSound) cheerSound->Play();
    if (scoreboard) scoreboard->UpdateScore(side);
}

void Gameplay::FinishMatch() {
    // The final status stops a second finish, and matchClosed_ does the same once the closing has
    // begun.
    if (IsOver(status) || matchClosed_) return;
    ChangeStatus(GameplayStatus::MATCH_END);
}

// --- leaving and closing -------------------------------------------------------------------------

void Gameplay::ForceExit() {
    if (IsOver(status) || isForceExit) {
        spdlog::info("Gameplay: exit ignored, the match is already over");
        return;
    }
    // Both flags are set before the status changes: EnterDisconnect runs inside that call and
    // reads them for the technical score and the event.
    isLocalPlayerDisconnection = true;
    isForceExit = true;
    ChangeStatus(GameplayStatus::DISCONNECT);
}

eng::RoutineHandle Gameplay::ShowMatchIsOver(float delay, std::function<void()> doNext) {
    return eng::Sched().Start(this, ShowMatchIsOverSequence(delay, std::move(doNext)));
}

// The callback is taken by value so that the coroutine holds its own copy through both waits,
// after the caller has returned.
eng::Routine Gameplay::ShowMatchIsOverSequence(float delay, std::function<void()> doNext) {
    co_await eng::WaitSeconds(delay);
    if (matchIsOverController) matchIsOverController->Show();
    co_await eng::WaitSeconds(MATCH_IS_OVER_MESSAGE_DURATION);
    if (doNext) doNext();
}

// Switches the objects off or hides them without destroying them; OnMatchEnded still reads names
// and score from the scoreboard afterwards.
void Gameplay::HideMatchObjects() {
    if (botControlInterface) botControlInterface->IsActive(false);
    if (userCharacterControl) userCharacterControl->IsActive(false);
    if (flashesGenerator) flashesGenerator->StopFlashes();
    if (scoreboard) scoreboard->gameObject().SetActive(false);
    for (Character* character : characters) character->Hide();
    if (ball) ball->Hide();
    if (gameplayUIController) gameplayUIController->OnMatchClosed();
}

void Gameplay::OnMatchEnded(bool isDisconnect) {
    // Closing happens once, whichever ending gets here first.
    if (matchClosed_) return;
    matchClosed_ = true;
    HideMatchObjects();
    const MatchResultsData data = GetMatchResultData(isDisconnect);
    // The data is captured by value, because an interstitial may delay the result screen until
    // well after this method has returned.
    ShowInterstitial([this, data] { ShowMatchIsOverDialog(data, false); });
}

void Gameplay::ShowInterstitial(std::function<void()> doOnNextAction) {
    // Counted with the match that has just ended, as the countdown counted it when it loaded the
    // interstitial: asking about the matches before it would skip every ad that was loaded.
    const int thisMatch =
        totalMatchesBefore_.value_or(ProfileManager::Instance().GetProfileStats().GetTotalMatches()) + 1;
    // An interstitial that is due but not ready is skipped instead of waited for, and the result
    // screen follows directly.
    if (interstitialManager && interstitialManager->IsNeedToShowInterstitial(thisMatch) &&
        interstitialManager->IsInterstitialReady()) {
        interstitialManager->Show(
            [this] {
                // Records that the match itself stopped the time, so that ReleaseFrozenTime can
                // undo it if this object goes away before the closing callback.
                timeFrozen_ = true;
                eng::Time().SetTimeScale(0.0f);
            },
            [this, doOnNextAction] {
                timeFrozen_ = false;
                // Time runs again before the next step, so the result screen does not open in a
                // frozen game.
                eng::Time().SetTimeScale(1.0f);
                if (doOnNextAction) doOnNextAction();
            });
        return;
    }
    if (doOnNextAction) doOnNextAction();
}

void Gameplay::ShowMatchIsOverDialog(const MatchResultsData& matchResultsData,
                                     bool /*matchIsOverOrForceExit*/) {
    // The results are presented once, even if the follow-up action is called again.
    if (resultShown_) return;
    resultShown_ = true;
    if (matchIsOverController) matchIsOverController->Hide();
    if (matchIsOver) matchIsOver->Show(matchResultsData);
    // The match's sounds go silent before the menu music, which Start switched off, returns. The
    // music obeys its own setting, not the sound switch.
    EnableSound(false);
    if (eng::AudioSource* music = FindSource(MENU_MUSIC_TAG)) {
        music->SetVolume(1.0f);
        SwitchSource(music, PlayerPrefExtension::GetBool(KEY_SETTINGS_MUSIC, true));
    }
}

void Gameplay::EnableSound(bool value) {
    SwitchSource(FindSource(CROWD_SOUND_TAG), value);
    SwitchSource(whistleSound, value);
    SwitchSource(cheerSound, value);
    if (ball) ball->EnableSound(value);
}

void Gameplay::OnDestroy() {
    // The destructor repeats this for objects that go without OnDestroy; the second call finds the
    // flag cleared and does nothing.
    ReleaseFrozenTime();
}

void Gameplay::ReleaseFrozenTime() {
    // Never leave the next screen frozen by an advertisement that outlived the match.
    if (timeFrozen_ && eng::Engine::Exists()) eng::Time().SetTimeScale(1.0f);
    timeFrozen_ = false;
}

// --- results -------------------------------------------------------------------------------------

MatchResultsData Gameplay::GetMatchResultData(bool isDisconnect) const {
    MatchResultsData data;
    // A broken-off match gets a technical score in place of the real one: a loss if the local
    // player left, otherwise a win.
    if (!isDisconnect)
        data.Score = scoreboard ? scoreboard->score : sky::Score{};
    else
        data.Score = isLocalPlayerDisconnection ? Scoreboard::GetTechnicalLoseScore()
                                                : Scoreboard::GetTechnicalWinScore();
    data.PlayerSide = playerSide;
    data.LeftName = scoreboard ? scoreboard->GetLeftPlayerName() : leftName_;
    data.RightName = scoreboard ? scoreboard->GetRightPlayerName() : rightName_;
    data.LeftCharacterSkinsData = localPlayerSkinData;
    data.RightCharacterSkinsData = opponentPlayerSkinData;
    data.IsDisconnect = isLocalPlayerDisconnection;
    return data;
}

MatchResultStatus Gameplay::GetMatchResultStatus(const MatchResultsData& data) {
    return data.ResultStatus();
}

// Three points for a win and one for a draw, times 10, divided by 7 in whole numbers and held
// within 1 to 10. One win and one draw give 40 / 7 = 5; no results give 0, raised to 1; two wins
// and a draw reach 70 / 7 = 10, and more stays there.
int Gameplay::GetAIMatchLevel(int wins, int draws) {
    const int points = (3 * wins + draws) * 10;
    return std::clamp(points / 7, 1, 10);
}

int Gameplay::GetAIMatchLevel() const {
    const ProfileStatistics statistics = ProfileManager::Instance().GetProfileStats();
    return GetAIMatchLevel(statistics.wins, statistics.draws);
}

// The higher score comes first whoever holds it: a 3 to 5 defeat reads "5 - 3", so the text alone
// does not tell who won.
std::string Gameplay::GetScoreText(const sky::Score& score) {
    const int high = std::max(score.leftScore, score.rightScore);
    const int low = std::min(score.leftScore, score.rightScore);
    return std::to_string(high) + " - " + std::to_string(low);
}

}  // namespace sky
