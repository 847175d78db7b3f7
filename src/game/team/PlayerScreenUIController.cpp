/*
 * Lets the player try on, buy and wear the parts of their character and the ball. Build lays out
 * the view and wires its pieces to the controller, which Start then fills from the profile. A
 * tapped item is only tried on in the preview; the apply button then offers to buy or wear it, and
 * the profile is written in OnSkinItemApplied. Tabs, preview, apply button and energy panel all
 * hang on the open tab and the selected item, so they have to change together. Changed profile
 * fields are also handed by name to the online record's hook.
 */
#include "game/team/PlayerScreenUIController.h"

#include <spdlog/spdlog.h>

#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/ScreenFlow.h"
#include "game/core/SharedTypes.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyUi.h"
#include "game/daily/GlobalEnergyDialogUIController.h"
#include "game/daily/GlobalEnergyManager.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "game/progression/PreviewFigure.h"
#include "game/progression/SkillsScene.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

using dailyui::Child;
using dailyui::Label;
using dailyui::Localize;
using dailyui::Picture;
using eng::Color;
using eng::Vec2;

// Price text on the apply button when the balance falls short; white is put back at each new
// selection.
constexpr Color RED_COLOR = Color::Hex(0xFF4D4D);
constexpr Color WHITE_COLOR = Color::White();
constexpr Color TAB_SELECTED = Color::Hex(0xFF9F1C);
constexpr Color TAB_NORMAL = Color::Hex(0x2C3A55);
// Anchor of the whole preview column: the stage, ball, energy panel and skills button take their x
// from it. The ball, for example, lands at (-690 + 190, -330 + 50) = (-500, -280).
constexpr Vec2 FIGURE_FEET{-690.0f, -330.0f};
constexpr float FIGURE_SCALE = 1.25f;
// Shared x of the tab row, the item list and the apply button, so they move as one column.
constexpr float LIST_X = 230.0f;
constexpr float LIST_WIDTH = 1340.0f;

// Passes on names of fields, not values, so call it after the profile has been changed. With no
// hook set it does nothing.
void Mirror(const std::vector<std::string>& fields) {
    const auto& hook = ProfileManager::Instance().hooks.mirrorToOnlineRecord;
    if (hook) hook(fields);
}

// Names the part in analytics parameters and the log. There is no default case: BODY, and any type
// added later without a case of its own, ends up as "player_body".
const char* PartName(SkinType type) {
    switch (type) {
        case SkinType::HEAD:
            return "player_head";
        case SkinType::SHIRT:
            return "player_shirt";
        case SkinType::SHORTS:
            return "player_shorts";
        case SkinType::SOCKS:
            return "player_socks";
        case SkinType::BUMPS:
            return "player_bumps";
        case SkinType::BALL:
            return "player_ball";
        case SkinType::BODY:
            break;
    }
    return "player_body";
}

// Dotted names of the profile fields to mirror once a part of this type is worn. A head needs two,
// its type and its id; BODY has none and gives an empty list.
std::vector<std::string> WornFields(SkinType type) {
    switch (type) {
        case SkinType::HEAD: {
            std::vector<std::string> fields{"skin.skin_type_id", "skin.skin_head_id"};
            // The league entry carries the worn character too.
            const auto profile = ProfileManager::Instance().GetProfile();
            // Without a profile, or with one that has no league entry, just the two skin fields
            // are sent.
            if (profile && profile->league) fields.emplace_back("league");
            return fields;
        }
        case SkinType::SHIRT:
            return {"skin.skin_shirt_id"};
        case SkinType::SHORTS:
            return {"skin.skin_shorts_id"};
        case SkinType::SOCKS:
            return {"skin.skin_socks_id"};
        case SkinType::BUMPS:
            return {"skin.skin_bumps_id"};
        case SkinType::BALL:
            return {"skin.skin_ball_id"};
        case SkinType::BODY:
            break;
    }
    return {};
}

// Asked afresh at each use and not stored, so a switch that changes while the screen is open takes
// effect at the next energy update.
bool EnergyEnabled() {
    return RemoteConfigManger::Instance().IsGlobalEnergyEnabled();
}

// Guards both the balance lookup and the choice of price icon against a currency name from the
// item data that is neither coins nor crystals.
bool IsKnownCurrency(const std::string& currency) {
    return currency == CurrencyManager::CURRENCY_COINS || currency == CurrencyManager::CURRENCY_CRYSTALS;
}

