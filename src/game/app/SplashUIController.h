#pragma once
// The "Splash" screen: the start-up of every normal run.
//
// When it opens it initialises the ads, finds the online-services object (which signs in and
// then starts the remote settings), copies the shipped catalogues into the store, counts the
// start and registers the reminders. It shows for at least MIN_SECONDS of real time and until the
// player is signed in and the remote settings are ready; then it generates the daily tasks when
// needed, gives a new installation its control type, starts the league check without waiting
// for it, and opens "Tutorial" on the very first start (while there is a tutorial), else "Main".
//
// It never waits for ever: when the sign-in or the settings have not answered after
// SIGN_IN_WAIT_SECONDS of real time (the services cannot start, or a sign-in that is never
// answered) it goes on as after a failed sign-in, on a temporary profile when none is stored and
// with the settings' defaults.
//
// Runs that open another scene directly (headless matches, replays, --scene) do the part of this
// that a match needs through the same static functions (StartGame).

#include "game/core/BaseUIController.h"

namespace eng {
class Scene;
class Text;
}  // namespace eng

namespace sky {

class SplashUIController : public BaseUIController {
public:
    static constexpr const char* SCENE = "Splash";
    static constexpr const char* MAIN_SCENE = "Main";
    static constexpr const char* TUTORIAL_SCENE = "Tutorial";
    static constexpr float MIN_SECONDS = 2.0f;
    static constexpr float SIGN_IN_WAIT_SECONDS = 10.0f;

    explicit SplashUIController(eng::SceneObject& owner);

    void Start() override;
    void Update() override;

    /// Opens the next screen once both the minimum time and the sign-in are over (each calls it).
    void TryToOpenMainScreen();
    /// "Tutorial" on the first start while the game has one, else "Main"; the first start is
    /// marked as gone in both cases.
    void StartNextScreen();
    /// Starts the league check (not awaited).
    void InitLeague();

    bool IsMinimumTimeOver() const { return timerDone_; }
    bool IsSignInDone() const { return signInDone_; }
    /// Whether the splash stopped waiting for the sign-in (SIGN_IN_WAIT_SECONDS).
    bool GaveUpWaiting() const { return gaveUp_; }

    // --- start-up steps, shared with the runs that skip the splash ---------------------------
    /// The shipped skin and shop catalogues into the store.
    static void CopyCatalogues();
    /// "KEY_START_SESSION_COUNT" + 1, reported as "event_start_session_count" with "count".
    static int UpdateStartSessionCount();
    /// Once ever: the analytics user property "first_start_timestamp" (protected seconds).
    static void SendFirstStartUserProperty();
    /// The profile reports to the daily tasks, and a new set is made when none is stored or the
    /// stored one holds a type the rules now leave out.
    static bool GenerateDailyTasksIfEmptyOrHasExcluded();
    /// Settings ready: the daily tasks, then a new installation's control type.
    static void SetDataFromRemoteConfig();

    /// Builds the splash screen into `scene`.
    static SplashUIController& Build(eng::Scene& scene);

    eng::Text* status = nullptr;

private:
    bool SignedIn() const;
    void FinishSignIn();

    bool timerDone_ = false;
    bool signInDone_ = false;
    bool leaderboardRead_ = false;
    bool opened_ = false;
    bool gaveUp_ = false;
    double waited_ = 0.0;
};

}  // namespace sky
