/*
 * Builds the leaderboard screen and fills it once the board has been read. Create assembles the
 * objects and stores pointers to them in the controller; Start shows the loading view and asks
 * LeaderboardManager for the rows. The answer goes to ShowLeaderboard, which keeps copies of the
 * rows and the profile and gives the scroll list one callback to make a row and one to bind it.
 * List rows and the summary row share BuildRow and FillRow, so a change to either affects both.
 */
#include "game/league/LeaderboardUIController.h"

#include <spdlog/spdlog.h>

#include "game/character/CharacterHeadView.h"
#include "game/core/Analytics.h"
#include "game/core/LocalizationManager.h"
#include "game/core/ScreenFlow.h"
#include "game/core/SharedTypes.h"
#include "game/core/SortingLayers.h"
#include "game/core/UiBuilders.h"
#include "game/league/LeaderboardManager.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

// One function object shared by all controllers, constructed on first use. The returned reference
// lets SetExitAction replace it and OnClickBack read it at the moment of the click.
std::function<void()>& ExitAction() {
    static std::function<void()> action;
    return action;
}

// Create registers these before it builds the objects that use them; a picture newly used by this
// screen belongs here too.
constexpr const char* PICTURES[] = {
    "Court/OpenSky",
    "UI/Common/Panel",
    "UI/Common/Button",
    "UI/Controls/ArrowLeft",
    LeaderboardUIController::ITEM_BACKGROUND,
    LeaderboardUIController::MY_ITEM_BACKGROUND,
    LeaderboardUIController::HEAD_BACKGROUND,
};

// Columns of a row, from its centre (rows are ROW_WIDTH wide).
constexpr float ROW_WIDTH = 1400.0f;
constexpr float LIST_HEIGHT = 700.0f;
// The vertical reference for the layout: the header, the list and the summary row are all placed
// relative to it, so moving it moves the three together.
constexpr float LIST_TOP = 340.0f;
constexpr float ROW_SPACING = 8.0f;
constexpr float PLACE_X = -620.0f;
constexpr float HEAD_X = -520.0f;
constexpr float HEAD_SIZE = 76.0f;
constexpr float NAME_X = -465.0f;
constexpr float POINTS_X = 330.0f;
constexpr float WIN_RATE_X = 560.0f;
constexpr float ROW_FONT = 34.0f;

using ui::Child;
using ui::Label;
using ui::Picture;

const eng::Color HEADING_COLOR = eng::Color::Hex(0x8FB4FF);
const eng::Color PLACE_COLOR = eng::Color::Hex(0xFFD75E);

/// One row's objects under `parent`: background, place, head, name, points, win rate.
LeaderboardUIController::RowView BuildRow(eng::Scene& scene, eng::SceneObject* parent,
                                          const std::string& name, float width, float height) {
    LeaderboardUIController::RowView view;
    // All other pieces hang under this root, so a whole row is shown, hidden or moved through it
    // alone.
    view.root = &Child(scene, parent, name);
    view.root->AddComponent<eng::UiRect>(eng::Vec2{width, height});
    view.background = &Picture(scene, view.root, "Background", {}, LeaderboardUIController::ITEM_BACKGROUND,
                               {width, height})
                           .gameObject();
    view.place = &Label(scene, view.root, "Place", {PLACE_X, 0.0f}, ROW_FONT, {}, PLACE_COLOR);
    eng::SceneObject& head = Child(scene, view.root, "Head", {HEAD_X, 0.0f});
    view.head = &head.AddComponent<CharacterHeadView>(HEAD_SIZE);
    view.head->SetBackground(LeaderboardUIController::HEAD_BACKGROUND);
    view.name = &Label(scene, view.root, "Name", {NAME_X, 0.0f}, ROW_FONT, {}, eng::Color::White(),
                       eng::Text::Align::Left);
    // Names come from other players: whatever tags they hold are shown, never obeyed.
    view.name->richText = false;
    view.points = &Label(scene, view.root, "Points", {POINTS_X, 0.0f}, ROW_FONT);
    view.winRate = &Label(scene, view.root, "WinRate", {WIN_RATE_X, 0.0f}, ROW_FONT);
    return view;
}

