#pragma once
// The scoreboard over the court: both names, the score and the match clock.
//
// The clock counts whole seconds of play only: the match resumes it at each serve and pauses it
// at each point, and a second is taken off only after a full second of one rally (a rally of
// 0.9 s costs nothing, one of 2.5 s costs 2 s). When little time is left the clock display
// plays its alert; when it reaches 0 the scoreboard tells the match, once.

#include <functional>
#include <memory>
#include <string>

#include "game/core/SharedTypes.h"
#include "platform/loop/Routine.h"
#include "platform/loop/Scheduler.h"
#include "platform/scene/Component.h"

namespace eng {
class Text;
class Animator;
class Scene;
class SceneObject;
}  // namespace eng

namespace sky {

class Scoreboard : public eng::Component {
public:
    /// Seconds left from which the clock display plays its alert.
    static constexpr int REMAIN_TIME_ALERT = 10;
    static constexpr int DEFAULT_MATCH_DURATION = 45;

    explicit Scoreboard(eng::SceneObject& owner);

    // --- displays (wired by Create; any may be null in tests) ------------------------------
    eng::Text* leftPlayerName = nullptr;
    eng::Text* rightPlayerName = nullptr;
    eng::Text* timeView = nullptr;
    eng::Text* scoreView = nullptr;
    /// Its bool "isShow" runs the low-time alert.
    eng::Animator* timeViewAnim = nullptr;

    // --- state -----------------------------------------------------------------------------
    sky::Score score;
    eng::RoutineHandle countdownCoroutine;
    std::function<void()> matchFinishAction;
    int matchDuration = DEFAULT_MATCH_DURATION;
    int currentTime = DEFAULT_MATCH_DURATION;
    bool isActive = false;
    bool isMatchFinished = false;

    /// A new score 0:0 and the two names.
    void Init(const std::string& leftName, const std::string& rightName);
    /// Arms the clock for a new match: the finish callback, the score shown, the full duration.
    void Active(std::function<void()> finishAction);
    /// Starts the one-second clock sequence (it ends at once when the clock may not run).
    void StartCountdown();
    /// Stops the clock; a paused clock never takes a second off. Pausing twice is harmless.
    void PauseCountdown();
    /// Lets the clock run again from a fresh second.
    void ResumeCountdown();

    /// One point more for `side` (RIGHT for anything but LEFT).
    void UpdateScore(Side side);
    /// Shows the score as "left:right".
    void UpdateScoreboard();

    const sky::Score& GetScore() const { return score; }
    std::string GetLeftPlayerName() const;
    std::string GetRightPlayerName() const;
    /// LEFT or RIGHT with more points, UNKNOWN on equal points.
    Side GetWinner() const;
    /// The other side of the winner, UNKNOWN on equal points.
    Side GetLoser() const;
    static sky::Score GetTechnicalWinScore() { return {3, 0}; }
    static sky::Score GetTechnicalLoseScore() { return {0, 3}; }

    /// Minutes and seconds, each two digits: 45 -> "00:45", 125 -> "02:05".
    static std::string GetTimeFormat(int value);
    /// A "0" in front of values of 9 or less.
    static std::string FormatValue(int value);

    /// Whether the clock sequence is running.
    bool IsClockRunning() const;

    /// The scoreboard object with its panel, name, score and time labels, under `parent`.
    static Scoreboard& Create(eng::Scene& scene, eng::SceneObject* parent);

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    eng::Routine ClockSequence();
    void ReadMatchDuration();

    std::string leftName_;
    std::string rightName_;
    bool durationRead_ = false;
};

}  // namespace sky
