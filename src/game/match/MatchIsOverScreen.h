#pragma once
// The screen that receives a finished match.
//
// The match hands its result to whatever stands behind MatchIsOverScreen. PlainMatchIsOver is the
// current minimal version: it shows the names, the score and the result, counts the match in the
// profile's statistics, and offers "play again" and "exit". The full result screen with rewards
// replaces it behind the same interface.

#include <functional>

#include "game/core/SharedTypes.h"
#include "platform/scene/Component.h"

namespace eng {
class Button;
class Text;
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

class GameplayUIController;

class MatchIsOverScreen {
public:
    virtual ~MatchIsOverScreen() = default;
    /// Called once per finished match.
    virtual void Show(const MatchResultsData& matchResultsData) = 0;
};

class PlainMatchIsOver : public eng::Component, public MatchIsOverScreen {
public:
    static constexpr const char* MAIN_SCENE = "Main";

    /// `panel` is the object shown with the result (hidden until Show).
    PlainMatchIsOver(eng::SceneObject& owner, eng::SceneObject* panel = nullptr);

    eng::Text* title = nullptr;
    eng::Text* leftName = nullptr;
    eng::Text* rightName = nullptr;
    eng::Text* scoreText = nullptr;
    eng::Button* playAgainButton = nullptr;
    eng::Button* exitButton = nullptr;
    /// Closes the gates and opens the next match; wired by the scene.
    GameplayUIController* gameplayUIController = nullptr;

    /// Shows the result and counts it in the profile (a second call for the same screen is ignored).
    void Show(const MatchResultsData& matchResultsData) override;
    bool IsShown() const;
    /// The result shown, once Show has run.
    MatchResultStatus ShownResult() const { return result_; }
    int ShowCount() const { return showCount_; }

    void OnClickStartNewGame();
    /// Leaves to "Main" when that scene exists, else runs the game's exit action.
    void OnClickExit();

    /// What "exit" does when there is no "Main" scene (the application quits); process-wide.
    static void SetExitAction(std::function<void()> action);

    static PlainMatchIsOver& Create(eng::Scene& scene, eng::SceneObject* parent);

private:
    eng::SceneObject* panel_;
    MatchResultStatus result_ = MatchResultStatus::LOSE;
    int showCount_ = 0;
    bool leaving_ = false;
};

}  // namespace sky