/// Whether the balance covers the price; a currency the profile does not hold never does.
bool CanPay(const SkinItemParams& item) {
    if (!IsKnownCurrency(item.currency)) return false;
    // A balance equal to the price is enough: 500 coins pay for an item of 500 and leave 0.
    return ProfileManager::Instance().GetCurrency(item.currency) >= item.GetResultCost();
}

}  // namespace

PlayerScreenUIController::PlayerScreenUIController(eng::SceneObject& owner) : eng::Component(owner) {}

// Defined here, where CharacterSkinManager is a complete type, as deleting the object held by
// preview_ requires.
PlayerScreenUIController::~PlayerScreenUIController() = default;

// Relies on the pointers and the list settings Build has put in place; most view parts may be null
// and are then skipped.
void PlayerScreenUIController::Start() {
    ScreenTransferData::Instance().lastOpenedScreen = SCREEN_NAME;
    Analytics::Instance().Screen("screen_player");
    if (balances) balances->Refresh();
    if (plusEnergetics) plusEnergetics->SetActive(EnergyEnabled());
    if (balances)
        if (eng::SceneObject* drinks = balances->gameObject().FindChild("EnergyDrinks"))
            drinks->SetActive(EnergyEnabled());
    // Set before adapter_.Start() so that whatever the list reports from then on reaches this
    // screen.
    adapter_.listener = this;
    HideApply();

    preview_ = std::make_unique<CharacterSkinManager>(character);
    // Dresses the figure in the worn skins and returns them. The ball is a separate scene object,
    // so its id has to be applied on its own.
    const SkinsData worn = preview_->SetupUserSkins();
    if (ball) preview_->SetBall(ball, worn.ballId);

    // SetTabSelected returns early for the tab that is already open, so the first tab's selected
    // picture has to be set here.
    for (Tab& tab : tabs)
        if (tab.tabImg)
            tab.tabImg->picture = tab.type == lastSelectedSkinType_ ? tab.tabImgSelectedPath : tab.tabImgPath;
    adapter_.Start();
    UpdateGlobalEnergy(CharacterSkinManager::GetCharacterId());
}

void PlayerScreenUIController::Update() {
    if (eng::Engine::Instance().InputState().BackPressed()) OnBackClicked();
    // A unit regained while the screen is open shows without leaving it.
    energyClock_ += eng::Engine::Instance().Time().UnscaledDeltaTime();
    // At most one refresh a second. The clock goes back to zero and drops the remainder, so 1.3
    // becomes 0, not 0.3. An empty id means no energy is being shown.
    if (energyClock_ >= 1.0 && !energyShownFor_.empty()) {
        energyClock_ = 0.0;
        UpdateGlobalEnergy(energyShownFor_);
    }
}

// Empty until Start has created the preview.
std::optional<SkinsData> PlayerScreenUIController::PreviewLook() const {
    return preview_ ? preview_->GetCurrentSkins() : std::nullopt;
}

// Writes the amount and remembers whose it is for the refresh in Update. It hides the panel when
// energy is switched off but never shows it; callers that need it visible activate it themselves.
void PlayerScreenUIController::UpdateGlobalEnergy(const std::string& characterId) {
    if (!EnergyEnabled()) {
        if (energyPanel) energyPanel->SetActive(false);
        // Stops the refresh in Update. That caller passes energyShownFor_ itself by reference, so
        // characterId must not be read after this line.
        energyShownFor_.clear();
        return;
    }
    energyShownFor_ = characterId;
    const int energy = GlobalEnergyManager::Instance().GetCharacterGlobalEnergy(characterId).currentEnergy;
    if (energyText)
        energyText->text =
            std::to_string(energy) + " / " + std::to_string(GlobalEnergyManager::MAX_GLOBAL_ENERGY);
}

