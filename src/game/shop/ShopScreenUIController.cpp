/*
 * Runs the shop screen. Build assembles the scene and connects the buttons and the fitter to the
 * controller; Start opens the requested tab. ShowTab collects a tab's packs in shown_, from which
 * BuildList makes the cards; OnFit stores the screen's measures and calls BuildList too, so both a
 * tab change and a refit replace the cards. A press on a card leads through OnItemClicked to a
 * crystal purchase or a video, and both end in Grant, which changes the profile first and then
 * lets the displayed balance catch up.
 */
#include "game/shop/ShopScreenUIController.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "game/ads/RewardedVideoManager.h"
#include "game/core/Analytics.h"
#include "game/core/DialogHelper.h"
#include "game/core/ScreenFlow.h"
#include "game/core/SharedTypes.h"
#include "game/core/SortingLayers.h"
#include "game/daily/DailyTasksManager.h"
#include "game/daily/DailyUi.h"
#include "game/daily/RewardAnimationManager.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/shop/ShopItemView.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

using dailyui::Localize;
using eng::Color;
using eng::Vec2;

constexpr float TOP_BAR_HEIGHT = 150.0f;
constexpr float TABS_HEIGHT = 150.0f;
constexpr Vec2 TAB_SIZE{420.0f, 110.0f};
// Distance between tab centres: with tabs 420 wide it leaves a gap of 30.
constexpr float TAB_PITCH = 450.0f;
constexpr float LIST_MARGIN = 40.0f;
constexpr float CARD_SPACING = 40.0f;
/// Dialogs are made for the 1920-wide canvas; on a tall window they grow with the screen, but
/// no wider than it.
constexpr float MAX_DIALOG_SCALE = 1.45f;

constexpr Color TAB_SELECTED = Color::Hex(0xFF9F1C);
constexpr Color TAB_NORMAL = Color::Hex(0x2C3A55);

std::string Upper(const std::string& text) {
    return eng::UpperCase(text);
}

// The hook is optional; without one the change stays in the profile alone. The fields name what
// changed, so call this after the profile has been updated.
void Mirror(const std::vector<std::string>& fields) {
    const auto& hook = ProfileManager::Instance().hooks.mirrorToOnlineRecord;
    if (hook) hook(fields);
}

RewardType RewardOf(const ShopItem& item) {
    return item.type == ShopItem::TYPE_ENERGY_DRINK ? RewardType::ENERGETIC : RewardType::COINS;
}

// Guarantees that tab_ holds one of the three known names. An unknown name, the empty one
// included, is logged and becomes the coins tab.
std::string NormalTab(const std::string& tab) {
    if (tab == ShopScreenUIController::TAB_CRYSTALS || tab == ShopScreenUIController::TAB_ENERGY_DRINK)
        return tab;
    if (tab != ShopScreenUIController::TAB_COINS)
        spdlog::warn("ShopScreenUIController: no tab \"{}\"; showing \"coins\"", tab);
    return ShopScreenUIController::TAB_COINS;
}

}  // namespace

ShopScreenUIController::ShopScreenUIController(eng::SceneObject& owner) : eng::Component(owner) {}

ShopScreenUIController::~ShopScreenUIController() {
    *alive_ = false;
}

void ShopScreenUIController::Start() {
    ScreenTransferData& transfer = ScreenTransferData::Instance();
    transfer.lastOpenedScreen = SCREEN_NAME;
    Analytics::Instance().Screen("screen_shop");
    // The requested tab is good for one opening: it is copied out before the reset below, so the
    // next visit starts on coins unless a caller asks again.
    const std::string tab = transfer.shopScreenInitTab;
    transfer.shopScreenInitTab = TAB_COINS;
    if (balances) balances->Refresh();
    ShowTab(tab);
}

void ShopScreenUIController::Update() {
    if (eng::Engine::Instance().InputState().BackPressed()) OnBackClicked();
}

