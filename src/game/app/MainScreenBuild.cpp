// The layout of the main screen (MainScreenUIController::Build): the court behind, the character
// on it, the top bar with the level and balances, the tiles of the other screens and Play.

#include <algorithm>
#include <string>
#include <vector>

#include "game/ads/RewardedVideoManager.h"
#include "game/app/MainScreenUIController.h"
#include "game/app/MenuCharacter.h"
#include "game/core/DialogHelper.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyUi.h"
#include "game/profile/LevelExperienceView.h"
#include "game/time/InternetConnectionChecker.h"
#include "platform/core/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

using namespace dailyui;
using eng::Color;
using eng::Vec2;

// The ground line, with y growing upwards. The stands, the ground sprite and the character are all
// placed from it, so changing it moves them together.
constexpr float GROUND_Y = -295.0f;
constexpr float TOP_BAR_Y = 470.0f;
constexpr Vec2 PILL_SIZE{236.0f, 72.0f};
constexpr Vec2 TILE_SIZE{232.0f, 212.0f};
// Distance between tile centres in both directions. With tiles of 232 by 212 it leaves gaps of 18
// between columns and 38 between rows.
constexpr float TILE_PITCH = 250.0f;
constexpr Vec2 PLAY_SIZE{648.0f, 176.0f};
// The tile rows are centred on this x too, so moving Play sideways takes the tiles along; their
// height is set separately in Build.
constexpr Vec2 PLAY_POSITION{474.0f, -392.0f};
constexpr Color BAR = Color::Hex(0x0B1120, 0.82f);
constexpr Color PILL = Color::Hex(0x0B1120, 0.8f);
constexpr Color TILE = Color::Hex(0x1B2436, 0.92f);
constexpr Color BADGE = Color::Hex(0xFF3B30);

// Asked while Build runs, so scenes must be registered before it; one registered later gets no
// button until the screen is built again.
bool HasScene(const char* scene) {
    return eng::Engine::Instance().Scenes().Has(scene);
}

std::string Upper(const std::string& text) {
    return eng::UpperCase(text);
}

/// A red dot with "!" at the top right of a button; hidden until something waits.
eng::SceneObject& Badge(eng::Scene& scene, eng::SceneObject& button, Vec2 position) {
    eng::SceneObject& badge = Child(scene, &button, "Badge", position);
    badge.AddComponent<eng::Sprite>("UI/Main/Badge", Vec2{56.0f, 56.0f});
    badge.AddComponent<UiPulse>().SetPulse(true);
    Label(scene, &badge, "Mark", {0.0f, 1.0f}, 36.0f, "!");
    badge.SetActive(false);
    return badge;
}

/// One balance: icon, amount and (for the currencies the shop sells) a plus button.
eng::Text& Pill(eng::Scene& scene, eng::SceneObject* parent, const std::string& name, Vec2 position,
                const std::string& icon, eng::Button** plus) {
    eng::SceneObject& pill = Child(scene, parent, name, position);
    Picture(scene, &pill, "Back", {}, "UI/Common/Panel", PILL_SIZE, PILL);
    // The pill is 236 wide, so the icon's centre is at -118 + 34 = -84 and its right edge at -57.
    // The amount starts at -50, just clear of it.
    Picture(scene, &pill, "Icon", {-PILL_SIZE.x / 2 + 34.0f, 0.0f}, icon, {54.0f, 54.0f});
    eng::Text& amount = Label(scene, &pill, "Amount", {-PILL_SIZE.x / 2 + 68.0f, 0.0f}, 36.0f, "0");
    // Left-aligned, so a longer number grows towards the plus button, whose left edge is at 118 -
    // 36 - 29 = 53. That leaves about 103 units for the digits.
    amount.align = eng::Text::Align::Left;
    // A null `plus` means a balance without a button, as for the fans; otherwise the caller
    // receives the new button through it and sets its onClick itself.
    if (plus) {
        *plus = &MakeButton(scene, &pill, "BtnPlus" + name, {PILL_SIZE.x / 2 - 36.0f, 0.0f}, {58.0f, 58.0f},
                            {}, GREEN, 40.0f, "UI/Common/Circle");
        (*plus)->Icon("UI/Main/ic_plus", {40.0f, 40.0f}).gameObject().sortingLayer.clear();
    }
    return amount;
}

struct TileSpec {
    // Names the button's object and is also the key by which the click handler in Build picks its
    // action, so a rename must be made in both places.
    const char* name;
    const char* labelKey;
    const char* icon;
    // Colours only the glow behind the icon, where its alpha is replaced by 0.28; the tile itself
    // has the same colour for every entry.
    Color tint;
    /// The scene the tile opens; null: always offered.
    const char* scene;
};

}  // namespace