void PlayerScreenUIController::SetTabSelected(SkinType type) {
    // Tapping the open tab again keeps the current selection and whatever is being tried on.
    if (type == lastSelectedSkinType_) return;
    for (Tab& tab : tabs)
        if (tab.tabImg) tab.tabImg->picture = tab.type == type ? tab.tabImgSelectedPath : tab.tabImgPath;
    // The picture is a child of the tab's button, so the coloured background is the sprite on its
    // parent.
    for (Tab& tab : tabs)
        if (tab.tabImg)
            if (auto* back = tab.tabImg->gameObject().Parent()->GetComponent<eng::Sprite>())
                back->tint = tab.type == type ? TAB_SELECTED : TAB_NORMAL;
    // Drops an item that was tried on but not applied by dressing the figure in the worn skins
    // again.
    if (preview_) {
        const SkinsData worn = preview_->SetupUserSkins();
        if (ball) preview_->SetBall(ball, worn.ballId);
    }
    const SkinType previous = lastSelectedSkinType_;
    selectedSkinItemParams_.reset();
    adapter_.SetItemsList(type);
    // A selected character may have hidden the panel or put its own energy there. Entering or
    // leaving the character tab therefore goes back to the worn character's energy.
    if (type == SkinType::HEAD || previous == SkinType::HEAD) {
        if (energyPanel) energyPanel->SetActive(EnergyEnabled());
        UpdateGlobalEnergy(CharacterSkinManager::GetCharacterId());
    }
    HideApply();
    // Until this point the field still names the tab being left, even while SetItemsList runs.
    lastSelectedSkinType_ = type;
}

// Keeps the state and the button's visibility in step; use this and not SetActive alone.
void PlayerScreenUIController::HideApply() {
    applyState_ = ApplyState::HIDDEN;
    if (applyButton) applyButton->gameObject().SetActive(false);
}

// Picks one of three states: for sale shows the price, owned but not worn shows the apply label,
// and anything else hides the button. The last covers the item already worn and one that is
// neither owned nor for sale.
void PlayerScreenUIController::UpdateApplyButtonWhenItemSelected(SkinType type, const SkinItemParams& item) {
    // The same text object serves every item, so the red of an earlier unaffordable price would
    // otherwise stay.
    if (applyText) applyText->color = WHITE_COLOR;
    const bool owned = adapter_.IsOwned(type, item.id);
    if (adapter_.IsForSale(type, item)) {
        applyState_ = ApplyState::COST;
        if (applyText) {
            applyText->text = CurrencyManager::GetFormattedCurrency(item.GetResultCost(), false);
            // The button stays clickable when the balance is short, because OnApplyClicked then
            // offers the way to the shop.
            if (!CanPay(item)) applyText->color = RED_COLOR;
        }
        if (applyIcon) {
            applyIcon->gameObject().SetActive(IsKnownCurrency(item.currency));
            if (IsKnownCurrency(item.currency))
                applyIcon->picture = CurrencyManager::GetIconPathByCurrency(item.currency);
        }
    } else if (owned && adapter_.WornId(type) != item.id) {
        applyState_ = ApplyState::APPLY;
        if (applyText) applyText->text = Localize("string_apply_button");
        if (applyIcon) applyIcon->gameObject().SetActive(false);
    } else {
        HideApply();
        return;
    }
    if (applyButton) applyButton->gameObject().SetActive(true);
}

// Tries the item on and sets up the button without paying or saving anything.
void PlayerScreenUIController::OnSkinItemSelected(SkinType type, const SkinItemParams& item) {
    selectedSkinItemParams_ = item;
    if (preview_) preview_->SetupSkinItem(type, item.id);
    UpdateApplyButtonWhenItemSelected(type, item);
    if (type == SkinType::HEAD) {
        const bool owned = adapter_.IsOwned(type, item.id);
        // A character that is not owned shows no energy. The text keeps its old value behind the
        // hidden panel until an owned character is selected.
        if (energyPanel) energyPanel->SetActive(owned && EnergyEnabled());
        if (owned) UpdateGlobalEnergy(item.id);
    }
}

// Handles just the short balance itself, with a dialog leading to the shop tab of the missing
// currency. Otherwise the click goes on to the adapter, and OnSkinItemApplied checks the balance
// once more before paying.
void PlayerScreenUIController::OnApplyClicked() {
    const auto& selected = adapter_.CurrentSelectedSkinItem();
    if (!selected) return;
    const SkinType type = adapter_.CurrentDisplayedItemsType();
    if (adapter_.IsForSale(type, *selected) && !CanPay(*selected)) {
        Analytics::Instance().Event("player_not_enough_currency", {{PartName(type), selected->id}});
        const std::string currency =
            selected->currency == CurrencyManager::CURRENCY_CRYSTALS ? "crystals" : "coins";
        DialogHelper::ShowDialog(Localize("string_dialog_not_enough_title"),
                                 Localize(currency == "crystals" ? "string_dialog_not_enough_crystals_message"
                                                                 : "string_dialog_not_enough_coins_message"),
                                 {}, Localize("string_no_button"), {}, Localize("string_buy_button"),
                                 CurrencyManager::GetIconPathByCurrency(currency), [currency] {
                                     ScreenFlow::OpenShop(currency, ScreenFlow::TEAM_SCENE,
                                                          "player_not_enough " + currency);
                                 });
        return;
    }
    adapter_.OnApplyClicked();
}

