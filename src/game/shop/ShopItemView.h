#pragma once
// One pack of the shop on its card: the pack's picture, how many coins or energy drinks it
// holds, and the button that buys it with its price in crystals (red while the crystals fall
// short) or, for a pack paid by watching a video, the video's mark.
//
// A card stands tall in a row that scrolls sideways, or lies wide in a column that scrolls up
// and down (a tall window); SetWide switches between the two.

#include <functional>
#include <string>

#include "game/profile/ShopItem.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class Sprite;
class Text;
}  // namespace eng

namespace sky {

class ShopItemView : public eng::Component {
public:
    static constexpr eng::Vec2 TALL_SIZE{400.0f, 580.0f};
    static constexpr eng::Vec2 WIDE_SIZE{1000.0f, 250.0f};

    explicit ShopItemView(eng::SceneObject& owner);

    /// Shows `item`; `crystals` is the balance its price is compared with.
    void Bind(const ShopItem& item, int crystals);
    void SetWide(bool wide);
    const ShopItem& Item() const { return item_; }
    bool IsWide() const { return wide_; }
    eng::Vec2 Size() const { return wide_ ? WIDE_SIZE : TALL_SIZE; }
    /// Where bought coins or drinks fly from (world).
    eng::Vec2 PictureWorld() const;

    /// Runs when the buy button is pressed.
    std::function<void(const ShopItem&)> onBuy;

    eng::Sprite* back = nullptr;
    eng::Sprite* picture = nullptr;
    eng::Text* amount = nullptr;
    eng::Text* kind = nullptr;
    eng::Button* buyButton = nullptr;

    /// A card under `parent`, laid out tall.
    static ShopItemView& Create(eng::Scene& scene, eng::SceneObject* parent);
    /// "2 500 coins", "3 energy drinks": what the pack gives, in words.
    static std::string AmountText(const ShopItem& item);

private:
    void Arrange();

    ShopItem item_;
    bool wide_ = false;
};

}  // namespace sky
