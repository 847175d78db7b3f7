/*
 * Draws one line of a league table, either a player's entry or a zone divider, on a single
 * reusable object. Create builds both sets of children once and stores pointers to them; after
 * that ShowEntry and ShowDivider only switch which set is active and refill it. Since a reused row
 * may have shown the other kind before, each method sets the visibility of both parts and the
 * background picture itself. Both need a row built by Create, as they use the part pointers
 * without a null check.
 */
#include "game/league/LeagueTableRow.h"

#include "game/character/CharacterHeadView.h"
#include "game/core/DialogHelper.h"
#include "game/core/LocalizationManager.h"
#include "game/league/LeagueManager.h"
#include "game/league/LeagueUi.h"
#include "game/progression/CharacterSkinManager.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace sky {

namespace {

constexpr float FONT = 30.0f;
constexpr float AMOUNT_FONT = 27.0f;
constexpr float ICON = 36.0f;
constexpr eng::Color NAME_COLOR = eng::Color::Hex(0xFFFFFF);
constexpr eng::Color NUMBER_COLOR = eng::Color::Hex(0xDCE4F5);
constexpr eng::Color POINTS_COLOR = eng::Color::Hex(0xFFE27A);

/// The head of a character id; one the game does not know shows the first character's.
SkinsData LookOf(const std::string& characterId) {
    SkinsData skins = CharacterSkinManager::GetDefaultSkins();
    const std::string type = CharacterSkinManager::GetTypeIdFromCharacterId(characterId);
    // A type with no heads counts as unknown. The defaults are returned before either id is
    // overwritten, so type and head come from the same source.
    if (CharacterSkinManager::GetHeadsCount(type) == 0) return skins;
    skins.typeId = type;
    skins.headId = CharacterSkinManager::GetHeadIdFromCharacterId(characterId);
    return skins;
}

}  // namespace

LeagueTableRow::LeagueTableRow(eng::SceneObject& owner) : eng::Component(owner) {}

eng::Color LeagueTableRow::PlaceColor(const League& league, int place) {
    if (place >= 1 && place <= league.levelTop) return PROMOTION_COLOR;
    // Counted back from the fixed table size, not from the rows present: with a size of 50 and
    // levelBottom 5, place 46 is the first in the zone, as 46 > 45. LeagueTableView::BuildItems
    // uses the same limit for its divider, so the two must change together. Promotion is tested
    // first and wins if the zones overlap.
    if (league.levelBottom > 0 && place > LeagueManager::LEAGUE_PLAYERS_COUNT - league.levelBottom)
        return RELEGATION_COLOR;
    return PLACE_COLOR;
}