// Refills shown_ from scratch. For the crystals tab it stays empty, so BuildList only removes the
// old cards and the note takes their place.
void ShopScreenUIController::ShowTab(const std::string& tab) {
    tab_ = NormalTab(tab);
    shown_.clear();
    if (tab_ != TAB_CRYSTALS) {
        const ShopItemData data = ReadShopItemData();
        // With rewarded videos switched off, packs paid by an ad are left out rather than shown
        // with a button that cannot work.
        const bool ads = RewardedVideoManager::IsRewardedEnabled();
        for (const ShopItem& item : tab_ == TAB_COINS ? data.coins : data.energy_drinks)
            if (ads || item.currency != CurrencyManager::CURRENCY_AD) shown_.push_back(item);
    }
    if (crystalsNote) crystalsNote->SetActive(tab_ == TAB_CRYSTALS);
    RefreshTabs();
    BuildList();
}

// Recolours the tabs from tab_, so it has to run after tab_ is set. Buttons that are not wired are
// skipped.
void ShopScreenUIController::RefreshTabs() {
    const std::pair<eng::Button*, const char*> tabs[] = {
        {coinsTab, TAB_COINS}, {crystalsTab, TAB_CRYSTALS}, {energyDrinksTab, TAB_ENERGY_DRINK}};
    for (const auto& [button, name] : tabs) {
        if (!button) continue;
        const bool selected = tab_ == name;
        if (auto* sprite = button->gameObject().GetComponent<eng::Sprite>())
            sprite->tint = selected ? TAB_SELECTED : TAB_NORMAL;
        button->Label().color = selected ? Color::White() : dailyui::TEXT_DIM;
    }
}

// Replaces the whole list instead of updating it, because both the packs and the direction of
// scrolling can differ from last time. It reads shown_, fit_ and the current crystals; the old
// scroll position is not carried over.
void ShopScreenUIController::BuildList() {
    if (!listArea) return;
    eng::Scene& scene = gameObject().GetScene();
    if (list_) {
        list_->gameObject().SetActive(false);
        scene.Destroy(list_->gameObject());
        list_ = nullptr;
    }
    // These pointers lead to cards under the list just destroyed, and Grant walks them, so they
    // must go even when no new list follows.
    views_.clear();
    if (shown_.empty()) return;

    // A row that scrolls sideways on a wide screen, a column on a tall one.
    const bool column = fit_.portrait;
    // Height left for a column below the two bars: a screen 1920 high gives 1920 - 150 - 150 - 80
    // = 1540.
    const float areaHeight = fit_.size.y - TOP_BAR_HEIGHT - TABS_HEIGHT - 2.0f * LIST_MARGIN;
    // A column is as wide as a wide card plus margins, 1000 + 80 = 1080. A row takes the screen's
    // width less margins, 1840 of 1920, and is 40 higher than a tall card.
    const Vec2 viewport = column ? Vec2{ShopItemView::WIDE_SIZE.x + 2.0f * LIST_MARGIN, areaHeight}
                                 : Vec2{fit_.size.x - 2.0f * LIST_MARGIN, ShopItemView::TALL_SIZE.y + 40.0f};
    eng::SceneObject& holder = dailyui::Child(scene, listArea, "ShopList");
    auto& list = holder.AddComponent<eng::ScrollList>(viewport);
    list.axis = column ? eng::ScrollList::Axis::Vertical : eng::ScrollList::Axis::Horizontal;
    list.spacing = CARD_SPACING;
    list.paddingTop = LIST_MARGIN;
    list.paddingBottom = LIST_MARGIN;
    list_ = &list;
    const int crystals = ProfileManager::Instance().GetCrystals();
    for (const ShopItem& item : shown_) {
        ShopItemView& view = ShopItemView::Create(scene, &list.Content());
        // The card must have its final size before Layout() below places it.
        view.SetWide(column);
        view.Bind(item, crystals);
        view.onBuy = [this](const ShopItem& bought) { OnItemClicked(bought); };
        views_.push_back(&view);
    }
    // Has to come before the centring below, which adds its shift to the positions set here.
    list.Layout();
    // Fewer packs than the row holds stand in its middle rather than at its start.
    const float spare = list.ViewportHeight() - list.ContentHeight();
    // Despite their names both lengths are used along the scroll axis. A row with 1360 of content
    // in a viewport of 1840 has 480 to spare and moves right by 240; a column moves down, which is
    // negative y. Content that fills the viewport stays where it is.
    if (spare > 0.0f) {
        const Vec2 shift = column ? Vec2{0.0f, -0.5f * spare} : Vec2{0.5f * spare, 0.0f};
        for (ShopItemView* view : views_)
            view->gameObject().SetLocalPosition(view->gameObject().LocalPosition() + shift);
    }
}

