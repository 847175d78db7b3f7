/*
 * Drives the screen before a match: it shows the worn outfit, energy and league table, and leads
 * on to matchmaking. Start draws everything with the no-league view first, then a connection check
 * and the league source may replace that view through later callbacks. Play either opens the
 * energy dialog or starts the gates, whose own Update slides them shut and then loads the next
 * scene. The league source sits in one static slot, so it outlives any single screen.
 */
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
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

// A function-local static is built on first use, so a source can be set before any screen exists
// and without depending on the order of static initialisation.
PreMatchLeagueSource& LeagueSourceSlot() {
    static PreMatchLeagueSource source;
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
    // A repeated call must not reset the elapsed time, or the gates would jump back to the start.
    if (closing_) return;
    closing_ = true;
    elapsed_ = 0.0f;
}

void PreMatchSceneTransitionHandler::Update() {
    if (!closing_) return;
    // Unscaled time keeps the gates moving at the same pace whatever the game's time scale is.
    elapsed_ += eng::Engine::Instance().Time().UnscaledDeltaTime();
    const float t = std::clamp(elapsed_ / GATES_SECONDS, 0.0f, 1.0f);
    // Smoothstep: slow at both ends, fastest in the middle. Halfway through, eased is 0.5 and the
    // left gate is at -1500 + 510 = -990; at the end it rests at -480 and the right one at 480.
    const float eased = t * t * (3.0f - 2.0f * t);
    // From off screen to meeting in the middle.
    if (leftGate) leftGate->SetLocalPosition({-1500.0f + 1020.0f * eased, 0.0f});
    if (rightGate) rightGate->SetLocalPosition({1500.0f - 1020.0f * eased, 0.0f});
    // Shown only after being placed, so a gate never appears at the position it had in the scene.
    if (leftGate) leftGate->SetActive(true);
    if (rightGate) rightGate->SetActive(true);
    if (t >= 1.0f) OpenMatchMaking();
}

void PreMatchSceneTransitionHandler::OpenMatchMaking() {
    // closing_ stays true after the gates have met, so Update keeps calling this for as long as
    // the component is updated; the flag makes the scene load only once.
    if (opened_) return;
    opened_ = true;
    eng::Engine::Instance().Scenes().LoadScene(MATCHMAKING_SCENE);
}

// --- the screen ------------------------------------------------------------------------------------

void PreMatchScreenUIController::SetLeagueSource(PreMatchLeagueSource source) {
    LeagueSourceSlot() = std::move(source);
}

std::vector<PreMatchLeagueRow> PreMatchScreenUIController::RowsAround(
    const std::vector<PreMatchLeagueRow>& rows, std::size_t count) {
    // This early return also guarantees that rows.size() - count below cannot wrap around.
    if (rows.size() <= count) return rows;
    const auto player =
        std::find_if(rows.begin(), rows.end(), [](const PreMatchLeagueRow& row) { return row.isPlayer; });
    std::size_t first = 0;
    if (player != rows.end()) {
        const auto at = static_cast<std::size_t>(player - rows.begin());
        // With 20 rows and a count of 5, a player at index 10 gives first = 8, so rows 8 to 12
        // with the player in the middle. Index 1 gives 0, and index 19 is held at 15 so that the
        // slice still has five rows. Comparing before subtracting avoids unsigned wrap-around near
        // the top.
        first = std::min(at > count / 2 ? at - count / 2 : 0, rows.size() - count);
    }
    const auto begin = rows.begin() + static_cast<std::ptrdiff_t>(first);
    return {begin, begin + static_cast<std::ptrdiff_t>(count)};
}

PreMatchScreenUIController::PreMatchScreenUIController(eng::SceneObject& owner) : eng::Component(owner) {}

// Defined here because the header only forward-declares CharacterSkinManager, and unique_ptr needs
// the complete type to delete it.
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

    // The no-league view comes first and simply stays if there is no checker, no connection, no
    // source or no answer.
    ShowLeague(nullptr);
    if (!connectionChecker) return;
    // Both callbacks may run after the screen is destroyed. They hold only a weak reference to
    // alive_, which expires with the screen, and test it before touching `this`; a strong copy
    // would defeat the test.
    const std::weak_ptr<bool> alive = alive_;
    connectionChecker->CheckInternetConnection([this, alive](bool connected) {
        const auto& source = LeagueSourceSlot().table;
        if (!alive.lock() || !connected || !source) return;
        source([this, alive](const PreMatchLeagueTable& table) {
            if (alive.lock()) ShowLeague(&table);
        });
    });
}

