/*
 * Runs the league screen: a header with the league and the season countdown, and two tabs, the
 * table and the rewards. RegisterLeagueScene supplies the scene's builder, which registers
 * pictures and calls Create to build the objects and wire the buttons. Start shows what the local
 * entry already knows and asks LeagueManager for the table. The answer may arrive after a season
 * change, so ShowTable refreshes the header and only then fills the rewards tab. A lifetime token
 * keeps a late answer from touching a destroyed controller.
 */
#include "game/league/LeagueScreenUIController.h"

#include <spdlog/spdlog.h>

#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "game/core/ScreenFlow.h"
#include "game/core/SortingLayers.h"
#include "game/league/LeagueLeftTime.h"
#include "game/league/LeagueManager.h"
#include "game/league/LeagueRewardsDialog.h"
#include "game/league/LeagueRewardsView.h"
#include "game/league/LeagueTableRow.h"
#include "game/league/LeagueTableView.h"
#include "game/league/LeagueUi.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/time/InternetConnectionChecker.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

// The shared height of the header's parts; the league name is set 26 above it (481) and the
// countdown 34 below it (421).
constexpr float HEADER_Y = 455.0f;
constexpr eng::Vec2 TAB_SIZE{300.0f, 90.0f};
constexpr eng::Color TAB_SELECTED = eng::Color::Hex(0x3D8BFF);
constexpr eng::Color TAB_IDLE = eng::Color::Hex(0x2A3558);
constexpr eng::Color BACKDROP = eng::Color::Hex(0x0F1836);
constexpr eng::Color HEADER_BAND = eng::Color::Hex(0x17234A, 0.95f);
constexpr eng::Color COUNTDOWN_COLOR = eng::Color::Hex(0xC9D3E6);
constexpr const char* BACK_ICON = "UI/Controls/ArrowLeft";

// Handed to the resources before the screen is built. The characters' pictures are not listed
// because CharacterSkinManager registers its own.
constexpr const char* PICTURES[] = {
    "UI/Common/Panel",
    "UI/Common/Button",
    "UI/Common/ic_coin",
    "UI/Common/ic_crystall",
    BACK_ICON,
    LeagueManager::NO_BADGE_IMAGE_PATH,
    LeagueTableRow::ROW_PICTURE,
    LeagueTableRow::OWN_ROW_PICTURE,
    LeagueManager::LEAGUE_PLATINUM_1_IMAGE_PATH,
    LeagueManager::LEAGUE_PLATINUM_2_IMAGE_PATH,
    LeagueManager::LEAGUE_PLATINUM_3_IMAGE_PATH,
    LeagueManager::LEAGUE_GOLD_1_IMAGE_PATH,
    LeagueManager::LEAGUE_GOLD_2_IMAGE_PATH,
    LeagueManager::LEAGUE_GOLD_3_IMAGE_PATH,
    LeagueManager::LEAGUE_SILVER_1_IMAGE_PATH,
    LeagueManager::LEAGUE_SILVER_2_IMAGE_PATH,
    LeagueManager::LEAGUE_SILVER_3_IMAGE_PATH,
    LeagueManager::LEAGUE_BRONZE_1_IMAGE_PATH,
    LeagueManager::LEAGUE_BRONZE_2_IMAGE_PATH,
    LeagueManager::LEAGUE_BRONZE_3_IMAGE_PATH,
};

// One action for the whole process, kept outside the controller so that it can be set before a
// screen exists and outlasts each one.
std::function<void()>& ExitAction() {
    static std::function<void()> action;
    return action;
}

std::string Text(const char* key) {
    return LocalizationManager::GetLocalizeString(key);
}

eng::Button& MakeButton(eng::Scene& scene, eng::SceneObject& parent, const char* name, eng::Vec2 position,
                        eng::Vec2 size, const std::string& text, eng::Color tint) {
    eng::Button& button = eng::Button::Create(scene, &parent, name, size, text, tint);
    button.gameObject().sortingLayer.clear();
    button.gameObject().SetLocalPosition(position);
    // The label is looked up by name and skipped when the button has none.
    if (eng::SceneObject* label = button.gameObject().FindChild("Label")) label->sortingLayer.clear();
    return button;
}