// Chooses the way of paying: a video starts at once, crystals ask for confirmation first, and a
// pack in another currency does nothing.
void ShopScreenUIController::OnItemClicked(const ShopItem& item) {
    if (item.currency == CurrencyManager::CURRENCY_AD) {
        BuyWithAd(item);
        return;
    }
    if (item.currency != CurrencyManager::CURRENCY_CRYSTALS) return;
    // The reference points into the card, and a refit while the dialog is open destroys that card,
    // so the callback needs a copy of its own.
    const ShopItem bought = item;
    DialogHelper::ShowDialog(
        Localize("string_buy_button"), ShopItemView::AmountText(item), item.GetPicturePath(),
        Localize("string_no_button"), {}, std::to_string(CurrencyManager::GetRoundedPrice(item)),
        CurrencyManager::CURRENCY_CRYSTALS_ICON_PATH, [this, bought] { BuyWithCrystals(bought); });
}

void ShopScreenUIController::BuyWithCrystals(const ShopItem& item) {
    // Checked when the purchase is confirmed, not when the card is pressed, so the balance at that
    // moment decides. If it falls short, nothing is taken or granted.
    if (!CurrencyManager::CanAfford(item)) {
        DialogHelper::ShowDialog(Localize("string_not_enough_crystals_title"),
                                 Localize("string_dialog_not_enough_crystals_buy_coins_message"), {}, {}, {},
                                 {}, {}, {}, Localize("string_ok_button"));
        return;
    }
    Grant(item, alive_);
}

void ShopScreenUIController::BuyWithAd(const ShopItem& item) {
    const std::string from = item.type == ShopItem::TYPE_ENERGY_DRINK ? FROM_ENERGY_DRINKS : FROM_COINS;
    // Sent before the manager is checked, so the press is counted even when no video can be
    // requested.
    Analytics::Instance().Event("rewarded_click", {{"from", from}});
    if (!rewardedVideoManager) return;
    // The manager drops its callbacks with the screen, so both may use it.
    rewardedVideoManager->ShowRewardedVideo(
        [this, item, from] {
            // The pack is granted here, in the success callback, so a video that fails gives
            // nothing. The item was captured by value because the card may be gone by the time the
            // video ends.
            Grant(item, alive_);
            DailyTasksManager::Instance().TryToAddProgressToDailyTask(DailyTaskType::WATCH_VIDEO, 1);
            Analytics::Instance().Event("rewarded_completed", {{"from", from}});
        },
        [from](const std::string& errorCode) {
            DialogHelper::ShowSmthWentWrongDialog(DialogHelper::GetMessageRewardedFailed(errorCode));
            AnalyticsParams params{{"from", from}};
            // The code is attached only when there is one, so the event carries no empty
            // parameter.
            if (!errorCode.empty()) params.emplace_back("error_code", errorCode);
            Analytics::Instance().Event("rewarded_failed", params);
        });
}

