#include "game/matchmaking/PreMatchScreenUIController.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "game/character/CharacterHeadView.h"
#include "game/core/LocalizationManager.h"
#include "game/core/SharedTypes.h"
#include "game/daily/GlobalEnergyDialogUIController.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "game/time/InternetConnectionChecker.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

PreMatchScreenUIController::LeagueSource& LeagueSourceSlot() {
    static PreMatchScreenUIController::LeagueSource source;
    return source;
}

/// Loads `name` when the game has that screen; until then the tap does nothing.
bool LoadIfPresent(const char* name) {
    auto& scenes = eng::Engine::Instance().Scenes();
    if (!scenes.Has(name)) {
        spdlog::info("PreMatch: no \"{}\" screen yet", name);
        return false;
    }
    scenes.LoadScene(name);
    return true;
}

}  // namespace

// --- the gates -------------------------------------------------------------------------------------

void PreMatchSceneTransitionHandler::GatesIn() {
    if (closing_) return;
    closing_ = true;
    elapsed_ = 0.0f;
}

void PreMatchSceneTransitionHandler::Update() {
    if (!closing_) return;
    elapsed_ += eng::Engine::Instance().Time().UnscaledDeltaTime();
    const float t = std::clamp(elapsed_ / GATES_SECONDS, 0.0f, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);
    // From off screen to meeting in the middle.
    if (leftGate) leftGate->SetLocalPosition({-1500.0f + 1020.0f * eased, 0.0f});
    if (rightGate) rightGate->SetLocalPosition({1500.0f - 1020.0f * eased, 0.0f});
    if (leftGate) leftGate->SetActive(true);
    if (rightGate) rightGate->SetActive(true);
    if (t >= 1.0f) OpenMatchMaking();
}

void PreMatchSceneTransitionHandler::OpenMatchMaking() {
    if (opened_) return;
    opened_ = true;
    eng::Engine::Instance().Scenes().LoadScene(MATCHMAKING_SCENE);
}

// --- the screen ------------------------------------------------------------------------------------

void PreMatchScreenUIController::SetLeagueSource(LeagueSource source) {
    LeagueSourceSlot() = std::move(source);
}

PreMatchScreenUIController::PreMatchScreenUIController(eng::SceneObject& owner) : eng::Component(owner) {}

PreMatchScreenUIController::~PreMatchScreenUIController() = default;

void PreMatchScreenUIController::Start() {
    const bool energyOn = RemoteConfigManger::Instance().IsGlobalEnergyEnabled();
    if (energyView) energyView->SetActive(energyOn);
    RefreshEnergy();

    const ProfileManager& profiles = ProfileManager::Instance();
    const SkinsData worn = profiles.GetProfileSkin().ToSkinsData();
    if (head) head->SetSkins(worn);
    if (figure) {
        skins_ = std::make_unique<CharacterSkinManager>(figure);
        skins_->SetupSkins(worn);
    }
    if (playerName) playerName->text = profiles.GetUserName();

    ScreenTransferData::Instance().lastOpenedScreen = LAST_OPENED_SCREEN;

    ShowLeague(false);
    if (connectionChecker)
        connectionChecker->CheckInternetConnection([this](bool connected) { ShowLeague(connected); });
}

void PreMatchScreenUIController::Update() {
    if (eng::Engine::Instance().InputState().BackPressed()) OnHardwareBackClick();
}

void PreMatchScreenUIController::RefreshEnergy() {
    if (!energyText) return;
    const GlobalEnergyCharacterData data = GlobalEnergyManager::Instance().GetCharacterGlobalEnergy();
    energyText->text =
        std::to_string(data.currentEnergy) + " / " + std::to_string(GlobalEnergyManager::MAX_GLOBAL_ENERGY);
}

void PreMatchScreenUIController::ShowLeague(bool connected) {
    PreMatchLeagueTable table;
    if (connected && LeagueSourceSlot()) table = LeagueSourceSlot()();
    const bool show = connected && !table.rows.empty();
    if (leagueView) leagueView->SetActive(show);
    if (noLeagueView) noLeagueView->SetActive(!show);
    if (seasonCountdown) seasonCountdown->text = show ? table.seasonCountdown : std::string();
    for (std::size_t i = 0; i < leagueRows.size(); ++i) {
        eng::Text* line = leagueRows[i];
        if (!line) continue;
        if (!show || i >= table.rows.size()) {
            line->text.clear();
            continue;
        }
        const PreMatchLeagueRow& row = table.rows[i];
        const std::string text =
            std::to_string(row.place) + ". " + row.name + "   " + std::to_string(row.points);
        line->text = row.isPlayer ? "<color=#FFCA00>" + text + "</color>" : text;
    }
}

void PreMatchScreenUIController::OnClickPlay() {
    if (transition && transition->IsClosing()) return;
    if (RemoteConfigManger::Instance().IsGlobalEnergyEnabled() &&
        !GlobalEnergyManager::Instance().CanStartMatch()) {
        GlobalEnergyDialogUIController::Open(GlobalEnergyManager::GetCurrentCharacterId(),
                                             [this] { RefreshEnergy(); });
        return;
    }
    if (transition)
        transition->GatesIn();
    else
        eng::Engine::Instance().Scenes().LoadScene(PreMatchSceneTransitionHandler::MATCHMAKING_SCENE);
}

void PreMatchScreenUIController::OnCharacterClicked() {
    if (!eng::Engine::Instance().Scenes().Has(TEAM_SCENE)) return;
    ScreenTransferData::Instance().playerBackSceneName = SCREEN_NAME;
    LoadIfPresent(TEAM_SCENE);
}

void PreMatchScreenUIController::OnBackClicked() {
    LoadIfPresent(MAIN_SCENE);
}

}  // namespace sky