std::string LeagueTableRow::SignedNumber(int value) {
    // std::to_string already writes the minus, so a plus is added for positive values alone and
    // zero stays bare.
    return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

void LeagueTableRow::ShowEntry(const ProfileLeague& entry, int placeNumber, const League& league,
                               bool isPlayer) {
    entryPart->SetActive(true);
    dividerPart->SetActive(false);
    // Has to be assigned on every call, because ShowDivider clears the picture of a row that is
    // later reused.
    background->picture = isPlayer ? OWN_ROW_PICTURE : ROW_PICTURE;
    background->tint = eng::Color::White();
    place->text = std::to_string(placeNumber);
    place->color = PlaceColor(league, placeNumber);
    head->SetBackground(LeagueManager::GetLeagueWinnerImage(entry));
    head->SetSkins(LookOf(entry.characterId));
    name->text = entry.name;
    wins->text = std::to_string(entry.wins);
    draws->text = std::to_string(entry.draws);
    loses->text = std::to_string(entry.loses);
    goalDifference->text = SignedNumber(entry.goalDifference);
    points->text = std::to_string(entry.GetTotalPoints());
    const LeagueRewards rewards =
        LeagueManager::Instance().GetLeagueRewards(entry.leagueId, entry.seasonId, placeNumber);
    coins->text = DialogHelper::FormatAmount(rewards.coins);
    crystals->text = DialogHelper::FormatAmount(rewards.crystals);
    // The icon and the amount are both children of the item, so a reward of zero hides them
    // together. The crystals keep their own column even when the coins are hidden.
    coinsItem->SetActive(rewards.coins > 0);
    crystalsItem->SetActive(rewards.crystals > 0);
}

void LeagueTableRow::ShowDivider(bool promotion) {
    entryPart->SetActive(false);
    dividerPart->SetActive(true);
    background->picture.clear();
    const eng::Color color = promotion ? PROMOTION_COLOR : RELEGATION_COLOR;
    dividerLabel->text = LocalizationManager::GetLocalizeString(promotion ? "string_league_promotion_zone"
                                                                          : "string_league_relegation_zone");
    dividerLabel->color = color;
    dividerLine->tint = color.WithAlpha(0.55f);
}

LeagueTableRow& LeagueTableRow::Create(eng::Scene& scene, eng::SceneObject* parent,
                                       const std::string& objectName, eng::Vec2 size) {
    using leagueui::Child;
    using leagueui::Label;
    using leagueui::Picture;
    namespace col = leaguecolumns;
    eng::SceneObject& root = Child(scene, parent, objectName);
    auto& row = root.AddComponent<LeagueTableRow>();
    row.background = &root.AddComponent<eng::Sprite>(ROW_PICTURE, size);

    eng::SceneObject& entry = Child(scene, &root, "Entry");
    row.entryPart = &entry;
    row.place = &Label(scene, &entry, "Place", {col::PLACE, 0.0f}, FONT + 2.0f);
    // The portrait follows the row's height with 6 units to spare: 56 in a list row of 62, 64 in
    // the player's fixed row of 70.
    row.head =
        &Child(scene, &entry, "Head", {col::HEAD, 0.0f}).AddComponent<CharacterHeadView>(size.y - 6.0f);
    // Left aligned, so names of different lengths all begin at the same x.
    row.name =
        &Label(scene, &entry, "Name", {col::NAME, 0.0f}, FONT, NAME_COLOR, eng::Text::Align::Left, false);
    row.wins = &Label(scene, &entry, "Wins", {col::WINS, 0.0f}, FONT, NUMBER_COLOR);
    row.draws = &Label(scene, &entry, "Draws", {col::DRAWS, 0.0f}, FONT, NUMBER_COLOR);
    row.loses = &Label(scene, &entry, "Loses", {col::LOSES, 0.0f}, FONT, NUMBER_COLOR);
    row.goalDifference =
        &Label(scene, &entry, "GoalDifference", {col::GOAL_DIFFERENCE, 0.0f}, FONT, NUMBER_COLOR);
    row.points = &Label(scene, &entry, "Points", {col::POINTS, 0.0f}, FONT + 2.0f, POINTS_COLOR);

    eng::SceneObject& coins = Child(scene, &entry, "Coins", {col::COINS, 0.0f});
    row.coinsItem = &coins;
    Picture(scene, &coins, "Icon", {}, COIN_PICTURE, {ICON, ICON});
    // The centred icon is 36 wide and ends at 18, so an amount starting at 26 leaves a gap of 8.
    row.coins = &Label(scene, &coins, "Amount", {26.0f, 0.0f}, AMOUNT_FONT, eng::Color::White(),
                       eng::Text::Align::Left);
    eng::SceneObject& crystals = Child(scene, &entry, "Crystals", {col::CRYSTALS, 0.0f});
    row.crystalsItem = &crystals;
    Picture(scene, &crystals, "Icon", {}, CRYSTAL_PICTURE, {ICON, ICON});
    row.crystals = &Label(scene, &crystals, "Amount", {26.0f, 0.0f}, AMOUNT_FONT, eng::Color::White(),
                          eng::Text::Align::Left);

    eng::SceneObject& divider = Child(scene, &root, "Divider");
    row.dividerPart = &divider;
    row.dividerLine = &Picture(scene, &divider, "Line", {}, "UI/Common/Panel", {size.x - 40.0f, 4.0f});
    // A dark plate for the label, so the line does not run through the words; in a row of 62 it is
    // 44 high.
    Picture(scene, &divider, "Tag", {}, "UI/Common/Panel", {360.0f, size.y - 18.0f},
            eng::Color::Hex(0x0E1530));
    row.dividerLabel = &Label(scene, &divider, "Label", {}, FONT - 4.0f);
    // A new row starts as an entry with blank labels until one of the Show methods fills it.
    divider.SetActive(false);
    return row;
}

}  // namespace sky