void PreMatchScreenUIController::Update() {
    const auto& countdown = LeagueSourceSlot().seasonCountdown;
    // The label is refreshed every frame while the table shows, so the time left keeps running
    // without asking for the table again.
    if (leagueShown_ && seasonCountdown && countdown) seasonCountdown->text = countdown();
    if (eng::Engine::Instance().InputState().BackPressed()) OnHardwareBackClick();
}

void PreMatchScreenUIController::RefreshEnergy() {
    if (!energyText) return;
    const GlobalEnergyCharacterData data = GlobalEnergyManager::Instance().GetCharacterGlobalEnergy();
    energyText->text =
        std::to_string(data.currentEnergy) + " / " + std::to_string(GlobalEnergyManager::MAX_GLOBAL_ENERGY);
}

void PreMatchScreenUIController::ShowLeague(const PreMatchLeagueTable* table) {
    // A null table and a table without rows count the same. The later reads of `table` are all
    // guarded by this flag, so they never dereference null.
    leagueShown_ = table && !table->rows.empty();
    if (leagueView) leagueView->SetActive(leagueShown_);
    if (noLeagueView) noLeagueView->SetActive(!leagueShown_);
    if (leagueTitle)
        leagueTitle->text = leagueShown_ && !table->leagueName.empty()
                                ? table->leagueName
                                : LocalizationManager::GetLocalizeString("string_league");
    if (leagueIcon) {
        const bool icon = leagueShown_ && !table->leagueIcon.empty();
        if (icon) {
            // The badge's name arrives with the table at run time, so the picture is registered
            // before the sprite refers to it.
            eng::Engine::Instance().Res().RegisterPicture(table->leagueIcon);
            leagueIcon->picture = table->leagueIcon;
        }
        leagueIcon->gameObject().SetActive(icon);
    }
    const auto& countdown = LeagueSourceSlot().seasonCountdown;
    if (seasonCountdown) seasonCountdown->text = leagueShown_ && countdown ? countdown() : std::string();
    // The number of row labels wired into the scene decides how many rows are shown.
    const std::vector<PreMatchLeagueRow> rows =
        leagueShown_ ? RowsAround(table->rows, leagueRows.size()) : std::vector<PreMatchLeagueRow>{};
    // The player's own line stands out in gold.
    const auto show = [](eng::Text* label, const PreMatchLeagueRow* row, const std::string& text) {
        if (!label) return;
        label->text = !row ? std::string() : row->isPlayer ? "<color=#FFCA00>" + text + "</color>" : text;
    };
    for (std::size_t i = 0; i < leagueRows.size(); ++i) {
        // Labels beyond the last row get a null row and are cleared, so no text remains from an
        // earlier table.
        const PreMatchLeagueRow* row = i < rows.size() ? &rows[i] : nullptr;
        show(leagueRows[i], row, row ? std::to_string(row->place) + ". " + row->name : std::string());
        // The points labels may be fewer than the row labels, or absent.
        if (i < leaguePoints.size())
            show(leaguePoints[i], row, row ? std::to_string(row->points) : std::string());
    }
}

void PreMatchScreenUIController::OnClickPlay() {
    // IsClosing stays true from the first accepted tap, so further taps neither open the dialog
    // nor start a second transition.
    if (transition && transition->IsClosing()) return;
    if (RemoteConfigManger::Instance().IsGlobalEnergyEnabled() &&
        !GlobalEnergyManager::Instance().CanStartMatch()) {
        // Play stops here even if energy is gained in the dialog; the callback only updates the
        // number, and the player has to tap Play again.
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
    // Checked before the return scene is recorded, so playerBackSceneName is left alone when the
    // team screen cannot open.
    if (!eng::Engine::Instance().Scenes().Has(TEAM_SCENE)) return;
    ScreenTransferData::Instance().playerBackSceneName = SCREEN_NAME;
    LoadIfPresent(TEAM_SCENE);
}

void PreMatchScreenUIController::OnBackClicked() {
    LoadIfPresent(MAIN_SCENE);
}

}  // namespace sky