// The energy is looked up without a character id, at the moment of sending. OnSkinItemApplied
// calls this after the new part has been written to the profile.
void PlayerScreenUIController::SendSkinEvent(const char* name, SkinType type, const SkinItemParams& item) {
    const int energy = GlobalEnergyManager::Instance().GetCharacterGlobalEnergy().currentEnergy;
    Analytics::Instance().Event(name, {{PartName(type), item.id}, {"player_global_energy", energy}});
}

// Buys and wears an item for sale, or just wears one already owned. An item already worn matches
// neither branch and changes nothing.
void PlayerScreenUIController::OnSkinItemApplied(SkinType type, const SkinItemParams& item) {
    ProfileManager& profiles = ProfileManager::Instance();
    // Read before the purchase below adds the item to the opened ones, so it describes the state
    // on entry.
    const bool owned = adapter_.IsOwned(type, item.id);
    if (adapter_.IsForSale(type, item)) {
        if (!CanPay(item)) return;
        profiles.AddOpenedSkinItemId(type, item.id);
        // Null for a type with no opened-items field, in which case nothing is mirrored for this
        // step.
        if (const char* field = Profile::OpenedItemsField(type)) Mirror({field});
        // The cost goes in as a negative change: 500 coins and a price of 300 leave 200. The
        // currency's name also serves as the field name to mirror.
        profiles.ChangeCurrency(item.currency, -item.GetResultCost());
        Mirror({item.currency});
        profiles.SetProfileSkinItem(type, item.id);
        Mirror(WornFields(type));
        if (type == SkinType::HEAD) {
            // Selecting the character while it was not owned hid the panel, so it has to be shown
            // again now.
            if (energyPanel) energyPanel->SetActive(EnergyEnabled());
            UpdateGlobalEnergy(item.id);
            adapter_.UpdateCharactersList();
        } else {
            adapter_.SetSkinItemOpenedState(item.id);
        }
        if (balances) balances->Refresh();
        HideApply();
        SendSkinEvent("player_skin_buyed", type, item);
        SendSkinEvent("player_skin_applied", type, item);
        spdlog::info("Team: bought and wore {} {}", PartName(type), item.id);
    } else if (owned && adapter_.WornId(type) != item.id) {
        // Already owned, so no balance check and no payment.
        profiles.SetProfileSkinItem(type, item.id);
        Mirror(WornFields(type));
        if (type == SkinType::HEAD) UpdateGlobalEnergy(item.id);
        SendSkinEvent("player_skin_applied", type, item);
        HideApply();
    }
}

void PlayerScreenUIController::OnClickPlusOfCoins() {
    ScreenFlow::OpenShop("coins", ScreenFlow::TEAM_SCENE, "coins");
}

void PlayerScreenUIController::OnClickPlusOfCrystals() {
    ScreenFlow::OpenShop("crystals", ScreenFlow::TEAM_SCENE, "crystals");
}

// The first string must match a tab name of the shop screen, here its TAB_ENERGY_DRINK; an unknown
// name would show coins there.
void PlayerScreenUIController::OnClickPlusOfEnergetics() {
    ScreenFlow::OpenShop("energy_drink", ScreenFlow::TEAM_SCENE, "energetics");
}

// The character selected on the character tab, otherwise the worn one. A selection on another tab
// is a shirt or a ball, whose id must not be used for energy.
std::string PlayerScreenUIController::EnergyCharacterId() const {
    if (lastSelectedSkinType_ == SkinType::HEAD && selectedSkinItemParams_)
        return selectedSkinItemParams_->id;
    return CharacterSkinManager::GetCharacterId();
}

void PlayerScreenUIController::OnClickGlobalEnergy() {
    const std::string id = EnergyCharacterId();
    // The id is captured by value, so the callback updates the character the dialog was opened for
    // even if another has been selected since.
    GlobalEnergyDialogUIController::Open(id, [this, id] {
        if (balances) balances->Refresh();
        UpdateGlobalEnergy(id);
    });
}

void PlayerScreenUIController::OnSkillsClicked() {
    if (leaving_) return;
    // A non-empty result counts as leaving and blocks further taps; an empty one leaves the
    // buttons working.
    leaving_ = !ScreenFlow::GoTo(SKILLS_SCENE).empty();
}

