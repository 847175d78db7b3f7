/*
 * Runs the opponent search screen. Start fills the player's side and launches two timers that
 * re-arm themselves on the scheduler: one swaps the displayed candidate, the other counts the
 * seconds down. Both end once isOpponentFound is set, which happens in OnOpponentFound when the
 * manager calls back with a result. That handler also fills ScreenTransferData with the opponent
 * for the match. The widgets are optional and checked for null before use.
 */
#include "game/matchmaking/MatchmakingScreenUIController.h"

#include <cctype>

#include "game/character/CharacterHeadView.h"
#include "game/core/Analytics.h"
#include "game/core/LocalizationManager.h"
#include "game/core/SoundSettings.h"
#include "game/matchmaking/MatchmakingManager.h"
#include "game/matchmaking/MatchmakingSkillsController.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

// The order must match the parameters of SetupCharacterSkills, because Start reads the levels in
// this order and passes them on by position.
constexpr SkillType ALL_SKILLS[] = {SkillType::KICK_POWER, SkillType::SPEED, SkillType::JUMP_HEIGHT,
                                    SkillType::ENERGY, SkillType::CHARISMA};

/// The persistent menu music, when the app has one, follows the music switch.
void ApplyMenuMusic() {
    // The audio source is looked up by tag on each call; if the object or its component is
    // missing, nothing happens. Play is called only when the music is not already running, so
    // entering this screen doesn't restart the track.
    eng::SceneObject* object =
        eng::Engine::Instance().Scenes().FindWithTag(MatchmakingScreenUIController::MENU_MUSIC_TAG);
    eng::AudioSource* music = object ? object->GetComponent<eng::AudioSource>() : nullptr;
    if (!music) return;
    music->enabled = IsMusicOn();
    if (!music->enabled)
        music->Stop();
    else if (!music->IsPlaying())
        music->Play();
}

}  // namespace

MatchmakingScreenUIController::MatchmakingScreenUIController(eng::SceneObject& owner)
    : eng::Component(owner) {}

MatchmakingScreenUIController::~MatchmakingScreenUIController() {
    // The scheduled lambdas capture `this`, so they must not outlive the component. The check
    // avoids asking for a scheduler when the engine is already gone during shutdown.
    if (eng::Engine::Exists()) eng::Sched().StopAll(this);
}

void MatchmakingScreenUIController::Start() {
    ScreenTransferData::Instance().lastOpenedScreen = SCREEN_NAME;
    ApplyMenuMusic();
    currentTime = totalTime = MatchmakingManager::GetTotalTime();

    const ProfileManager& profiles = ProfileManager::Instance();
    if (playerName) playerName->text = profiles.GetUserName();
    if (playerHead) playerHead->SetSkins(profiles.GetProfileSkin().ToSkinsData());
    // The opponent's bars stay hidden until OnOpponentFound has real levels to put in them.
    if (opponentSkills) opponentSkills->gameObject().SetActive(false);

    // The first candidate is only drawn, so the first one shown already differs from it.
    currentOpponentSkins = CharacterSkinManager::GetRandomSkinData();
    currentOpponentNickName = ProfileManager::GetRandomUserName();
    ShowNextCandidate();
    SetTimeToView(currentTime);
    // A one-shot timer: CountdownTick arms the next second itself, so the full time stays on
    // screen for the first second.
    countdown_ = eng::Sched().AfterReal(this, 1.0f, [this] { CountdownTick(); });

    if (playerSkills) {
        int levels[5];
        for (std::size_t i = 0; i < std::size(ALL_SKILLS); ++i)
            levels[i] = profiles.GetTotalSkillAmountByType(ALL_SKILLS[i]);
        playerSkills->SetupCharacterSkills(levels[0], levels[1], levels[2], levels[3], levels[4]);
    }
    if (manager) {
        manager->opponentIsFoundAction = [this](bool, const std::string& id, const std::string& nickname,
                                                const SkinsData& skins, const SkillsData& skills) {
            OnOpponentFound(id, nickname, skins, skills);
        };
    }
}