// Starts from the default skins because an id carries only two parts: "2-5" sets type "2" and head
// "5", and the rest keeps its default. No check is made here; FromEntry has already replaced
// unknown characters by "1-1".
SkinsData CharacterLook(const std::string& characterId) {
    SkinsData look = CharacterSkinManager::GetDefaultSkins();
    look.typeId = CharacterSkinManager::GetTypeIdFromCharacterId(characterId);
    look.headId = CharacterSkinManager::GetHeadIdFromCharacterId(characterId);
    return look;
}

}  // namespace

LeaderboardUIController::LeaderboardUIController(eng::SceneObject& owner) : eng::Component(owner) {}

LeaderboardUIController::~LeaderboardUIController() = default;

void LeaderboardUIController::SetExitAction(std::function<void()> action) {
    ExitAction() = std::move(action);
}

std::string LeaderboardUIController::WinRateText(int wins, int draws, int loses) {
    return std::to_string(LeaderboardUIEntity::WinRatePercent(wins, draws, loses)) + "%";
}

// Relies on `rows` being in board order, since the place is the index plus one. A player who is
// not listed gets the place after the last row while the board has room: 40 rows with capacity
// 1000 give "41.". On a full board the answer is ">1000.". A negative capacity is raised to 0
// before the cast, which would otherwise turn it into a huge unsigned number.
std::string LeaderboardUIController::SummaryPlace(const std::vector<LeaderboardUIEntity>& rows,
                                                  const std::string& profileId, int capacity) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].userId == profileId) return std::to_string(i + 1) + ".";
    if (rows.size() < static_cast<std::size_t>(std::max(capacity, 0)))
        return std::to_string(rows.size() + 1) + ".";
    return ">" + std::to_string(capacity) + ".";
}

// The loading state is set before the request, so that even an answer delivered during the call
// would not be hidden again by these lines.
void LeaderboardUIController::Start() {
    ScreenTransferData::Instance().lastOpenedScreen = SCREEN_NAME;
    Analytics::Instance().Screen(SCREEN_EVENT);
    if (progressView) progressView->SetActive(true);
    if (list) list->gameObject().SetActive(false);
    if (summary.root) summary.root->SetActive(false);
    // The callback keeps only a weak reference to `alive_`, which is destroyed with the
    // controller. An answer that arrives after the screen has gone finds it expired and never
    // touches `this`.
    LeaderboardManager::Instance().GetLeaderboard(
        [this, alive = std::weak_ptr<int>(alive_)](const std::vector<LeaderboardUIEntity>& rows) {
            if (alive.lock()) ShowLeaderboard(rows);
        });
}

// The device key takes the same path as the button, so `leaving_` guards both.
void LeaderboardUIController::Update() {
    if (eng::Engine::Instance().InputState().BackPressed()) OnHardwareBackClick();
}

// Read from the view itself rather than a separate flag, so it stays true until ShowLeaderboard
// hides the view.
bool LeaderboardUIController::IsLoading() const {
    return progressView && progressView->ActiveSelf();
}

void LeaderboardUIController::FillRow(const RowView& view, const std::string& place,
                                      const LeaderboardUIEntity& entry, bool own) const {
    // The picture is set in both cases, so a row object bound first to the player and later to
    // someone else loses its highlight.
    if (view.background)
        if (auto* sprite = view.background->GetComponent<eng::Sprite>())
            sprite->picture = own ? MY_ITEM_BACKGROUND : ITEM_BACKGROUND;
    view.place->text = place;
    view.points->text = std::to_string(entry.totalPoints);
    view.winRate->text = WinRateText(entry.wins, entry.draws, entry.loses);
    // Only the name and look come from the profile here; points and win rate come from `entry` for
    // every row. The profile's name has not been through FromEntry, so it is cut and cleaned now,
    // while `entry.username` already was.
    if (own && profile_) {
        view.name->text = LeaderboardUIEntity::DisplayName(profile_->username);
        view.head->SetSkins(profile_->skin.ToSkinsData());
    } else {
        view.name->text = entry.username;
        view.head->SetSkins(CharacterLook(entry.userCharacter));
    }
}

