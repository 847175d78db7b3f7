/*
 * Builds a shop card from child objects and fills it from a pack. Create makes the parts without
 * text or positions and wires the buy button, Arrange sets sizes and positions for the layout in
 * force, and Bind writes the pack's contents and price. The card keeps a copy of the bound pack,
 * and a press hands that copy to onBuy. Bind and Arrange check the parts for null, so a card that
 * lacks some of them still works with the rest.
 */
#include "game/shop/ShopItemView.h"

#include "game/daily/DailyUi.h"
#include "game/profile/CurrencyManager.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

using dailyui::Localize;
using eng::Color;
using eng::Vec2;

constexpr Color CARD = Color::Hex(0x27344D);
constexpr Color PRICE = Color::White();
// Used when the price is strictly above the balance: with 100 crystals a price of 100 stays white
// and 101 turns red.
constexpr Color SHORT_PRICE = Color::Hex(0xFF6B5E);
constexpr Color AD_BUTTON = Color::Hex(0x8E5CF0);
constexpr Vec2 BUTTON_SIZE{320.0f, 110.0f};

// Types other than the energy drink are treated as coins throughout this card.
bool IsDrink(const ShopItem& item) {
    return item.type == ShopItem::TYPE_ENERGY_DRINK;
}

}  // namespace

ShopItemView::ShopItemView(eng::SceneObject& owner) : eng::Component(owner) {}

std::string ShopItemView::AmountText(const ShopItem& item) {
    if (IsDrink(item))
        return std::to_string(item.amount) + " " +
               Localize(item.amount == 1 ? "string_energy_drink" : "string_energy_drinks");
    return CurrencyManager::GetCurrencyWithSpaces(static_cast<std::int64_t>(item.amount)) + " " +
           Localize("string_reward_coins");
}

// May be called again for the same pack: the shop screen does so after a purchase, to colour the
// price against the new balance.
void ShopItemView::Bind(const ShopItem& item, int crystals) {
    item_ = item;
    gameObject().name = "ShopItem_" + item.purchase_id;
    if (picture) picture->picture = item.GetPicturePath();
    if (amount)
        amount->text = IsDrink(item)
                           ? std::to_string(item.amount)
                           : CurrencyManager::GetCurrencyWithSpaces(static_cast<std::int64_t>(item.amount));
    if (kind)
        kind->text =
            Localize(IsDrink(item) ? (item.amount == 1 ? "string_energy_drink" : "string_energy_drinks")
                                   : "string_reward_coins");
    if (!buyButton) return;
    buyButton->gameObject().name = "Buy_" + item.purchase_id;
    const bool ad = item.currency == CurrencyManager::CURRENCY_AD;
    const std::string price =
        ad ? Localize("string_shop_watch_button") : std::to_string(CurrencyManager::GetRoundedPrice(item));
    // A currency without a known icon falls back to the crystals icon.
    dailyui::SetButtonTextWithIcon(*buyButton, price,
                                   CurrencyManager::IsKnownCurrency(item.currency)
                                       ? CurrencyManager::GetIconPathByCurrency(item.currency)
                                       : std::string(CurrencyManager::CURRENCY_CRYSTALS_ICON_PATH),
                                   60.0f);
    if (auto* sprite = buyButton->gameObject().GetComponent<eng::Sprite>())
        sprite->tint = ad ? AD_BUTTON : dailyui::GREEN;
    // Short of crystals the price says so before the dialog does.
    buyButton->Label().color = !ad && item.price > static_cast<float>(crystals) ? SHORT_PRICE : PRICE;
}

void ShopItemView::SetWide(bool wide) {
    wide_ = wide;
    Arrange();
}

// Without a picture the card's own position serves as the starting point.
eng::Vec2 ShopItemView::PictureWorld() const {
    return picture ? picture->gameObject().WorldPosition() : gameObject().WorldPosition();
}

// Offsets run from the card's centre. In the wide layout the 210-wide picture at x -370 ends at
// -265, the left-aligned texts start at -230, and the 320-wide button at x 300 spans 140..460,
// inside the card's edge at 500.
void ShopItemView::Arrange() {
    const Vec2 size = Size();
    if (auto* rect = gameObject().GetComponent<eng::UiRect>()) rect->size = size;
    if (back) back->size = size;
    auto place = [](eng::Component* c, Vec2 at) {
        if (c) c->gameObject().SetLocalPosition(at);
    };
    auto align = [](eng::Text* t, eng::Text::Align a) {
        if (t) t->align = a;
    };
    if (wide_) {
        if (picture) picture->size = {210.0f, 210.0f};
        place(picture, {-370.0f, 0.0f});
        place(amount, {-230.0f, 28.0f});
        place(kind, {-230.0f, -40.0f});
        align(amount, eng::Text::Align::Left);
        align(kind, eng::Text::Align::Left);
        place(buyButton, {300.0f, 0.0f});
    } else {
        if (picture) picture->size = {270.0f, 270.0f};
        place(picture, {0.0f, 120.0f});
        place(amount, {0.0f, -60.0f});
        place(kind, {0.0f, -115.0f});
        align(amount, eng::Text::Align::Center);
        align(kind, eng::Text::Align::Center);
        place(buyButton, {0.0f, -210.0f});
    }
}

ShopItemView& ShopItemView::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = dailyui::Child(scene, parent, "ShopItem");
    root.AddComponent<eng::UiRect>(TALL_SIZE);
    auto& view = root.AddComponent<ShopItemView>();
    view.back = &dailyui::Picture(scene, &root, "Back", {}, "UI/Common/Panel", TALL_SIZE, CARD);
    view.picture = &dailyui::Picture(scene, &root, "Picture", {}, "UI/Shop/coins/1", {270.0f, 270.0f});
    view.amount = &dailyui::Label(scene, &root, "Amount", {}, 60.0f, {}, dailyui::GOLD);
    view.kind = &dailyui::Label(scene, &root, "Kind", {}, 32.0f, {}, dailyui::TEXT_DIM);
    view.buyButton = &dailyui::MakeButton(scene, &root, "BtnBuy", {}, BUTTON_SIZE, {}, dailyui::GREEN, 46.0f);
    // item_ is read at the moment of the press, so the pack bought is the one bound last. onBuy
    // may be unset, and calling an empty std::function would throw.
    view.buyButton->onClick = [&view] {
        if (view.onBuy) view.onBuy(view.item_);
    };
    view.Arrange();
    return view;
}

}  // namespace sky
