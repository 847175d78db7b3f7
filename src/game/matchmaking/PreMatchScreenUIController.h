#pragma once
// The pre-match screen: the worn character with its energy, the league table and Play. Play
// below the match's energy cost opens the energy dialog instead; otherwise the gates close and
// the matchmaking screen opens. Tapping the character opens the player screen, which returns
// here.
//
// The league table comes from a source the game's assembly sets from the league
// (SetLeagueSource); until one is set, while there is no connection, or for a player without a
// table, the screen says there is no league table to show.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace eng {
class SceneObject;
class Sprite;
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

/// The player's league table as the league hands it over: the league's name and badge picture
/// and every row, best first (the screen shows the few around the player). No rows: nothing to
/// show.
struct PreMatchLeagueTable {
    std::string leagueName;
    std::string leagueIcon;
    std::vector<PreMatchLeagueRow> rows;
};

/// What the pre-match screen asks of the league.
struct PreMatchLeagueSource {
    /// Asks for the table; `answer` runs once it is known, at once or frames later.
    std::function<void(std::function<void(const PreMatchLeagueTable&)> answer)> table;
    /// The season's time left as it reads now ("Season ends in 2d 4h 1m"), asked every frame
    /// while the table shows.
    std::function<std::string()> seasonCountdown;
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

    /// Where the league table comes from; an empty source shows none.
    static void SetLeagueSource(PreMatchLeagueSource source);
    /// The `count` rows around the player's (at the top while the player is among the first,
    /// at the bottom while among the last); the first `count` when the player has no row.
    static std::vector<PreMatchLeagueRow> RowsAround(const std::vector<PreMatchLeagueRow>& rows,
                                                     std::size_t count);

    explicit PreMatchScreenUIController(eng::SceneObject& owner);
    ~PreMatchScreenUIController() override;

    // --- wired when the scene is assembled --------------------------------------------------------
    eng::SceneObject* figure = nullptr;
    CharacterHeadView* head = nullptr;
    eng::SceneObject* energyView = nullptr;
    eng::Text* energyText = nullptr;
    eng::Text* playerName = nullptr;
    eng::SceneObject* leagueView = nullptr;
    /// The card's title: the league's name while its table shows.
    eng::Text* leagueTitle = nullptr;
    eng::Sprite* leagueIcon = nullptr;
    eng::Text* seasonCountdown = nullptr;
    /// Per line: the place and name, and beside them the points.
    std::vector<eng::Text*> leagueRows;
    std::vector<eng::Text*> leaguePoints;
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
    /// The no-league view, or the table when it has rows.
    void ShowLeague(const PreMatchLeagueTable* table);

    std::unique_ptr<CharacterSkinManager> skins_;
    bool leagueShown_ = false;
    /// Answers of the league that come after the screen has gone find it expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sky