void PlayerScreenUIController::OnBackClicked() {
    if (leaving_) return;
    ScreenTransferData& transfer = ScreenTransferData::Instance();
    // Copied before the next line overwrites it; a reference would already read the main scene.
    const std::string back = transfer.playerBackSceneName;
    transfer.playerBackSceneName = ScreenFlow::MAIN_SCENE;
    // Only the pre-match scene is honoured as a way back; any other stored name leads to the main
    // scene.
    leaving_ = !ScreenFlow::GoTo(back == ScreenFlow::PRE_MATCH_SCENE ? back : ScreenFlow::MAIN_SCENE).empty();
}

// --- building ------------------------------------------------------------------------------------

PlayerScreenUIController& PlayerScreenUIController::Build(eng::Scene& scene) {
    using namespace dailyui;
    eng::SceneObject& canvas = scene.CreateObject("TeamCanvas");
    canvas.sortingLayer = layers::UI;
    canvas.AddComponent<eng::Canvas>();
    Picture(scene, &canvas, "Sky", {}, "Court/OpenSky", {2200.0f, 1400.0f});
    Picture(scene, &canvas, "Dim", {}, "UI/Common/Panel", {2400.0f, 1600.0f}, Color::Hex(0x080C18, 0.55f));

    eng::SceneObject& root = Child(scene, &canvas, "TeamRoot");
    auto& screen = root.AddComponent<PlayerScreenUIController>();

    // Top bar: back, title, balances with their shop buttons.
    eng::SceneObject& top = Child(scene, &root, "TopBar", {0.0f, 465.0f});
    Picture(scene, &top, "Bar", {}, "UI/Common/Panel", {2200.0f, 150.0f}, Color::Hex(0x0B1120, 0.9f));
    eng::Button& back = MakeButton(scene, &top, "BtnBack", {-870.0f, 0.0f}, {100.0f, 100.0f}, {},
                                   Color::Hex(0x2C3A55), 40.0f, "UI/Common/Circle");
    back.Icon("UI/Controls/ArrowLeft", {56.0f, 56.0f}).gameObject().sortingLayer.clear();
    back.onClick = [&screen] { screen.OnBackClicked(); };
    eng::Text& title =
        Label(scene, &top, "Title", {-790.0f, 0.0f}, 64.0f, Localize("string_team_title"), GOLD);
    title.align = eng::Text::Align::Left;
    screen.balances = &BalancesView::Create(scene, &top, {480.0f, 0.0f});
    const struct {
        const char* entry;
        const char* name;
        void (PlayerScreenUIController::*action)();
    } pluses[] = {{"Coins", "BtnPlusCoins", &PlayerScreenUIController::OnClickPlusOfCoins},
                  {"Crystals", "BtnPlusCrystals", &PlayerScreenUIController::OnClickPlusOfCrystals},
                  {"EnergyDrinks", "BtnPlusEnergetics", &PlayerScreenUIController::OnClickPlusOfEnergetics}};
    for (const auto& plus : pluses) {
        eng::SceneObject* entry = screen.balances->gameObject().FindChild(plus.entry);
        // Entries are looked up by name, and one the balances view does not have simply gets no
        // plus button.
        if (!entry) continue;
        eng::Button& b = MakeButton(scene, entry, plus.name, {122.0f, 0.0f}, {44.0f, 44.0f}, "+", GREEN,
                                    40.0f, "UI/Common/Circle");
        // Copied so that the handler holds the member pointer itself, not a reference into the
        // local table.
        auto action = plus.action;
        b.onClick = [&screen, action] { (screen.*action)(); };
        // Kept because Start shows or hides this button with the energy switch.
        if (std::string(plus.entry) == "EnergyDrinks") screen.plusEnergetics = &b.gameObject();
    }

    // Tabs, one per part.
    eng::SceneObject& tabsRow = Child(scene, &root, "Tabs", {LIST_X, 320.0f});
    const struct {
        SkinType type;
        const char* name;
        const char* icon;
    } tabInfo[] = {{SkinType::HEAD, "BtnTabPlayer", "player"},   {SkinType::SHIRT, "BtnTabShirt", "shirt"},
                   {SkinType::SHORTS, "BtnTabShorts", "shorts"}, {SkinType::SOCKS, "BtnTabSocks", "socks"},
                   {SkinType::BUMPS, "BtnTabBumps", "bumps"},    {SkinType::BALL, "BtnTabBall", "ball"}};
    // Centres six tabs spaced 200 apart: -500, -300, -100, 100, 300 and 500. A seventh tab would
    // need -3.0f here.
    float x = -2.5f * 200.0f;
    for (const auto& t : tabInfo) {
        eng::Button& button = MakeButton(scene, &tabsRow, t.name, {x, 0.0f}, {180.0f, 130.0f}, {},
                                         t.type == SkinType::HEAD ? TAB_SELECTED : TAB_NORMAL);
        // For "shirt" this gives UI/Player/tab_shirt_img and UI/Player/tab_shirt_selected_img.
        Tab tab{t.type, nullptr, std::string("UI/Player/tab_") + t.icon + "_img",
                std::string("UI/Player/tab_") + t.icon + "_selected_img"};
        tab.tabImg = &Picture(scene, &button.gameObject(), "Icon", {}, tab.tabImgPath, {100.0f, 100.0f});
        const SkinType type = t.type;
        button.onClick = [&screen, type] { screen.SetTabSelected(type); };
        // Stored by copy, so tabImg has to be set before this line.
        screen.tabs.push_back(tab);
        x += 200.0f;
    }

    // The preview: the character on its stage, the ball at its feet.
    Picture(scene, &root, "FigureStage", {FIGURE_FEET.x, -60.0f}, "UI/Common/Panel", {560.0f, 760.0f},
            Color::Hex(0x1F2A42, 0.9f));
    eng::SceneObject& figure = PreviewFigure(scene, root, FIGURE_FEET, FIGURE_SCALE, {240.0f, 48.0f});
    screen.character = &figure;
    eng::SceneObject& ball =
        Child(scene, &root, "PreviewBall", {FIGURE_FEET.x + 190.0f, FIGURE_FEET.y + 50.0f});
    ball.AddComponent<eng::Sprite>("Ball/Ball", Vec2{100.0f, 100.0f});
    ball.AddComponent<eng::Palette>();
    screen.ball = &ball;

    // The worn (or selected owned) character's energy; a tap opens the energy dialog.
    eng::SceneObject& energy = Child(scene, &root, "EnergyPanel", {FIGURE_FEET.x, 250.0f});
    eng::Button& energyButton = MakeButton(scene, &energy, "BtnGlobalEnergy", {}, {300.0f, 80.0f}, {},
                                           Color::Hex(0x0E1422, 0.8f), 36.0f, "UI/Common/Panel");
    energyButton.onClick = [&screen] { screen.OnClickGlobalEnergy(); };
    Picture(scene, &energy, "Icon", {-100.0f, 0.0f}, "UI/Common/ic_global_energy", {60.0f, 60.0f});
    screen.energyText = &Label(scene, &energy, "Amount", {30.0f, 0.0f}, 38.0f);
    screen.energyPanel = &energy;

    eng::Button& skills = MakeButton(scene, &root, "BtnSkills", {FIGURE_FEET.x, -420.0f}, {420.0f, 110.0f},
                                     Localize("string_skills_title"), PURPLE, 44.0f);
    skills.onClick = [&screen] { screen.OnSkillsClicked(); };

    // The row of items.
    eng::SceneObject& area = Child(scene, &root, "ListArea", {LIST_X, 30.0f});
    // The adapter gets its parent object and width here, ahead of its own Start, which this
    // controller's Start calls.
    screen.adapter_.listArea = &area;
    screen.adapter_.width = LIST_WIDTH;

    eng::Button& apply = MakeButton(scene, &root, "BtnApply", {LIST_X, -340.0f}, {420.0f, 120.0f}, {}, GREEN);
    // The coin is just the initial picture; selecting an item for sale replaces it with the icon
    // of its currency.
    screen.applyIcon =
        &Picture(scene, &apply.gameObject(), "Icon", {-90.0f, 0.0f}, "UI/Common/ic_coin", {60.0f, 60.0f});
    screen.applyText = &Label(scene, &apply.gameObject(), "Label", {20.0f, 0.0f}, 48.0f);
    apply.onClick = [&screen] { screen.OnApplyClicked(); };
    screen.applyButton = &apply;

    // A sibling of TeamRoot, not a child, so dialogs do not depend on the screen's own root. The
    // tag marks it as the place for dialogs.
    eng::SceneObject& dialogs = Child(scene, &canvas, "DialogRoot");
    dialogs.tag = DialogHelper::DIALOG_CANVAS_TAG;
    screen.dialogRoot = &dialogs;
    return screen;
}

}  // namespace sky