// Gives the pack and then shows it. The profile, the mirrored record and the analytics event are
// done before any animation, so the purchase does not depend on the icons being played.
void ShopScreenUIController::Grant(const ShopItem& item, std::shared_ptr<bool> alive) {
    // Shown balances stay where they are until the icons land.
    const RewardType reward = RewardOf(item);
    // Must be read before GrantShopItem, since it is the number the animation counts up from.
    const long long shownBefore = alive && balances ? balances->Shown(reward) : 0;
    CurrencyManager::GrantShopItem(item);
    // Names only the balances that changed: a pack bought with crystals lists crystals as well,
    // one paid by a video does not.
    std::vector<std::string> fields{item.type == ShopItem::TYPE_ENERGY_DRINK ? "energy_drinks" : "coins"};
    if (item.currency == CurrencyManager::CURRENCY_CRYSTALS) fields.emplace_back("crystals");
    Mirror(fields);
    Analytics::Instance().Event("shop_item_bought", {{"purchase_id", item.purchase_id},
                                                     {"type", item.type},
                                                     {"amount", item.amount},
                                                     {"currency", item.currency},
                                                     {"price", CurrencyManager::GetRoundedPrice(item)}});
    if (!alive) return;

    // Fallback start for the icons if no card shows this pack; a matching card below replaces it
    // with its picture's position.
    Vec2 from = gameObject().WorldPosition();
    const int crystals = ProfileManager::Instance().GetCrystals();
    for (ShopItemView* view : views_) {
        if (view->Item() == item) from = view->PictureWorld();
        // Prices turn red where the crystals left fall short.
        view->Bind(view->Item(), crystals);
    }
    dailyui::BalancesView* view = balances;
    if (view) {
        // Refresh brings the other balances up to date, such as the crystals just spent; SetShown
        // then puts the old number back for the bought currency. In the reverse order Refresh
        // would reveal the new total before the icons fly.
        view->Refresh();
        view->SetShown(reward, shownBefore);
    }
    const int amount = item.amount;
    // Only prepared here and passed to the dialog below, so the icons wait for the player to deal
    // with it. It captures values rather than the item, because it runs after Grant has returned.
    auto fly = [this, view, reward, shownBefore, amount, from] {
        if (!view) return;
        RewardAnimationManager::Animate(gameObject(), RewardTypeInfo::rewardTypeSpritePath.at(reward), from,
                                        view->TargetWorld(reward),
                                        [view, reward, shownBefore, amount](int i) {
                                            // Earlier icons add whole fifths of the amount: 2500
                                            // coins show +500, then +1000. Integer division drops
                                            // the rest, so 12 drinks step by 2 and 3 drinks by 0;
                                            // the last icon therefore shows the real balance
                                            // instead of a computed one.
                                            if (i == RewardAnimationManager::ICONS_COUNT - 1)
                                                view->Refresh();
                                            else
                                                view->SetShown(reward, shownBefore + amount / 5 * (i + 1));
                                        });
    };
    DialogHelper::ShowDialog(Localize("string_success_button"), Localize("string_dialog_success_buy_message"),
                             item.GetPicturePath(), {}, {}, {}, {}, {}, Localize("string_cool_button"), fly,
                             false, {}, fly);
}

void ShopScreenUIController::OnBackClicked() {
    // Back can arrive from the button and from Update, so once a transition has begun further
    // presses are ignored.
    if (leaving_) return;
    ScreenTransferData& transfer = ScreenTransferData::Instance();
    // Copied before the reset, which makes the return target good for one use; an empty target
    // means the main scene.
    const std::string back = transfer.sceneNameToLoadOnShopBackPressed;
    transfer.sceneNameToLoadOnShopBackPressed = ScreenFlow::MAIN_SCENE;
    // An empty result from GoTo leaves leaving_ false, so Back can be pressed again; by then the
    // target is the main scene.
    leaving_ = !ScreenFlow::GoTo(back.empty() ? ScreenFlow::MAIN_SCENE : back).empty();
}

