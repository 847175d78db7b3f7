#pragma once
// The online-services object: starts the services, signs the player in anonymously and ties the
// local profile to the signed-in user id. One per run: it lives in the persistent scene, and a
// second one destroys itself.
//
// States, as the start-up sees them (IsServicesReady, IsUserSignedIn):
//   not ready -> ready (services bound; sign-in under way) -> signed in (the profile has its
//   real user id, or is a temporary one after a failed sign-in, or is the stored one)
//
// What it does:
// - On its first frame (Start) it reads the stored profile and runs InitServices, whose `then`
//   starts the remote settings (RemoteConfigManger::Init) once the sign-in has answered.
// - A user id from a sign-in makes the first profile (written whole to its online document), or
//   promotes a temporary profile to that id, keeping all its progress, and writes it online.
// - A sign-in that fails, is cancelled, or cannot start because the services cannot run on this
//   device plays on: with a temporary profile when none is stored, else with the stored one. The
//   failure is handled once, so a later sign-in's answer is never overruled by it; SignInAnonymously
//   (or InitServices, when the services could not start) may be called again at any time.
// - A sign-out by the service clears the local profile and signs in anew (a failing sign-in then
//   gives a temporary profile), so the game is never left without one.
// - A new profile waits for the remote settings fetch, if one is under way, since its first
//   fans are a remote setting.
//
// Use:
//   StartGame:  OnlineServicesManager::Instance();  then run frames until IsUserSignedIn()
//               (and the remote settings are ready), or ContinueWithoutSignIn() at its deadline.
//   splash:     OnlineServicesManager::Instance() finds the same object; poll IsServicesReady()
//               and IsUserSignedIn() every frame.
//
// Sign-in answers come on the main thread, and the profile work is done in the per-frame step.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/profile/Profile.h"
#include "platform/scene/Component.h"

namespace sky {

class OnlineServicesManager : public eng::Component {
public:
    static constexpr const char* OBJECT_NAME = "OnlineServicesManager";

    explicit OnlineServicesManager(eng::SceneObject& owner);
    ~OnlineServicesManager() override;

    /// The manager of the current engine, made in the persistent scene on first use.
    static OnlineServicesManager& Instance();
    /// The manager of the current engine, or null when there is none yet.
    static OnlineServicesManager* Find();

    /// Developer switch: sign the current user out at start (the profile is then cleared and a
    /// new user signs in). Off in normal use.
    bool isNeedToSignOut = false;
    /// Whether the online services can run on this device; unset: they can.
    std::function<bool()> servicesAvailable;

    void Start() override;
    /// The per-frame step: a new user id, a failed sign-in, a sign-out by the service (the first
    /// that applies), then the crash reports' user id.
    void Update() override;

    /// Binds the authentication service and both databases, notes the current user, and signs in,
    /// signs out or stays signed in as the stored profile asks; then the services are ready, and
    /// `then` runs once a sign-in started here has answered (at once when none was needed). When
    /// the services cannot run, logs it, takes the failed sign-in path and still runs `then` (the
    /// remote settings answer for themselves).
    void InitServices(std::function<void()> then);
    /// Starts an anonymous sign-in (ignored while one is under way or before InitServices).
    void SignInAnonymously();
    /// Looks at the authentication service's current user; a user that went away without the
    /// game asking is a sign-out by the service. Run every frame and after the game's own
    /// sign-outs and sign-ins.
    void AuthStateChanged();
    /// Ends the wait for a sign-in that has not answered: when no profile is stored a temporary
    /// one is made now, as after a failed sign-in, and the game counts as signed in. A later
    /// answer still promotes the temporary profile.
    void ContinueWithoutSignIn();

    bool IsServicesReady() const { return ready_; }
    bool IsUserSignedIn() const { return isUserSignedIn_; }
    bool IsSigningIn() const { return signingIn_; }
    bool IsSignInFailed() const { return isSignInFailed_; }
    const std::string& NewCreatedUserId() const { return newCreatedUserId_; }

private:
    void HandleNewUserId();
    void SignOut();

    bool duplicate_ = false;
    bool started_ = false;
    bool ready_ = false;
    bool isUserSignedIn_ = false;
    bool isSignInFailed_ = false;
    std::string newCreatedUserId_;
    bool isRealSignOut_ = false;
    bool isReSignIn_ = false;
    bool crashUserIdGiven_ = false;
    bool signingIn_ = false;
    /// InitServices' `then`, waiting for its sign-in's answer.
    std::function<void()> afterSignIn_;
    /// The authentication service's user as last seen.
    std::optional<std::string> currentUser_;
    /// The profile stored when the manager started.
    std::optional<Profile> profile_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    static OnlineServicesManager* instance_;
};

}  // namespace sky