// Looks only at the canvas's direct children, and an inactive dialog does not count as open.
bool DialogOpen() {
    const eng::SceneObject& canvas = DialogHelper::DialogCanvas();
    for (const auto& child : canvas.Children())
        if (child->ActiveSelf() && child->GetComponent<eng::Dialog>()) return true;
    return false;
}

}  // namespace

LeagueScreenUIController::LeagueScreenUIController(eng::SceneObject& owner) : eng::Component(owner) {}

LeagueScreenUIController::~LeagueScreenUIController() = default;

// Replaces the earlier action.
void LeagueScreenUIController::SetExitAction(std::function<void()> action) {
    ExitAction() = std::move(action);
}

// The header and the loading state come first, since the table may have to wait for a season check
// and the store. The reward offer comes after the table request, so its check queues behind that
// one if it is still waiting and can hand out a reward settled there.
void LeagueScreenUIController::Start() {
    ShowLeague();
    SelectTab(true);
    if (tableView) tableView->ShowLoading();
    // The callback holds a bare pointer to this controller, and the league manager outlives the
    // scene. The weak copy lets the callback find out whether the controller is still there
    // without keeping anything alive.
    std::weak_ptr<bool> alive = alive_;
    LeagueManager::Instance().GetTableLeague([this, alive](const std::vector<ProfileLeague>& rows) {
        // Must stay ahead of any use of a member.
        if (alive.expired()) return;
        ShowTable(rows);
    });
    // Until the main screen exists, a reward waiting from the last season is handed out here.
    if (!eng::Engine::Instance().Scenes().Has(MAIN_SCENE))
        LeagueRewardsDialog::OfferLeagueRewards(connection);
}

void LeagueScreenUIController::Update() {
    // A dialog answers the back key itself: the player leaves the screen only from the screen.
    if (eng::Engine::Instance().InputState().BackPressed() && !DialogOpen()) OnHardwareBackClick();
}

void LeagueScreenUIController::OnDestroy() {
    // Drops the controller's own hold on the token, so the copy in a pending table request expires
    // and its answer is ignored.
    alive_.reset();
}

// Without an entry the manager answers with "league12", so the header still gets a name and an
// icon. It runs at start and again with the table.
void LeagueScreenUIController::ShowLeague() {
    const League league = LeagueManager::Instance().GetCurrentLeague();
    if (leagueName) leagueName->text = LeagueManager::Instance().GetLeagueName(league.id);
    if (leagueIcon) leagueIcon->picture = league.image;
}

void LeagueScreenUIController::ShowTable(const std::vector<ProfileLeague>& rows) {
    tableShown_ = true;
    // A season change on the way here may have moved the player to another league.
    ShowLeague();
    const auto profile = ProfileManager::Instance().GetProfile();
    // Read now and not in Start, so it matches the entry the rows were built from. Without a
    // profile or an entry it stays empty.
    const std::string playerId = profile && profile->league ? profile->league->id : std::string();
    const League league = LeagueManager::Instance().GetCurrentLeague();
    if (tableView) tableView->SetTable(rows, league, playerId);
    // Filled on the first table answer, when the season check is over: a player just moved from
    // "league12" to "league11" gets the "league11" row marked. The flag keeps later calls from
    // adding the ladder a second time.
    if (rewardsView && !rewardsFilled_) {
        rewardsFilled_ = true;
        rewardsView->Fill(LeagueManager::Instance().GetLeagues(), league.id);
    }
}

// Only switches which view is active and recolours the buttons; both views keep their contents. It
// sends no analytics, so the call from Start is not counted as a click.
void LeagueScreenUIController::SelectTab(bool table) {
    if (tableView) tableView->gameObject().SetActive(table);
    if (rewardsView) rewardsView->gameObject().SetActive(!table);
    auto look = [](eng::Button* button, bool selected) {
        if (!button) return;
        if (auto* sprite = button->gameObject().GetComponent<eng::Sprite>())
            sprite->tint = selected ? TAB_SELECTED : TAB_IDLE;
    };
    look(tableTab, table);
    look(rewardsTab, !table);
}

void LeagueScreenUIController::OnTableTabClick() {
    Analytics::Instance().Event(EVENT_MY_LEAGUE_CLICK);
    SelectTab(true);
}

void LeagueScreenUIController::OnRewardsTabClick() {
    Analytics::Instance().Event(EVENT_REWARDS_CLICK);
    SelectTab(false);
}