// Lays out the screen for new measures, with y growing upwards. fit_ is stored first because
// BuildList at the end works from it.
void ShopScreenUIController::OnFit(const ScreenFit& fit) {
    fit_ = fit;
    if (topBar) topBar->SetLocalPosition({0.0f, fit.Top() - 0.5f * TOP_BAR_HEIGHT});
    if (tabsRow) {
        // Centre of the band below the top bar: with the top edge at 540 it lies at 540 - 150 - 75
        // = 315.
        tabsRow->SetLocalPosition({0.0f, fit.Top() - TOP_BAR_HEIGHT - 0.5f * TABS_HEIGHT});
        // Three tabs side by side are wider than a portrait screen: they shrink to fit it.
        const float tabsWidth = 2.0f * TAB_PITCH + TAB_SIZE.x + 2.0f * LIST_MARGIN;
        // The row needs 900 + 420 + 80 = 1400. A width of 1080 scales it to about 0.77, while 1400
        // or more keeps it at full size.
        const float s = std::min(1.0f, fit.size.x / tabsWidth);
        tabsRow->SetLocalScale({s, s});
    }
    // On a portrait screen the title and the balances share a narrower bar.
    const float barScale = fit.portrait ? 0.8f : 1.0f;
    const float areaTop = fit.Top() - TOP_BAR_HEIGHT - TABS_HEIGHT;
    // Middle of what the bars leave free: with edges at 540 and -540 the area starts at 240 and
    // its centre is at -150.
    if (listArea) listArea->SetLocalPosition({0.0f, 0.5f * (areaTop + fit.Bottom())});
    if (topBar) {
        // The bar's parts are looked up by the names Build gives them; after a rename there, the
        // part would silently keep its old place.
        if (eng::SceneObject* back = topBar->FindChild("BtnBack"))
            back->SetLocalPosition({fit.Left() + 90.0f, 0.0f});
        if (eng::SceneObject* title = topBar->FindChild("Title")) {
            title->SetLocalPosition({fit.Left() + 170.0f, 0.0f});
            title->SetLocalScale({barScale, barScale});
        }
        if (eng::SceneObject* strip = topBar->FindChild("Balances")) {
            // The inset shrinks with the strip, 420 at full size and 336 at 0.8, so the scaled
            // strip keeps its relation to the right edge.
            strip->SetLocalPosition({fit.Right() - 420.0f * barScale, 0.0f});
            strip->SetLocalScale({barScale, barScale});
        }
        if (eng::SceneObject* bar = topBar->FindChild("Bar")) {
            if (auto* sprite = bar->GetComponent<eng::Sprite>())
                sprite->size = {fit.size.x + 200.0f, TOP_BAR_HEIGHT};
        }
    }
    if (dialogRoot) {
        // Only the upper end is limited: a fit scale of 1.8 becomes 1.45, while 1.2 is used as it
        // is.
        const float s = std::min(fit.scale, MAX_DIALOG_SCALE);
        dialogRoot->SetLocalScale({s, s});
    }
    BuildList();
}

// --- building ------------------------------------------------------------------------------------

