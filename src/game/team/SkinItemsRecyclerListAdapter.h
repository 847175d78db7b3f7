#pragma once
// The player screen's item list: the catalogue items of one part in a row that scrolls sideways,
// each with its state against the profile (owned, for sale at its price, locked below its
// level), the worn one marked and one selected. Characters come owned first, so the owned ones
// stand together as the player's team.
//
// The list tells its listener (the screen) what the player tapped and what should be worn or
// bought; the screen does the buying, since it owns the dialogs and the balances.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/SharedTypes.h"
#include "game/profile/SkinItemParams.h"
#include "game/team/SkinItemCell.h"

namespace eng {
class Scene;
class SceneObject;
class ScrollList;
}  // namespace eng

namespace sky {

class OnSkinItemActionListener {
public:
    virtual ~OnSkinItemActionListener() = default;
    virtual void OnSkinItemSelected(SkinType skinItemType, const SkinItemParams& skinItemParams) = 0;
    virtual void OnSkinItemApplied(SkinType skinItemType, const SkinItemParams& skinItemParams) = 0;
};

class SkinItemsRecyclerListAdapter {
public:
    static constexpr float SKIN_LIST_PADDING_START_END = 40.0f;
    static constexpr float SKIN_LIST_ITEMS_DIVIDER = 0.0f;

    OnSkinItemActionListener* listener = nullptr;
    /// Where the row goes, and how wide it may be.
    eng::SceneObject* listArea = nullptr;
    float width = 1800.0f;

    /// Reads the profile and the catalogue and shows the characters.
    void Start();
    /// Shows the items of `skinItemType`; the selection is cleared.
    void SetItemsList(SkinType skinItemType);
    /// The characters again after one was bought: it joins the owned group at the front.
    void UpdateCharactersList();
    /// Wears (or buys, through the listener) the selected item.
    void OnApplyClicked();
    /// The cell of `skinItemId` in the shown list now shows it owned.
    void SetSkinItemOpenedState(const std::string& skinItemId);
    /// What a tap on a cell does (also for tests and scripts).
    void OnItemClicked(const SkinItemCell& cell);
    /// Builds the row again (the area's size changed).
    void Rebuild();

    int GetItemCount() const { return static_cast<int>(skinItems_.size()); }
    SkinType CurrentDisplayedItemsType() const { return currentDisplayedItemsType_; }
    const std::optional<SkinItemParams>& CurrentSelectedSkinItem() const { return currentSelectedSkinItem_; }
    const std::vector<SkinItemParams>& SkinItems() const { return skinItems_; }
    const std::vector<SkinItemCell*>& Cells() const { return skinItemCells_; }
    const std::vector<std::string>& OpenedCharactersIds() const { return openedCharactersIds_; }
    SkinItemCell* CellOf(const std::string& id) const;

    bool IsOwned(SkinType type, const std::string& id) const;
    /// The id worn in `type`'s slot (the character id for HEAD).
    std::string WornId(SkinType type) const;
    /// Not owned and the profile's level reaches the item's.
    bool IsForSale(SkinType type, const SkinItemParams& item) const;

    /// Owned characters first, then the others, each group by catalogue index.
    static std::vector<SkinItemParams> GetSortedCharactersList(std::vector<SkinItemParams> characters,
                                                               const std::vector<std::string>& ownedIds);

private:
    void ReadProfile();
    SkinItemCell::Content ContentOf(const SkinItemParams& item, std::size_t index) const;

    std::map<SkinType, std::vector<SkinItemParams>> itemTypeToItemParamsMap_;
    std::map<SkinType, std::vector<std::string>> itemTypeToOpenedItemIdMap_;
    int profileLevel_ = 1;
    SkinsData profileSkin_;
    int coins_ = 0;
    int crystals_ = 0;
    SkinType currentDisplayedItemsType_ = SkinType::HEAD;
    std::optional<SkinItemParams> currentSelectedSkinItem_;
    std::vector<SkinItemParams> skinItems_;
    std::vector<SkinItemCell*> skinItemCells_;
    std::vector<std::string> openedCharactersIds_;
    eng::ScrollList* list_ = nullptr;
};

}  // namespace sky