void LeagueScreenUIController::OnBackClick() {
    // Once leaving has begun, more presses do nothing. A false answer from LeaveToMain leaves the
    // flag clear, so the next press tries again.
    if (leaving_) return;
    leaving_ = ScreenFlow::LeaveToMain(ExitAction(), "League screen");
}

LeagueScreenUIController& LeagueScreenUIController::Create(eng::Scene& scene) {
    using leagueui::Child;
    using leagueui::Label;
    using leagueui::Picture;
    eng::SceneObject& canvas = scene.CreateObject("LeagueUI");
    canvas.sortingLayer = layers::UI;
    // Marks this canvas as the scene's dialog canvas, where the rewards dialog opens and where
    // DialogOpen looks.
    canvas.tag = DialogHelper::DIALOG_CANVAS_TAG;
    canvas.AddComponent<eng::Canvas>();
    // Added before the parts, so that each can be stored in its field as it is made.
    auto& controller = canvas.AddComponent<LeagueScreenUIController>();

    Picture(scene, &canvas, "Backdrop", {}, "UI/Common/Panel", {4000.0f, 4000.0f}, BACKDROP);
    Picture(scene, &canvas, "HeaderBand", {0.0f, HEADER_Y}, "UI/Common/Panel", {1880.0f, 150.0f},
            HEADER_BAND);

    eng::Button& back = MakeButton(scene, canvas, "BtnBack", {-865.0f, HEADER_Y}, {110.0f, 110.0f}, {},
                                   eng::Color::Hex(0x22304A));
    back.Icon(BACK_ICON, {64.0f, 64.0f}).gameObject().sortingLayer.clear();
    // Capturing the controller by reference holds because the button sits under the canvas object
    // that owns it.
    back.onClick = [&controller] { controller.OnBackClick(); };
    controller.backButton = &back;

    // Has no picture until ShowLeague sets the league's badge.
    controller.leagueIcon = &Picture(scene, &canvas, "LeagueIcon", {-725.0f, HEADER_Y}, {}, {124.0f, 124.0f});
    controller.leagueName = &Label(scene, &canvas, "LeagueName", {-650.0f, HEADER_Y + 26.0f}, 52.0f,
                                   eng::Color::White(), eng::Text::Align::Left);
    eng::Text& countdown = Label(scene, &canvas, "SeasonLeftTime", {-650.0f, HEADER_Y - 34.0f}, 30.0f,
                                 COUNTDOWN_COLOR, eng::Text::Align::Left, false);
    auto& leftTime =
        countdown.gameObject().AddComponent<LeagueLeftTime>(&countdown, Text("string_league_season_ends"));
    // Composed once here, so the label has its text from the moment it is built.
    countdown.text = leftTime.Compose();

    controller.tableTab = &MakeButton(scene, canvas, "BtnMyLeague", {430.0f, HEADER_Y}, TAB_SIZE,
                                      Text("string_league_my_league"), TAB_SELECTED);
    controller.rewardsTab = &MakeButton(scene, canvas, "BtnRewards", {760.0f, HEADER_Y}, TAB_SIZE,
                                        Text("string_league_rewards_tab"), TAB_IDLE);
    controller.tableTab->onClick = [&controller] { controller.OnTableTabClick(); };
    controller.rewardsTab->onClick = [&controller] { controller.OnRewardsTabClick(); };

    controller.tableView = &LeagueTableView::Create(scene, &canvas);
    controller.rewardsView = &LeagueRewardsView::Create(scene, &canvas);
    // Matches the tab colours given above, with the table selected; Start sets the same state
    // again.
    controller.rewardsView->gameObject().SetActive(false);
    // The checker lives on an object of this scene and is passed to the reward offer in Start.
    controller.connection =
        &Child(scene, &canvas, "InternetConnectionChecker").AddComponent<InternetConnectionChecker>();
    return controller;
}

void RegisterLeagueScene() {
    eng::Engine& engine = eng::Engine::Instance();
    // Only stores the builder under the scene's name. When it runs, the pictures must be
    // registered before Create, which already uses them.
    engine.Scenes().Register(LeagueScreenUIController::SCENE_NAME, [](eng::Scene& scene) {
        eng::Resources& res = eng::Engine::Instance().Res();
        for (const char* picture : PICTURES) res.RegisterPicture(picture);
        CharacterSkinManager::RegisterPictures();
        LeagueScreenUIController::Create(scene);
    });
}

}  // namespace sky