// Finds the view by comparing root pointers, since the list hands back only the scene object. An
// index outside the stored rows is ignored; index 0 is shown as "1.".
void LeaderboardUIController::BindRow(eng::SceneObject& row, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return;
    for (const RowView& view : rowViews_) {
        if (view.root != &row) continue;
        const LeaderboardUIEntity& entry = rows_[static_cast<std::size_t>(index)];
        FillRow(view, std::to_string(index + 1) + ".", entry, profile_ && entry.userId == profile_->id);
        return;
    }
}

void LeaderboardUIController::ShowLeaderboard(const std::vector<LeaderboardUIEntity>& rows) {
    // Both copies must be in place before SetItemCount, because BindRow reads them to fill a row
    // and to recognise the player's own.
    rows_ = rows;
    profile_ = ProfileManager::Instance().GetProfile();
    if (progressView) progressView->SetActive(false);
    if (list) {
        list->gameObject().SetActive(true);
        eng::Scene& scene = gameObject().GetScene();
        // The first callback records each new row's view so that BindRow can find it later. It
        // returns the scene object and not the vector element, so growth of `rowViews_` does not
        // invalidate the reference.
        list->SetItemCount(
            static_cast<int>(rows_.size()), ROW_HEIGHT,
            [this, &scene](eng::SceneObject& content) -> eng::SceneObject& {
                rowViews_.push_back(BuildRow(scene, &content, "Row", ROW_WIDTH, ROW_HEIGHT));
                return *rowViews_.back().root;
            },
            [this](eng::SceneObject& row, int index) { BindRow(row, index); });
    }
    if (summary.root && profile_) {
        summary.root->SetActive(true);
        // Built from the profile's statistics instead of searched for in the rows, so a player who
        // is not on the board still gets a summary. The username stays empty because FillRow takes
        // it from the profile.
        LeaderboardUIEntity own;
        own.userId = profile_->id;
        own.wins = profile_->statistics.wins;
        own.draws = profile_->statistics.draws;
        own.loses = profile_->statistics.loses;
        // The same formula as in FromEntry, and the two must stay alike: 10 wins and 4 draws give
        // 34. The cast comes before the multiplication so that it is done in 64 bits.
        own.totalPoints = 3 * static_cast<std::int64_t>(own.wins) + own.draws;
        FillRow(summary, SummaryPlace(rows_, profile_->id, LeaderboardManager::GetCapacity()), own, true);
    }
}

// A true result from LeaveToMain blocks further presses; a false one leaves back usable for
// another try.
void LeaderboardUIController::OnClickBack() {
    if (leaving_) return;
    leaving_ = ScreenFlow::LeaveToMain(ExitAction(), "LeaderboardUIController");
}

