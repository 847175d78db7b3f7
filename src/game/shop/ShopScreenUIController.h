#pragma once
// The "Shop" screen: a tab each for coins, crystals and energy drinks, the player's balances,
// and the packs of "KEY_SHOP_ITEMS_DATA" to buy with crystals or by watching a rewarded video.
//
// It opens on the tab ScreenTransferData::shopScreenInitTab names and puts "coins" back there;
// its back button (and the device back key) returns to sceneNameToLoadOnShopBackPressed and
// puts "Main" back there.
//
// A pack for crystals is bought after a confirmation that shows it and its price; a pack for a
// video is granted once the video has been watched (with daily-task progress for the video), and
// not offered at all while rewarded videos are switched off ("is_ad_rewarded_enabled"). Crystals
// themselves would cost real money, and this build has no store for that: the crystals tab says
// so and sells nothing.

#include <memory>
#include <string>
#include <vector>

#include "game/core/ScreenFit.h"
#include "game/profile/ShopItem.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class ScrollList;
class SceneObject;
class Text;
}  // namespace eng

namespace sky {

namespace dailyui {
class BalancesView;
}

class RewardedVideoManager;
class ShopItemView;

class ShopScreenUIController : public eng::Component {
public:
    static constexpr const char* SCREEN_NAME = "Shop";
    static constexpr const char* TAB_COINS = "coins";
    static constexpr const char* TAB_CRYSTALS = "crystals";
    static constexpr const char* TAB_ENERGY_DRINK = "energy_drink";
    static constexpr const char* FROM_COINS = "shop_coins";
    static constexpr const char* FROM_ENERGY_DRINKS = "shop_energy_drinks";

    explicit ShopScreenUIController(eng::SceneObject& owner);
    ~ShopScreenUIController() override;

    void Start() override;
    void Update() override;

    /// Shows a tab ("coins", "crystals" or "energy_drink"; anything else shows "coins").
    void ShowTab(const std::string& tab);
    const std::string& CurrentTab() const { return tab_; }
    /// The packs the open tab offers, in data-file order.
    const std::vector<ShopItem>& ShownItems() const { return shown_; }

    /// The buy button of a pack: the confirmation for crystals, the video for "ad".
    void OnItemClicked(const ShopItem& item);
    /// What the confirmation's price button does: pays and grants the pack, or says the crystals
    /// fall short.
    void BuyWithCrystals(const ShopItem& item);
    /// Asks for a rewarded video and grants the pack once it has been watched.
    void BuyWithAd(const ShopItem& item);
    /// Back to where the shop was opened from.
    void OnBackClicked();

    // The view, wired by the builder (any part may be null).
    dailyui::BalancesView* balances = nullptr;
    eng::Button* coinsTab = nullptr;
    eng::Button* crystalsTab = nullptr;
    eng::Button* energyDrinksTab = nullptr;
    eng::Button* backButton = nullptr;
    /// Parent of the pack list; the list is made again for every tab and every change of shape.
    eng::SceneObject* listArea = nullptr;
    /// The crystals tab's note.
    eng::SceneObject* crystalsNote = nullptr;
    /// The blocks the fit places.
    eng::SceneObject* topBar = nullptr;
    eng::SceneObject* tabsRow = nullptr;
    /// Shows the videos packs are paid with.
    RewardedVideoManager* rewardedVideoManager = nullptr;
    /// Where dialogs go (tagged "DialogCanvas"), scaled with the screen on a tall window.
    eng::SceneObject* dialogRoot = nullptr;

    /// Builds the whole screen into `scene`.
    static ShopScreenUIController& Build(eng::Scene& scene);

private:
    void OnFit(const ScreenFit& fit);
    void BuildList();
    void Grant(const ShopItem& item, std::shared_ptr<bool> alive);
    void RefreshTabs();

    std::string tab_ = TAB_COINS;
    std::vector<ShopItem> shown_;
    std::vector<ShopItemView*> views_;
    eng::ScrollList* list_ = nullptr;
    ScreenFit fit_;
    bool leaving_ = false;
    /// Lets a video that ends after the screen is gone still pay, without touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sky
