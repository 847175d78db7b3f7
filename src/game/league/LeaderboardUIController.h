#pragma once
// The "Leaderboard" screen: the board's best players, the player's own row marked, and a summary
// row with the player's place that stays in view while the rows scroll.
//
// On start it shows "Loading..." and reads the board; when the rows come it fills one per entry,
// best first: place ("1."), character head, name, points, win rate. Back (the button or the
// device back key) opens "Main", or while the game has no main screen runs the exit action
// (SetExitAction), as the result screen's exit does. A board that cannot be read leaves the
// loading view up; back still works.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/league/LeaderboardUIEntity.h"
#include "game/profile/Profile.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Scene;
class SceneObject;
class ScrollList;
class Text;
}  // namespace eng

namespace sky {

class CharacterHeadView;

class LeaderboardUIController : public eng::Component {
public:
    static constexpr const char* SCREEN_NAME = "Leaderboard";
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* SCREEN_EVENT = "screen_leaderboard";
    static constexpr const char* LOADING_TEXT = "Loading...";
    static constexpr const char* MY_ITEM_BACKGROUND = "UI/Leaderboard/leaderboard_my_item_bg";
    static constexpr const char* ITEM_BACKGROUND = "UI/League/bg_league_item";
    static constexpr const char* HEAD_BACKGROUND = "UI/Leaderboard/leaderboard_image_circle_bg";
    static constexpr float ROW_HEIGHT = 82.0f;

    /// The pieces of one row (a list row or the summary row).
    struct RowView {
        eng::SceneObject* root = nullptr;
        eng::SceneObject* background = nullptr;
        eng::Text* place = nullptr;
        CharacterHeadView* head = nullptr;
        eng::Text* name = nullptr;
        eng::Text* points = nullptr;
        eng::Text* winRate = nullptr;
    };

    explicit LeaderboardUIController(eng::SceneObject& owner);
    ~LeaderboardUIController() override;

    eng::SceneObject* progressView = nullptr;
    eng::ScrollList* list = nullptr;
    eng::Button* backButton = nullptr;
    RowView summary;

    void Start() override;
    void Update() override;

    /// Fills the rows (the board's answer).
    void ShowLeaderboard(const std::vector<LeaderboardUIEntity>& rows);
    void OnClickBack();
    void OnHardwareBackClick() { OnClickBack(); }

    bool IsLoading() const;
    const std::vector<LeaderboardUIEntity>& Rows() const { return rows_; }
    /// The summary row's place: "3.", "41.", ">1000.".
    static std::string SummaryPlace(const std::vector<LeaderboardUIEntity>& rows,
                                    const std::string& profileId, int capacity);
    /// "37%".
    static std::string WinRateText(int wins, int draws, int loses);

    /// What back does while there is no "Main" scene (the application quits); process-wide.
    static void SetExitAction(std::function<void()> action);

    /// Builds the screen's objects in `scene`.
    static LeaderboardUIController& Create(eng::Scene& scene);

private:
    void BindRow(eng::SceneObject& row, int index);
    /// Shows one row: the player's own (with the profile's name and look) or another's.
    void FillRow(const RowView& view, const std::string& place, const LeaderboardUIEntity& entry,
                 bool own) const;

    std::vector<LeaderboardUIEntity> rows_;
    std::vector<RowView> rowViews_;
    std::optional<Profile> profile_;
    bool leaving_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

/// Registers the "Leaderboard" scene with the current engine.
void RegisterLeaderboardScene();

}  // namespace sky
