#pragma once
// The pre-match screen: the worn character with its energy, the league table and Play. Play
// below the match's energy cost opens the energy dialog instead; otherwise the gates close and
// the matchmaking screen opens. Tapping the character opens the player screen, which returns
// here.
//
// The league table comes from a source the league sets (SetLeagueSource); until one is set, or
// while there is no connection, the screen says there is no league table to show.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace eng {
class SceneObject;
class Text;
}  // namespace eng

namespace sky {

class CharacterHeadView;
class CharacterSkinManager;
class InternetConnectionChecker;

/// One line of the compact league table.
struct PreMatchLeagueRow {
    int place = 0;
    std::string name;
    int points = 0;
    bool isPlayer = false;
};

/// What the league shows on the pre-match screen: the time left in the season ("2d 4h") and the
/// lines of the player's table around the player. No lines: nothing to show.
struct PreMatchLeagueTable {
    std::string seasonCountdown;
    std::vector<PreMatchLeagueRow> rows;
};

/// Closes the gates over the screen and then opens the matchmaking screen.
class PreMatchSceneTransitionHandler : public eng::Component {
public:
    static constexpr float GATES_SECONDS = 0.45f;
    static constexpr const char* MATCHMAKING_SCENE = "Matchmaking";

    explicit PreMatchSceneTransitionHandler(eng::SceneObject& owner) : eng::Component(owner) {}

    eng::SceneObject* leftGate = nullptr;
    eng::SceneObject* rightGate = nullptr;

    /// The screen's "GatesIn": the gates slide shut in real time, then OpenMatchmaking.
    void GatesIn();
    bool IsClosing() const { return closing_; }
    void OpenMatchmaking() { OpenMatchMaking(); }
    void OpenMatchMaking();
    void Update() override;

private:
    bool closing_ = false;
    bool opened_ = false;
    float elapsed_ = 0.0f;
};

class PreMatchScreenUIController : public eng::Component {
public:
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* TEAM_SCENE = "Team";
    static constexpr const char* SCREEN_NAME = "PreMatch";
    /// The screen counts as the main screen for the screen that comes back to it.
    static constexpr const char* LAST_OPENED_SCREEN = "Main";

    using LeagueSource = std::function<PreMatchLeagueTable()>;
    /// Where the league table comes from; an empty source shows none.
    static void SetLeagueSource(LeagueSource source);

    explicit PreMatchScreenUIController(eng::SceneObject& owner);
    ~PreMatchScreenUIController() override;

    // --- wired when the scene is assembled --------------------------------------------------------
    eng::SceneObject* figure = nullptr;
    CharacterHeadView* head = nullptr;
    eng::SceneObject* energyView = nullptr;
    eng::Text* energyText = nullptr;
    eng::Text* playerName = nullptr;
    eng::SceneObject* leagueView = nullptr;
    eng::Text* seasonCountdown = nullptr;
    std::vector<eng::Text*> leagueRows;
    eng::SceneObject* noLeagueView = nullptr;
    InternetConnectionChecker* connectionChecker = nullptr;
    PreMatchSceneTransitionHandler* transition = nullptr;

    void Start() override;
    void Update() override;

    void OnClickPlay();
    void OnCharacterClicked();
    void OnBackClicked();
    void OnHardwareBackClick() { OnBackClicked(); }
    /// Shows the worn character's energy again.
    void RefreshEnergy();

private:
    void ShowLeague(bool connected);

    std::unique_ptr<CharacterSkinManager> skins_;
};

}  // namespace sky