LeaderboardUIController& LeaderboardUIController::Create(eng::Scene& scene) {
    eng::Resources& res = eng::Engine::Instance().Res();
    for (const char* picture : PICTURES) res.RegisterPicture(picture);

    eng::SceneObject& canvas = scene.CreateObject("LeaderboardCanvas");
    canvas.sortingLayer = layers::UI;
    auto& canvasComponent = canvas.AddComponent<eng::Canvas>();
    const float height = canvasComponent.CanvasHeight();

    // The backdrop is 40 units larger than the canvas each way, so it reaches 20 past every edge.
    Picture(scene, &canvas, "Sky", {}, "Court/OpenSky", {eng::kReferenceWidth + 40.0f, height + 40.0f});
    Picture(scene, &canvas, "Shade", {}, "UI/Common/Panel", {eng::kReferenceWidth + 40.0f, height + 40.0f},
            eng::Color::Hex(0x0A0F1C, 0.45f));
    Picture(scene, &canvas, "Card", {0.0f, -20.0f}, "UI/Common/Panel", {1560.0f, 1010.0f},
            eng::Color::Hex(0x121826, 0.94f));

    // Added before the parts so that the button handler can capture it and each part can be stored
    // in it as it is made.
    auto& controller = canvas.AddComponent<LeaderboardUIController>();
    Label(scene, &canvas, "Title", {0.0f, 440.0f}, 64.0f,
          LocalizationManager::GetLocalizeString("string_leaderboard_title"))
        .uppercase = true;

    eng::Button& back =
        eng::Button::Create(scene, &canvas, "BtnBack", {110.0f, 110.0f}, {}, eng::Color::Hex(0x22304A, 0.9f));
    back.gameObject().sortingLayer.clear();
    back.gameObject().SetLocalPosition({-850.0f, 440.0f});
    back.Icon("UI/Controls/ArrowLeft", {64.0f, 64.0f}).gameObject().sortingLayer.clear();
    back.onClick = [&controller] { controller.OnClickBack(); };
    controller.backButton = &back;

    // The headings use the same column constants as BuildRow and share the rows' centre, which
    // keeps them above their columns.
    eng::SceneObject& header = Child(scene, &canvas, "Header", {0.0f, LIST_TOP + 28.0f});
    Label(scene, &header, "Place", {PLACE_X, 0.0f}, 24.0f, "#", HEADING_COLOR);
    Label(scene, &header, "Name", {NAME_X, 0.0f}, 24.0f,
          LocalizationManager::GetLocalizeString("string_leaderboard_player"), HEADING_COLOR,
          eng::Text::Align::Left)
        .uppercase = true;
    Label(scene, &header, "Points", {POINTS_X, 0.0f}, 24.0f,
          LocalizationManager::GetLocalizeString("string_leaderboard_points"), HEADING_COLOR)
        .uppercase = true;
    Label(scene, &header, "WinRate", {WIN_RATE_X, 0.0f}, 24.0f,
          LocalizationManager::GetLocalizeString("string_leaderboard_win_rate"), HEADING_COLOR)
        .uppercase = true;

    // Positioned by its centre: 340 - 350 = -10, so the list spans 340 down to -360.
    eng::SceneObject& listObject =
        Child(scene, &canvas, "LeaderboardList", {0.0f, LIST_TOP - 0.5f * LIST_HEIGHT});
    auto& scroll = listObject.AddComponent<eng::ScrollList>(eng::Vec2{ROW_WIDTH + 20.0f, LIST_HEIGHT});
    scroll.spacing = ROW_SPACING;
    scroll.paddingTop = 4.0f;
    scroll.paddingBottom = 4.0f;
    controller.list = &scroll;

    eng::SceneObject& progress = Child(scene, &canvas, "ProgressView", {0.0f, 20.0f});
    Label(scene, &progress, "Text", {}, 48.0f, LOADING_TEXT);
    controller.progressView = &progress;

    // A child of the canvas and not of the list, so scrolling does not move it. Its centre is 340
    // - 700 - 70 = -430; at 90 high its top is -385, which leaves 25 units below the list.
    controller.summary = BuildRow(scene, &canvas, "SummaryRow", ROW_WIDTH + 20.0f, 90.0f);
    controller.summary.root->SetLocalPosition({0.0f, LIST_TOP - LIST_HEIGHT - 70.0f});
    // As it opens: loading, until the rows come.
    listObject.SetActive(false);
    controller.summary.root->SetActive(false);
    return controller;
}

void RegisterLeaderboardScene() {
    // Nothing is built at registration; the objects are made when the engine runs this function
    // with a scene. The returned controller can be ignored because the canvas object holds it.
    eng::Engine::Instance().Scenes().Register(LeaderboardUIController::SCREEN_NAME, [](eng::Scene& scene) {
        LeaderboardUIController::Create(scene);
    });
}

}  // namespace sky
