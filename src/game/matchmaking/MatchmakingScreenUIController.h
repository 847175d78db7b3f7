#pragma once
// The matchmaking screen: the player on the left (name, head in the worn outfit, skill bars), and
// on the right candidate opponents whose heads and names change every 0.1 s under a 15-second
// countdown, until the manager reports the found bot. Then its bars appear and the hand-over
// record receives it for the match.
//
// Cancel (button or device back) returns to the pre-match screen while the search runs.

#include <string>

#include "game/core/SharedTypes.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class SceneObject;
class Text;
}  // namespace eng

namespace sky {

class CharacterHeadView;
class MatchmakingManager;
class MatchmakingSkillsController;

class MatchmakingScreenUIController : public eng::Component {
public:
    static constexpr float UPDATE_OPPONENT_DELAY = 0.1f;
    static constexpr const char* SCREEN_NAME = "Matchmaking";
    static constexpr const char* MENU_MUSIC_TAG = "MenuBackgroundMusic";

    explicit MatchmakingScreenUIController(eng::SceneObject& owner);
    ~MatchmakingScreenUIController() override;

    // --- wired when the scene is assembled --------------------------------------------------------
    MatchmakingManager* manager = nullptr;
    eng::Text* playerName = nullptr;
    CharacterHeadView* playerHead = nullptr;
    MatchmakingSkillsController* playerSkills = nullptr;
    eng::Text* opponentName = nullptr;
    CharacterHeadView* opponentHead = nullptr;
    MatchmakingSkillsController* opponentSkills = nullptr;
    eng::Text* timeText = nullptr;
    /// "Searching for an opponent..." and then "Opponent found!".
    eng::Text* statusText = nullptr;

    // --- state ------------------------------------------------------------------------------------
    int currentTime = 0;
    int totalTime = 0;
    bool isOpponentFound = false;
    std::string currentOpponentNickName;
    SkinsData currentOpponentSkins;
    /// How many candidates were shown, for reports and tests.
    int candidatesShown = 0;

    void Start() override;
    void Update() override;

    void OnClickCancel();
    void OnHardwareBackClick() { OnClickCancel(); }
    /// "15s": the seconds and the first letter of the localized word for seconds.
    void SetTimeToView(int seconds);
    void OnOpponentFound(const std::string& opponentUserId, const std::string& nickname,
                         const SkinsData& skinsData, const SkillsData& skillsData);

private:
    void ShowNextCandidate();
    void CountdownTick();
    void ShowOpponent(const std::string& nickname, const SkinsData& skins);

    eng::RoutineHandle cycling_;
    eng::RoutineHandle countdown_;
};

}  // namespace sky
