/*
 * Turns a sorted league table into a scrolling list with zone dividers and keeps the player's own
 * row fixed below it. SetTable stores the rows, has BuildItems lay out the lines, then gives the
 * list two callbacks: one creates row objects, the other calls Bind to fill them. Bind reads the
 * stored rows and lines when the list asks for an item, so both must be in place before
 * SetItemCount. ShowLoading empties the same state.
 */
#include "game/league/LeagueTableView.h"

#include "game/core/LocalizationManager.h"
#include "game/league/LeagueManager.h"
#include "game/league/LeagueTableRow.h"
#include "game/league/LeagueUi.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

constexpr float HEADER_Y = 335.0f;
// The list is 650 high and centred here, so it spans 305 down to -345. That leaves the header at
// 335 clear above it and the own row, whose top edge is at -383, clear below.
constexpr float LIST_Y = -20.0f;
constexpr float OWN_ROW_Y = -418.0f;
constexpr float OWN_ROW_HEIGHT = 70.0f;
constexpr eng::Color HEADER_COLOR = eng::Color::Hex(0x8FA3C8);

std::string Text(const char* key) {
    return LocalizationManager::GetLocalizeString(key);
}

}  // namespace

LeagueTableView::LeagueTableView(eng::SceneObject& owner) : eng::Component(owner) {}

std::vector<LeagueTableView::Item> LeagueTableView::BuildItems(int rowCount, const League& league) {
    std::vector<Item> items;
    const int relegationStart =
        LeagueManager::LEAGUE_PLAYERS_COUNT - league.levelBottom;  // rows after it go down
    for (int row = 0; row < rowCount; ++row) {
        // Row indexes start at 0, so the index equal to relegationStart is the first place that
        // goes down: with 50 players and levelBottom 5, index 45 is place 46. A table too short to
        // reach that index gets no divider.
        if (league.levelBottom > 0 && row == relegationStart) items.push_back({-1, false, true});
        items.push_back({row, false, false});
        // Checked after the row is added, so with levelTop 5 the divider follows index 4, which is
        // place 5.
        if (league.levelTop > 0 && row + 1 == league.levelTop) items.push_back({-1, true, false});
    }
    return items;
}

void LeagueTableView::ShowLoading() {
    rows_.clear();
    items_.clear();
    playerPlace_ = 0;
    // With no items there is nothing to create or bind, so empty callbacks are enough.
    if (list) list->SetItemCount(0, ROW_HEIGHT, {}, {});
    if (ownRow) ownRow->gameObject().SetActive(false);
    if (message) {
        message->text = Text("string_league_loading");
        message->gameObject().SetActive(true);
    }
}

void LeagueTableView::SetTable(std::vector<ProfileLeague> rows, const League& league,
                               const std::string& playerId) {
    rows_ = std::move(rows);
    league_ = league;
    playerId_ = playerId;
    items_ = BuildItems(static_cast<int>(rows_.size()), league_);
    // Places start at 1 and 0 means the player is not in the table, hence the checks for > 0 and
    // the - 1 when indexing below.
    playerPlace_ = LeagueManager::GetPlace(rows_, playerId_);

    if (message) {
        message->text = Text("string_league_no_table");
        message->gameObject().SetActive(rows_.empty());
    }
    if (ownRow) {
        ownRow->gameObject().SetActive(playerPlace_ > 0);
        if (playerPlace_ > 0)
            ownRow->ShowEntry(rows_[static_cast<std::size_t>(playerPlace_ - 1)], playerPlace_, league_, true);
    }
    if (!list) return;
    eng::Scene& scene = gameObject().GetScene();
    list->SetItemCount(
        static_cast<int>(items_.size()), ROW_HEIGHT,
        [&scene](eng::SceneObject& content) -> eng::SceneObject& {
            return LeagueTableRow::Create(scene, &content, "Row", {WIDTH, ROW_HEIGHT}).gameObject();
        },
        [this](eng::SceneObject& item, int index) { Bind(item, index); });
    // The player's row in sight, a few rows below the top when the table allows.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].row == playerPlace_ - 1 && playerPlace_ > 0) {
            list->ScrollTo(std::max(0, static_cast<int>(i) - 3));
            break;
        }
}

void LeagueTableView::Bind(eng::SceneObject& item, int index) {
    auto* row = item.GetComponent<LeagueTableRow>();
    if (!row || index < 0 || index >= static_cast<int>(items_.size())) return;
    const Item& line = items_[static_cast<std::size_t>(index)];
    if (line.row < 0) {
        row->ShowDivider(line.promotionDivider);
        return;
    }
    const ProfileLeague& entry = rows_[static_cast<std::size_t>(line.row)];
    // The place comes from the stored row index, not the list index, so dividers above do not
    // shift the numbering.
    row->ShowEntry(entry, line.row + 1, league_, entry.id == playerId_);
}

LeagueTableView& LeagueTableView::Create(eng::Scene& scene, eng::SceneObject* parent) {
    using leagueui::Child;
    using leagueui::Label;
    namespace col = leaguecolumns;
    eng::SceneObject& root = Child(scene, parent, "LeagueTableView");
    auto& view = root.AddComponent<LeagueTableView>();

    eng::SceneObject& header = Child(scene, &root, "Header", {0.0f, HEADER_Y});
    struct Column {
        const char* key;
        float x;
        eng::Text::Align align;
    };
    // Uses the same column positions as the rows, so headings and values stay lined up. The reward
    // heading moves left by 18, half the coin icon, to start at the icon's edge.
    for (const Column& c :
         {Column{"string_league_place_short", col::PLACE, eng::Text::Align::Center},
          Column{"string_league_player", col::NAME, eng::Text::Align::Left},
          Column{"string_league_wins_short", col::WINS, eng::Text::Align::Center},
          Column{"string_league_draws_short", col::DRAWS, eng::Text::Align::Center},
          Column{"string_league_loses_short", col::LOSES, eng::Text::Align::Center},
          Column{"string_league_goal_difference_short", col::GOAL_DIFFERENCE, eng::Text::Align::Center},
          Column{"string_league_points_short", col::POINTS, eng::Text::Align::Center},
          Column{"string_league_reward", col::COINS - 18.0f, eng::Text::Align::Left}}) {
        Label(scene, &header, c.key, {c.x, 0.0f}, 26.0f, HEADER_COLOR, c.align).text = Text(c.key);
    }

    eng::SceneObject& listObject = Child(scene, &root, "Table", {0.0f, LIST_Y});
    // A row and its spacing take 68, so about nine and a half rows are in view at once.
    view.list = &listObject.AddComponent<eng::ScrollList>(eng::Vec2{WIDTH + 20.0f, LIST_HEIGHT});
    view.list->spacing = ROW_SPACING;
    view.list->paddingTop = 4.0f;
    view.list->paddingBottom = 4.0f;

    view.ownRow = &LeagueTableRow::Create(scene, &root, "OwnRow", {WIDTH, OWN_ROW_HEIGHT});
    view.ownRow->gameObject().SetLocalPosition({0.0f, OWN_ROW_Y});
    view.ownRow->gameObject().SetActive(false);

    view.message = &Label(scene, &root, "Message", {0.0f, LIST_Y}, 34.0f, HEADER_COLOR);
    view.message->gameObject().SetActive(false);
    return view;
}

}  // namespace sky