// Creates two separate root objects, a backdrop canvas and the main canvas, and fills the
// controller's pointers as the parts are made. The click handlers capture the controller by
// reference; it sits on the canvas above their buttons, so it must not be removed while they can
// still be clicked.
MainScreenUIController& MainScreenUIController::Build(eng::Scene& scene) {
    // The court behind: the sky, the stands and the ground the character stands on.
    eng::SceneObject& backdrop = scene.CreateObject("MainBackdrop");
    backdrop.AddComponent<eng::Canvas>();
    eng::SceneObject& sky = scene.CreateObject("Sky", &backdrop);
    sky.sortingLayer = layers::BACKGROUND;
    sky.AddComponent<eng::Sprite>("Court/Sky", Vec2{2000.0f, 1160.0f});
    eng::SceneObject& stands = scene.CreateObject("Stands", &backdrop);
    stands.sortingLayer = layers::STANDS;
    // The pivot set below is the bottom edge, so the stands begin at -295 + 115 = -180. Their
    // height of 540 + 295 - 115 = 720 brings the top to exactly 540; the 115 here and in the size
    // must change together.
    stands.SetLocalPosition({0.0f, GROUND_Y + 115.0f});
    auto& standsSprite =
        stands.AddComponent<eng::Sprite>("Court/Stands", Vec2{1920.0f, 540.0f - GROUND_Y - 115.0f});
    standsSprite.pivot = {0.5f, 0.0f};
    eng::SceneObject& ground = scene.CreateObject("Ground", &backdrop);
    ground.sortingLayer = layers::COURT;
    ground.SetLocalPosition({0.0f, GROUND_Y});
    auto& groundSprite = ground.AddComponent<eng::Sprite>("Court/Ground", Vec2{2000.0f, 700.0f});
    // The pivot is the top edge, so the ground hangs down from GROUND_Y and its upper border stays
    // on the line where the character stands.
    groundSprite.pivot = {0.5f, 1.0f};
    groundSprite.param = 1.0f;  // down to the bottom of a tall window, not a band of sky under it
    // The crowd stays behind the interface: dimmed, it no longer competes with the buttons.
    eng::SceneObject& dim = scene.CreateObject("StandsShade", &backdrop);
    dim.sortingLayer = layers::STANDS;
    // Same layer as the stands but one order higher, so the shade is drawn over the crowd.
    dim.sortingOrder = 1;
    dim.AddComponent<eng::Sprite>("UI/Common/Panel", Vec2{2200.0f, 1400.0f}, Color::Hex(0x0B1120, 0.55f));
    MenuCharacter& character = MenuCharacter::Create(scene, &backdrop, GROUND_Y);

    eng::SceneObject& canvas = scene.CreateObject("MainCanvas");
    canvas.sortingLayer = layers::UI;
    canvas.AddComponent<eng::Canvas>();
    canvas.tag = DialogHelper::DIALOG_CANVAS_TAG;
    auto& screen = canvas.AddComponent<MainScreenUIController>();
    screen.transition = &canvas.AddComponent<MainSceneTransitionHandler>();
    // RewardedVideoManager looks for a checker on its own object first, so it finds this one and
    // neither searches the scene nor adds a second.
    canvas.AddComponent<InternetConnectionChecker>();
    // The video hook set up in StartGame searches the active scene for this component, so dialogs
    // over this screen can share it with the free-coins button. A new offer from either replaces
    // the one in progress.
    screen.rewardedVideoManager = &canvas.AddComponent<RewardedVideoManager>();
    screen.character = &character;

    // The bars, buttons and tiles all hang under this one object, apart from the canvas that
    // carries the components, so the controller can treat them as a whole.
    eng::SceneObject& ui = Child(scene, &canvas, "Interface");
    screen.interfaceRoot = &ui;

    // Top bar: who the player is on the left, what they have on the right, the gear at the end.
    Picture(scene, &ui, "TopBar", {0.0f, TOP_BAR_Y + 10.0f}, "UI/Common/Panel", {2000.0f, 150.0f}, BAR);
    screen.levelView = &LevelExperienceView::Create(scene, &ui, {-866.0f, TOP_BAR_Y - 14.0f});
    screen.nameText =
        &Label(scene, &ui, "PlayerName", {-812.0f, TOP_BAR_Y + 30.0f}, 34.0f, {}, Color::White());
    screen.nameText->align = eng::Text::Align::Left;

    const bool shop = HasScene(SHOP_SCENE);
    eng::Button* plusCoins = nullptr;
    eng::Button* plusCrystals = nullptr;
    eng::Button* plusDrinks = nullptr;
    // The four pills are 250 apart, at -120, 130, 380 and 630, and 236 wide, which leaves 14
    // between neighbours.
    screen.fansText = &Pill(scene, &ui, "Fans", {-120.0f, TOP_BAR_Y}, "UI/Common/ic_fans", nullptr);
    screen.energyDrinksText =
        &Pill(scene, &ui, "EnergyDrinks", {130.0f, TOP_BAR_Y}, "UI/Common/ic_energy_drink", &plusDrinks);
    // Pill returns only the amount's text, so the pill itself is found by the name passed just
    // above; the two strings must match.
    screen.energyDrinksPill = ui.FindChild("EnergyDrinks");
    screen.crystalsText =
        &Pill(scene, &ui, "Crystals", {380.0f, TOP_BAR_Y}, "UI/Common/ic_crystall", &plusCrystals);
    screen.coinsText = &Pill(scene, &ui, "Coins", {630.0f, TOP_BAR_Y}, "UI/Common/ic_coin", &plusCoins);
    const struct {
        eng::Button* button;
        const char* tab;
    } pluses[] = {{plusCoins, "coins"}, {plusCrystals, "crystals"}, {plusDrinks, "energy_drink"}};
    // All three pointers are set by now, because each of these pills was given an address for its
    // button.
    for (const auto& p : pluses) {
        // Without a shop the button exists but stays hidden, and the balance beside it is still
        // shown.
        p.button->gameObject().SetActive(shop);
        // The handler keeps its own copy, since `p` refers to a local array that is gone when
        // Build returns.
        const std::string tab = p.tab;
        p.button->onClick = [&screen, tab] { screen.OnPlusClicked(tab); };
    }
    eng::Button& settings = MakeButton(scene, &ui, "BtnSettings", {862.0f, TOP_BAR_Y}, {104.0f, 104.0f}, {},
                                       Color::Hex(0x2C3A55), 40.0f, "UI/Common/Circle");
    settings.Icon("UI/Gameplay/ic_settings", {70.0f, 70.0f}).gameObject().sortingLayer.clear();
    settings.onClick = [&screen] { screen.OnSettingsClicked(); };

    // The game's name over the character; a video for free coins under the coins.
    Label(scene, &ui, "Logo", {CHARACTER_X, 316.0f}, 104.0f, "SKYRALLY", GOLD);
    // Shares x = 630 with the coins pill. The pill ends at 470 - 36 = 434 and this button begins
    // at 368 + 36 = 404, so 30 units stay free between them.
    eng::Button& free =
        MakeButton(scene, &ui, "BtnFreeCoins", {630.0f, 368.0f}, {212.0f, 72.0f}, {}, ORANGE, 32.0f);
    eng::SceneObject& adIcon = free.Icon("UI/Common/ic_ad", {52.0f, 52.0f}).gameObject();
    // Moved left to make room for the amount: the icon covers -92 to -40, and the text starts at
    // -30.
    adIcon.SetLocalPosition({-66.0f, 0.0f});
    adIcon.sortingLayer.clear();
    screen.freeCoinsText = &Label(scene, &free.gameObject(), "Amount", {-30.0f, 0.0f}, 32.0f, "+40");
    screen.freeCoinsText->align = eng::Text::Align::Left;
    free.onClick = [&screen] { screen.OnFreeCoinsClicked(); };
    screen.freeCoinsButton = &free;

    // The player screen, under the character.
    if (HasScene(TEAM_SCENE)) {
        eng::Button& team =
            MakeButton(scene, &ui, "BtnTeam", {CHARACTER_X, -426.0f}, {330.0f, 110.0f}, {}, BLUE);
        SetButtonTextWithIcon(team, Localize("string_main_team"), "UI/Main/ic_team", 66.0f);
        team.onClick = [&screen] { screen.OnTeamClicked(); };
    }

    // The other screens as tiles, three to a row from the top; a screen the game lacks leaves no gap.
    const TileSpec entries[] = {
        {"BtnDailyRewards", "string_daily_rewards_title", "UI/Main/ic_daily_rewards", PURPLE, nullptr},
        {"BtnDailyTasks", "string_daily_tasks_title", "UI/Main/ic_daily_tasks", BLUE, DAILY_TASKS_SCENE},
        {"BtnLeague", "string_league", "UI/League/ic_gold_1", ORANGE, LEAGUE_SCENE},
        {"BtnLeaderboard", "string_main_leaderboard", "UI/Main/ic_leaderboard", Color::Hex(0x1FB5D6),
         LEADERBOARD_SCENE},
        {"BtnShop", "string_main_shop", "UI/Main/ic_shop", GREEN, SHOP_SCENE},
        {"BtnTutorial", "string_tutorial_button", "UI/Main/ic_tutorial", GREY, TUTORIAL_SCENE},
    };
    // Holds pointers into the local `entries`, so it is good only during Build. Filtering before
    // the layout is what closes the gaps, as positions are counted from this list.
    std::vector<const TileSpec*> shown;
    for (const TileSpec& entry : entries)
        if (!entry.scene || HasScene(entry.scene)) shown.push_back(&entry);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TileSpec& entry = *shown[i];
        // The row count is rounded up: 6 tiles give 8 / 3 = 2 rows, 4 give 6 / 3 = 2, and 3 give 5
        // / 3 = 1.
        const std::size_t row = i / 3, rows = (shown.size() + 2) / 3;
        // A full row has 3 tiles and the last one what remains: with 5 tiles, row 1 has 5 - 3 = 2.
        const std::size_t inRow = std::min<std::size_t>(3, shown.size() - row * 3);
        // Offset from the middle of the row, in pitches, which centres a short row. Three tiles
        // get -1, 0 and 1 (x = 224, 474, 724), two get -0.5 and 0.5 (349 and 599), and a single
        // one gets 0.
        const float column = static_cast<float>(i % 3) - 0.5f * static_cast<float>(inRow - 1);
        const float x = PLAY_POSITION.x + column * TILE_PITCH;
        // Rows are counted up from the bottom, so the last one is always at -126, just above Play.
        // With two rows the first is at -126 + 250 = 124; with one row it takes the lower place.
        const float y = -126.0f + TILE_PITCH * static_cast<float>(rows - 1 - row);
        eng::Button& tile =
            MakeButton(scene, &ui, entry.name, {x, y}, TILE_SIZE, {}, TILE, 40.0f, "UI/Main/Tile");
        Picture(scene, &tile.gameObject(), "Glow", {0.0f, 22.0f}, "UI/Common/Circle", {124.0f, 124.0f},
                Color{entry.tint.r, entry.tint.g, entry.tint.b, 0.28f});
        Picture(scene, &tile.gameObject(), "TileIcon", {0.0f, 22.0f}, entry.icon, {108.0f, 108.0f});
        eng::Text& label =
            Label(scene, &tile.gameObject(), "Label", {0.0f, -72.0f}, 24.0f, Localize(entry.labelKey));
        label.uppercase = true;
        // The centre is at 98, 88 from the tile's middle, so the 56-unit badge sticks out 10
        // beyond the top and right edges.
        eng::SceneObject& badge =
            Badge(scene, tile.gameObject(), {TILE_SIZE.x / 2 - 18.0f, TILE_SIZE.y / 2 - 18.0f});
        const std::string name = entry.name;
        // Only these two badges are handed to the controller; those of the other tiles stay hidden
        // as Badge left them.
        if (name == "BtnDailyRewards") screen.dailyRewardsBadge = &badge;
        if (name == "BtnDailyTasks") screen.dailyTasksBadge = &badge;
        // One handler serves every tile and chooses by its own copy of the name. A tile added to
        // `entries` needs a line here as well, or its click does nothing.
        tile.onClick = [&screen, name] {
            if (name == "BtnDailyRewards") screen.OnDailyRewardsClicked();
            if (name == "BtnDailyTasks") screen.OnDailyTasksClicked();
            if (name == "BtnLeague") screen.OnLeagueClicked();
            if (name == "BtnLeaderboard") screen.OnLeaderboardClicked();
            if (name == "BtnShop") screen.OnShopClicked();
            if (name == "BtnTutorial") screen.OnTutorialClicked();
        };
    }

    eng::Button& play = MakeButton(scene, &ui, "BtnPlay", PLAY_POSITION, PLAY_SIZE, {}, GREEN, 40.0f);
    play.Label(84.0f);
    // Localized first and then upper-cased, so the capitals are made from the translated word and
    // not from the key.
    SetButtonTextWithIcon(play, Upper(Localize("string_main_play")), "UI/Main/ic_play", 96.0f);
    play.gameObject().AddComponent<UiPulse>().amplitude = 0.025f;
    // The component was added on the line before, so the lookup cannot return null.
    play.gameObject().GetComponent<UiPulse>()->SetPulse(true);
    play.onClick = [&screen] { screen.OnPlayClicked(); };
    return screen;
}

}  // namespace sky
