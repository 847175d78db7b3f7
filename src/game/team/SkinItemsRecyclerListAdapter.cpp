/*
 * Turns the catalogue and the profile into the row of cells for one part, and passes taps and the
 * apply command to the listener. ReadProfile takes a snapshot of level, balances, outfit and owned
 * ids, and ContentOf judges each item against that snapshot, not the live profile. Start loads
 * everything and shows the characters; SetItemsList picks a part and Rebuild makes its cells.
 * After a change to the profile the snapshot must be read again before cells are bound, or they
 * show the old state.
 */
#include "game/team/SkinItemsRecyclerListAdapter.h"

#include <algorithm>

#include "game/daily/DailyUi.h"
#include "game/profile/ProfileManager.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScrollList.h"

namespace sky {

namespace {

// The parts that have a catalogue list here. BODY is not among them, and WornId has no id for it
// either.
constexpr SkinType PARTS[] = {SkinType::HEAD,  SkinType::SHIRT, SkinType::SHORTS,
                              SkinType::SOCKS, SkinType::BUMPS, SkinType::BALL};

}  // namespace

// Works on its own copy, so the catalogue list keeps its order. With indexes 0 to 3 and the items
// at 0 and 2 owned, the result is 0, 2, 1, 3. Characters with equal indexes keep their incoming
// order, as the sort is stable.
std::vector<SkinItemParams> SkinItemsRecyclerListAdapter::GetSortedCharactersList(
    std::vector<SkinItemParams> characters, const std::vector<std::string>& ownedIds) {
    auto owned = [&ownedIds](const SkinItemParams& c) {
        return std::find(ownedIds.begin(), ownedIds.end(), c.id) != ownedIds.end();
    };
    std::stable_sort(characters.begin(), characters.end(),
                     [&owned](const SkinItemParams& a, const SkinItemParams& b) {
                         const bool ownedA = owned(a), ownedB = owned(b);
                         if (ownedA != ownedB) return ownedA;
                         return a.index < b.index;
                     });
    return characters;
}

// Without a profile the list still works: level 1, empty balances, the default outfit and nothing
// owned.
void SkinItemsRecyclerListAdapter::ReadProfile() {
    ProfileManager& profiles = ProfileManager::Instance();
    const auto profile = profiles.GetProfile();
    profileLevel_ = profile ? profile->level : 1;
    coins_ = profile ? profile->coins : 0;
    crystals_ = profile ? profile->crystals : 0;
    profileSkin_ = profile ? profile->skin.ToSkinsData() : CharacterSkinManager::GetDefaultSkins();
    itemTypeToOpenedItemIdMap_ =
        profile ? profiles.GetItemTypeToOpenedIdMap() : decltype(itemTypeToOpenedItemIdMap_){};
}

void SkinItemsRecyclerListAdapter::Start() {
    ReadProfile();
    itemTypeToItemParamsMap_.clear();
    for (SkinType type : PARTS)
        itemTypeToItemParamsMap_[type] = ProfileManager::Instance().GetSkinItemsParams(type);
    SetItemsList(SkinType::HEAD);
}

// A part with no entry in the map counts as having nothing owned.
bool SkinItemsRecyclerListAdapter::IsOwned(SkinType type, const std::string& id) const {
    const auto it = itemTypeToOpenedItemIdMap_.find(type);
    return it != itemTypeToOpenedItemIdMap_.end() &&
           std::find(it->second.begin(), it->second.end(), id) != it->second.end();
}

std::string SkinItemsRecyclerListAdapter::WornId(SkinType type) const {
    switch (type) {
        case SkinType::HEAD:
            return CharacterSkinManager::GetCharacterId(profileSkin_);
        case SkinType::SHIRT:
            return profileSkin_.shirtId;
        case SkinType::SHORTS:
            return profileSkin_.shortsId;
        case SkinType::SOCKS:
            return profileSkin_.socksId;
        case SkinType::BUMPS:
            return profileSkin_.bumpsId;
        case SkinType::BALL:
            return profileSkin_.ballId;
        case SkinType::BODY:
            break;
    }
    return {};
}

// Reaching the item's level exactly is enough. The balance plays no part, so an item the player
// cannot afford is still for sale.
bool SkinItemsRecyclerListAdapter::IsForSale(SkinType type, const SkinItemParams& item) const {
    return !IsOwned(type, item.id) && profileLevel_ >= item.level;
}

// The index is the item's position in skinItems_, and openedCharactersIds_ must already be filled
// for that list, since the team frame is worked out from both.
SkinItemCell::Content SkinItemsRecyclerListAdapter::ContentOf(const SkinItemParams& item,
                                                              std::size_t index) const {
    const SkinType type = currentDisplayedItemsType_;
    SkinItemCell::Content c;
    c.params = item;
    const bool owned = IsOwned(type, item.id);
    c.state =
        owned ? SkinItemCell::State::OWNED
              : (profileLevel_ >= item.level ? SkinItemCell::State::FOR_SALE : SkinItemCell::State::LOCKED);
    c.price = item.GetResultCost();
    // A balance equal to the price is enough: 500 coins cover a price of 500, but not 501. A
    // currency other than these two counts as a balance of 0.
    const int balance = item.currency == "coins" ? coins_ : item.currency == "crystals" ? crystals_ : 0;
    c.priceShort = balance < c.price;
    c.worn = WornId(type) == item.id;
    // Until something is tapped, the worn item is lit, though currentSelectedSkinItem_ stays empty
    // and OnApplyClicked therefore does nothing.
    c.selected = currentSelectedSkinItem_ ? currentSelectedSkinItem_->id == item.id : c.worn;
    c.look = CharacterSkinManager::Wearing(profileSkin_, type, item.id);
    if (type == SkinType::HEAD && owned) {
        const std::size_t n = openedCharactersIds_.size();
        // Owned characters fill the front of the row, so the last of them is at n - 1. Three owned
        // give START, MIDDLE, END; a single one gets START, because index 0 is tested first.
        c.frame = index == 0       ? SkinItemCell::TeamFrame::START
                  : index + 1 == n ? SkinItemCell::TeamFrame::END
                                   : SkinItemCell::TeamFrame::MIDDLE;
    }
    return c;
}

// Uses the last snapshot and does not read the profile itself. The selection, the items and the
// owned characters must all be set before Rebuild, which binds the cells from them.
void SkinItemsRecyclerListAdapter::SetItemsList(SkinType skinItemType) {
    currentDisplayedItemsType_ = skinItemType;
    currentSelectedSkinItem_.reset();
    skinItems_ = itemTypeToItemParamsMap_[skinItemType];
    openedCharactersIds_.clear();
    if (skinItemType == SkinType::HEAD) {
        skinItems_ = GetSortedCharactersList(skinItems_, itemTypeToOpenedItemIdMap_[SkinType::HEAD]);
        // Gathered from the sorted row, so owned ids absent from the catalogue are not counted and
        // the frames end on a character that is really shown.
        for (const SkinItemParams& c : skinItems_)
            if (IsOwned(SkinType::HEAD, c.id)) openedCharactersIds_.push_back(c.id);
    }
    Rebuild();
}

void SkinItemsRecyclerListAdapter::Rebuild() {
    // The cell pointers lead into the row that is about to be destroyed, so they are dropped
    // first. Without a listArea the item data stays set and there are simply no cells.
    skinItemCells_.clear();
    if (!listArea) return;
    eng::Scene& scene = listArea->GetScene();
    if (list_) {
        list_->gameObject().SetActive(false);
        scene.Destroy(list_->gameObject());
        list_ = nullptr;
    }
    eng::SceneObject& holder = dailyui::Child(scene, listArea, "SkinList");
    auto& list =
        holder.AddComponent<eng::ScrollList>(eng::Vec2{width, SkinItemCell::SKIN_ITEM_HEIGHT + 20.0f});
    list.axis = eng::ScrollList::Axis::Horizontal;
    list.spacing = SKIN_LIST_ITEMS_DIVIDER;
    list.paddingTop = SKIN_LIST_PADDING_START_END;
    list.paddingBottom = SKIN_LIST_PADDING_START_END;
    list_ = &list;
    // Stays 0 when the first item is worn or none is, which leaves the row at its start. With the
    // worn item at index 4 the offset is 310 * 3 = 930; the cell width serves as the pitch because
    // the divider is 0.
    std::size_t wornIndex = 0;
    for (std::size_t i = 0; i < skinItems_.size(); ++i) {
        SkinItemCell& cell = SkinItemCell::Create(scene, list.Content());
        cell.Bind(currentDisplayedItemsType_, ContentOf(skinItems_[i], i));
        // The handler keeps this adapter's address, so the adapter must not move or go away while
        // its cells can be tapped.
        cell.onClick = [this](SkinItemCell& tapped) { OnItemClicked(tapped); };
        if (cell.IsWorn()) wornIndex = i;
        skinItemCells_.push_back(&cell);
    }
    list.Layout();
    // The worn item stands one cell in from the start, so the player sees what is worn and what
    // lies before it.
    if (wornIndex > 0)
        list.SetScrollOffset(SkinItemCell::SKIN_ITEM_WIDTH * static_cast<float>(wornIndex - 1));
}

SkinItemCell* SkinItemsRecyclerListAdapter::CellOf(const std::string& id) const {
    for (SkinItemCell* cell : skinItemCells_)
        if (cell->Id() == id) return cell;
    return nullptr;
}

void SkinItemsRecyclerListAdapter::OnItemClicked(const SkinItemCell& tapped) {
    // Copied because the listener may rebuild the row, which would destroy the tapped cell and its
    // params.
    const SkinItemParams item = tapped.Params();
    for (SkinItemCell* cell : skinItemCells_) cell->SetSelected(cell->Id() == item.id);
    currentSelectedSkinItem_ = item;
    if (listener) listener->OnSkinItemSelected(currentDisplayedItemsType_, item);
}

// Item and type are copied because the listener may switch the list and so clear the selection.
// The profile is read before the call, so IsOwned and IsForSale answer the listener from its
// current state, and again afterwards to take in what the listener stored.
void SkinItemsRecyclerListAdapter::OnApplyClicked() {
    if (!currentSelectedSkinItem_) return;
    const SkinItemParams item = *currentSelectedSkinItem_;
    const SkinType type = currentDisplayedItemsType_;
    for (SkinItemCell* cell : skinItemCells_) cell->SetWorn(cell->Id() == item.id);
    ReadProfile();
    if (listener) listener->OnSkinItemApplied(type, item);
    ReadProfile();
}

// The owned state comes from the profile read here, so the purchase must be stored before this
// call. An id outside the shown row only refreshes the snapshot. The row's order and
// openedCharactersIds_ stay as they are; UpdateCharactersList is the call that sorts again.
void SkinItemsRecyclerListAdapter::SetSkinItemOpenedState(const std::string& skinItemId) {
    ReadProfile();
    SkinItemCell* cell = CellOf(skinItemId);
    if (!cell) return;
    for (std::size_t i = 0; i < skinItems_.size(); ++i)
        if (skinItems_[i].id == skinItemId)
            cell->Bind(currentDisplayedItemsType_, ContentOf(skinItems_[i], i));
}

// Start switches to the characters whatever was shown, and clears the selection on the way, so the
// selection is saved before it and put back on the new cells after it.
void SkinItemsRecyclerListAdapter::UpdateCharactersList() {
    const auto selected = currentSelectedSkinItem_;
    Start();
    currentSelectedSkinItem_ = selected;
    for (SkinItemCell* cell : skinItemCells_) cell->SetSelected(selected && cell->Id() == selected->id);
}

}  // namespace sky