ShopScreenUIController& ShopScreenUIController::Build(eng::Scene& scene) {
    using namespace dailyui;
    eng::SceneObject& canvas = scene.CreateObject("ShopCanvas");
    canvas.sortingLayer = layers::UI;
    canvas.AddComponent<eng::Canvas>();
    Picture(scene, &canvas, "Background", {}, "UI/Common/Panel", {6000.0f, 6000.0f}, Color::Hex(0x121A2A));

    eng::SceneObject& root = Child(scene, &canvas, "ShopRoot");
    auto& screen = root.AddComponent<ShopScreenUIController>();
    screen.rewardedVideoManager = &root.AddComponent<RewardedVideoManager>();

    eng::SceneObject& top = Child(scene, &root, "TopBar");
    screen.topBar = &top;
    Picture(scene, &top, "Bar", {}, "UI/Common/Panel", {2200.0f, TOP_BAR_HEIGHT}, Color::Hex(0x0B1120, 0.9f));
    eng::Button& back = MakeButton(scene, &top, "BtnBack", {}, {100.0f, 100.0f}, {}, Color::Hex(0x2C3A55),
                                   40.0f, "UI/Common/Circle");
    back.Icon("UI/Controls/ArrowLeft", {56.0f, 56.0f}).gameObject().sortingLayer.clear();
    back.onClick = [&screen] { screen.OnBackClicked(); };
    screen.backButton = &back;
    eng::Text& title = Label(scene, &top, "Title", {}, 64.0f, Upper(Localize("string_shop_title")), GOLD);
    title.align = eng::Text::Align::Left;
    screen.balances = &BalancesView::Create(scene, &top, {});

    eng::SceneObject& tabs = Child(scene, &root, "Tabs");
    screen.tabsRow = &tabs;
    // Each row's out points at the controller's field for that button, which the loop fills so
    // that RefreshTabs can find it.
    const struct {
        const char* name;
        const char* tab;
        const char* text;
        const char* icon;
        eng::Button** out;
    } tabInfo[] = {
        {"BtnTabCoins", TAB_COINS, "string_shop_tab_coins", "UI/Common/ic_coin", &screen.coinsTab},
        {"BtnTabCrystals", TAB_CRYSTALS, "string_shop_tab_crystals", "UI/Common/ic_crystall",
         &screen.crystalsTab},
        {"BtnTabEnergyDrinks", TAB_ENERGY_DRINK, "string_shop_tab_energy_drinks", "UI/Common/ic_energy_drink",
         &screen.energyDrinksTab},
    };
    // Starting one pitch to the left puts the three tabs at -450, 0 and 450, centred on the row's
    // origin.
    float x = -TAB_PITCH;
    for (const auto& t : tabInfo) {
        eng::Button& button = MakeButton(scene, &tabs, t.name, {x, 0.0f}, TAB_SIZE, {}, TAB_NORMAL, 38.0f);
        SetButtonTextWithIcon(button, Localize(t.text), t.icon, 60.0f);
        const std::string tab = t.tab;
        button.onClick = [&screen, tab] { screen.ShowTab(tab); };
        *t.out = &button;
        x += TAB_PITCH;
    }

    eng::SceneObject& area = Child(scene, &root, "ListArea");
    screen.listArea = &area;

    // Crystals would be sold for money, which this build has no store for: the tab says so.
    eng::SceneObject& note = Child(scene, &area, "CrystalsNote");
    Picture(scene, &note, "Back", {}, "UI/Common/Panel", {1000.0f, 600.0f}, PANEL);
    Picture(scene, &note, "Picture", {0.0f, 130.0f}, "UI/Shop/crystals/6", {280.0f, 280.0f});
    Label(scene, &note, "Heading", {0.0f, -60.0f}, 46.0f, Localize("string_shop_crystals_heading"), GOLD);
    eng::Text& text =
        Label(scene, &note, "Text", {0.0f, -175.0f}, 34.0f, Localize("string_shop_crystals_note"), TEXT_DIM);
    // Leaves 60 on each side within the note's 1000-wide panel.
    text.wrapWidth = 880.0f;
    // Hidden until ShowTab selects the crystals tab.
    note.SetActive(false);
    screen.crystalsNote = &note;

    // Dialogs go on a layer of their own above the screen, scaled with it on a tall window.
    eng::SceneObject& dialogs = Child(scene, &canvas, "DialogRoot");
    // The root hangs on the canvas beside ShopRoot, not under it, and carries the tag DialogHelper
    // defines for its dialog canvas.
    dialogs.tag = DialogHelper::DIALOG_CANVAS_TAG;
    screen.dialogRoot = &dialogs;

    auto& fitter = root.AddComponent<ScreenFitter>();
    fitter.onFit = [&screen](const ScreenFit& fit) { screen.OnFit(fit); };
    // Comes last: OnFit must already be connected, and it skips parts whose pointers are not yet
    // set, which would leave them without a position.
    fitter.Refit();
    return screen;
}

}  // namespace sky