void MatchmakingScreenUIController::Update() {
    if (eng::Engine::Instance().InputState().BackPressed()) OnHardwareBackClick();
}

void MatchmakingScreenUIController::ShowNextCandidate() {
    if (isOpponentFound) return;
    // Redraws until the head differs from the one on display, so each swap is visible. Only headId
    // is compared; the rest of the outfit may repeat. The loop relies on the random source being
    // able to return another head, and the name loop below on another name.
    SkinsData next = CharacterSkinManager::GetRandomSkinData();
    while (next.headId == currentOpponentSkins.headId) next = CharacterSkinManager::GetRandomSkinData();
    std::string name = ProfileManager::GetRandomUserName();
    while (name == currentOpponentNickName) name = ProfileManager::GetRandomUserName();
    // The pair is drawn now but shown after the delay, so the lambda holds copies. The next round
    // starts from the scheduler's callback, which keeps the call stack from growing.
    cycling_ = eng::Sched().AfterReal(this, UPDATE_OPPONENT_DELAY, [this, next, name] {
        if (isOpponentFound) return;
        currentOpponentSkins = next;
        currentOpponentNickName = name;
        ShowOpponent(name, next);
        ++candidatesShown;
        ShowNextCandidate();
    });
}

void MatchmakingScreenUIController::CountdownTick() {
    // Starting from 15, ticks show 14, 13 and so on; the one that reaches 1 asks the manager for a
    // bot match, and the one that reaches 0 arms no further timer. If the opponent is reported
    // during StartBotMatch, a timer is still armed below, but its tick ends here.
    if (isOpponentFound || currentTime <= 0) return;
    --currentTime;
    SetTimeToView(currentTime);
    // The delayed start finds the bot long before; this is only the fallback.
    if (currentTime == 1 && manager) manager->StartBotMatch();
    if (currentTime > 0) countdown_ = eng::Sched().AfterReal(this, 1.0f, [this] { CountdownTick(); });
}

void MatchmakingScreenUIController::SetTimeToView(int seconds) {
    if (!timeText) return;
    const std::string word = LocalizationManager::GetLocalizeString("string_seconds");
    std::string letter;
    // The cast matters because tolower is undefined for negative char values. With an empty word
    // the number stands alone.
    if (!word.empty()) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word.front())));
    timeText->text = std::to_string(seconds) + letter;
}

void MatchmakingScreenUIController::ShowOpponent(const std::string& nickname, const SkinsData& skins) {
    if (opponentName) opponentName->text = nickname;
    if (opponentHead) opponentHead->SetSkins(skins);
}

void MatchmakingScreenUIController::OnOpponentFound(const std::string& opponentUserId,
                                                    const std::string& nickname, const SkinsData& skinsData,
                                                    const SkillsData& skillsData) {
    // Set before anything else, so a candidate or countdown callback that still runs leaves the
    // found opponent's name and head alone.
    isOpponentFound = true;
    eng::Sched().Stop(cycling_);
    eng::Sched().Stop(countdown_);
    ShowOpponent(nickname, skinsData);
    if (opponentSkills) {
        opponentSkills->gameObject().SetActive(true);
        opponentSkills->SetupCharacterSkills(skillsData.KickPower, skillsData.Speed, skillsData.JumpHeight,
                                             skillsData.Energy, skillsData.Charisma);
    }
    if (statusText) statusText->text = LocalizationManager::GetLocalizeString("string_opponent_found");
    ScreenTransferData& transfer = ScreenTransferData::Instance();
    transfer.opponentId = opponentUserId;
    transfer.opponentNickName = nickname;
    transfer.opponentSkinData = skinsData;
    transfer.opponentSkillsData = skillsData;
}

void MatchmakingScreenUIController::OnClickCancel() {
    // Once the manager is starting the match, cancelling is ignored, both for the button and for
    // device back, which takes the same route.
    if (!manager || manager->isMatchStarting) return;
    Analytics::Instance().Event("matchmaking_cancel_clicked");
    manager->OnClickCancel();
}

}  // namespace sky
