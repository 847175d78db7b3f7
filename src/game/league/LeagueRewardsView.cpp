/*
 * Builds the scrolling list of leagues with their first-place rewards. Create makes the object and
 * its empty list, and Fill then adds the rows and scrolls to the player's league. Fill only
 * appends, so it is meant to run once per view; the league screen keeps a flag for that.
 */
#include "game/league/LeagueRewardsView.h"

#include <algorithm>

#include "game/league/LeagueManager.h"
#include "game/league/LeagueTableRow.h"
#include "game/league/LeagueUi.h"
#include "game/profile/CurrencyManager.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

// Eight rows with their gaps take 8 * 84 + 7 * 8 = 728, which just fits this height.
constexpr float LIST_HEIGHT = 730.0f;
constexpr float LIST_Y = -55.0f;
constexpr float ICON = 74.0f;

}  // namespace

LeagueRewardsView::LeagueRewardsView(eng::SceneObject& owner) : eng::Component(owner) {}

eng::Color LeagueRewardsView::TierColor(const std::string& key) {
    // The key is compared, not the localized name, so the colours hold in every language. The
    // three leagues of a tier share one key.
    if (key == "string_platinum_league") return PLATINUM_COLOR;
    if (key == "string_gold_league") return GOLD_COLOR;
    if (key == "string_silver_league") return SILVER_COLOR;
    if (key == "string_bronze_league") return BRONZE_COLOR;
    return eng::Color::White();
}

void LeagueRewardsView::Fill(const std::vector<League>& ladder, const std::string& currentLeagueId) {
    using leagueui::Child;
    using leagueui::Label;
    using leagueui::Picture;
    // The list exists only after Create; a view made by adding the bare component stays empty.
    if (!list) return;
    eng::Scene& scene = gameObject().GetScene();
    const LeagueManager& league = LeagueManager::Instance();
    // Stays 0 when no row matches, which leaves the list at its top.
    int current = 0;
    for (const League& row : ladder) {
        // Read before the row is added, so the count equals the zero-based index this row is about
        // to get.
        if (row.id == currentLeagueId) current = list->ItemCount();
        eng::SceneObject& item = list->AddItem("League_" + row.id, ROW_HEIGHT);
        item.sortingLayer.clear();
        item.AddComponent<eng::Sprite>(
            row.id == currentLeagueId ? LeagueTableRow::OWN_ROW_PICTURE : LeagueTableRow::ROW_PICTURE,
            eng::Vec2{WIDTH, ROW_HEIGHT});
        Picture(scene, &item, "Icon", {-620.0f, 0.0f}, row.image, {ICON, ICON});
        Label(scene, &item, "Name", {-555.0f, 0.0f}, 38.0f, TierColor(row.nameStringKey),
              eng::Text::Align::Left)
            .text = league.GetLeagueName(row.id);
        eng::SceneObject& coins = Child(scene, &item, "Coins", {180.0f, 0.0f});
        Picture(scene, &coins, "Icon", {}, LeagueTableRow::COIN_PICTURE, {46.0f, 46.0f});
        Label(scene, &coins, "Amount", {36.0f, 0.0f}, 36.0f, eng::Color::White(), eng::Text::Align::Left)
            .text = CurrencyManager::GetCurrencyWithSpaces(static_cast<std::int64_t>(row.rewards.coins));
        eng::SceneObject& crystals = Child(scene, &item, "Crystals", {480.0f, 0.0f});
        Picture(scene, &crystals, "Icon", {}, LeagueTableRow::CRYSTAL_PICTURE, {46.0f, 46.0f});
        Label(scene, &crystals, "Amount", {36.0f, 0.0f}, 36.0f, eng::Color::White(), eng::Text::Align::Left)
            .text = CurrencyManager::GetCurrencyWithSpaces(static_cast<std::int64_t>(row.rewards.crystals));
    }
    // Done once all rows are in and before scrolling. The scroll target is five rows above the
    // player's: "league8" at index 7 gives 2 and shows sixth from the top, while index 3 would
    // give -2 and is held at 0.
    list->Layout();
    // The player's own league in sight, with the leagues just above it.
    list->ScrollTo(std::max(0, current - 5));
}

LeagueRewardsView& LeagueRewardsView::Create(eng::Scene& scene, eng::SceneObject* parent) {
    eng::SceneObject& root = leagueui::Child(scene, parent, "LeagueRewardsView");
    auto& view = root.AddComponent<LeagueRewardsView>();
    eng::SceneObject& listObject = leagueui::Child(scene, &root, "Leagues", {0.0f, LIST_Y});
    // The list is 20 wider than its rows.
    view.list = &listObject.AddComponent<eng::ScrollList>(eng::Vec2{WIDTH + 20.0f, LIST_HEIGHT});
    view.list->spacing = 8.0f;
    return view;
}

}  // namespace sky
