#include "game/league/OnlineServicesManager.h"

#include <spdlog/spdlog.h>

#include "game/core/StoredRecord.h"
#include "game/league/DBManager.h"
#include "game/league/DBManagerDocuments.h"
#include "game/profile/ProfileManager.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/OnlineServices.h"

namespace sky {

namespace {

eng::AuthService& Auth() {
    return eng::Engine::Instance().Services().Auth();
}

}  // namespace

OnlineServicesManager* OnlineServicesManager::instance_ = nullptr;

OnlineServicesManager::OnlineServicesManager(eng::SceneObject& owner) : eng::Component(owner) {
    if (instance_) {
        duplicate_ = true;
        spdlog::debug("OnlineServicesManager: an instance exists already; destroying the new one");
        scene().Destroy(gameObject());
        return;
    }
    instance_ = this;
}

OnlineServicesManager::~OnlineServicesManager() {
    if (instance_ == this) instance_ = nullptr;
}

OnlineServicesManager& OnlineServicesManager::Instance() {
    if (!instance_) {
        auto& object = eng::Engine::Instance().Scenes().Persistent().CreateObject(OBJECT_NAME);
        object.AddComponent<OnlineServicesManager>();
    }
    return *instance_;
}

OnlineServicesManager* OnlineServicesManager::Find() {
    return instance_;
}

void OnlineServicesManager::Start() {
    if (duplicate_) return;
    auto& scenes = eng::Engine::Instance().Scenes();
    if (&gameObject().GetScene() != &scenes.Persistent()) scenes.KeepAcrossScenes(gameObject());
    profile_ = ProfileManager::Instance().GetProfile();
    spdlog::info("PROFILE IN PREFS: {}", profile_ ? RecordToText(*profile_) : std::string());
    InitServices([] { RemoteConfigManger::Instance().Init(); });
}

void OnlineServicesManager::InitServices(std::function<void()> then) {
    if (started_) {
        if (then) then();
        return;
    }
    if (servicesAvailable && !servicesAvailable()) {
        // Waiting for services that will never come would keep the game from starting at all.
        spdlog::error(
            "OnlineServicesManager: the online services cannot run on this device; playing on "
            "without signing in");
        isSignInFailed_ = true;
        if (then) then();
        return;
    }
    started_ = true;
    DBManager::Instance().Init();
    DBManagerDocuments::Instance().Init();
    // From here on the service's user is looked at every frame (AuthStateChanged).
    currentUser_ = Auth().CurrentUserId();

    if (!currentUser_) {
        SignInAnonymously();
    } else if (isNeedToSignOut) {
        SignOut();
    } else if (profile_) {
        isUserSignedIn_ = true;
    } else {
        // A user without a profile (the profile was cleared): a new anonymous user gets a new
        // profile, so no one else's progress is taken over.
        isReSignIn_ = true;
        SignOut();
    }
    ready_ = true;
    // What follows (the remote settings) asks the server for an account of its own when there is
    // none yet; while a sign-in is making one, a second would be made and the first one's
    // profile left with an id the server no longer takes writes for. So it waits for the answer.
    if (signingIn_)
        afterSignIn_ = std::move(then);
    else if (then)
        then();
}

void OnlineServicesManager::SignInAnonymously() {
    if (!started_) {
        spdlog::warn("OnlineServicesManager: SignInAnonymously() before the services are initialised");
        return;
    }
    if (signingIn_) {
        spdlog::debug("OnlineServicesManager: a sign-in is under way already");
        return;
    }
    signingIn_ = true;
    Auth().SignInAnonymously([this, alive = std::weak_ptr<int>(alive_)](const eng::SignInResult& result) {
        if (!alive.lock()) return;
        signingIn_ = false;
        if (result.cancelled) {
            spdlog::info("SignInAnonymously was canceled.");
            isSignInFailed_ = true;
        } else if (!result.ok) {
            spdlog::info("SignInAnonymously encountered an error: {}", result.error);
            isSignInFailed_ = true;
        } else {
            spdlog::info("User signed in successfully: {}", result.userId);
            eng::Engine::Instance().Services().Crash().SetUserId(result.userId);
            crashUserIdGiven_ = true;
            newCreatedUserId_ = result.userId;
        }
        AuthStateChanged();
        if (afterSignIn_) {
            auto then = std::move(afterSignIn_);
            afterSignIn_ = nullptr;
            then();
        }
    });
}

void OnlineServicesManager::SignOut() {
    Auth().SignOut();
    AuthStateChanged();
}

void OnlineServicesManager::AuthStateChanged() {
    if (!started_) return;
    // A sign-in may drop an account the server no longer knows before it makes the new one; that
    // gap is no sign-out.
    if (signingIn_) return;
    if (Auth().IsCurrentUser(currentUser_)) return;
    std::optional<std::string> user = Auth().CurrentUserId();
    const bool signedOut = currentUser_ && !user;
    currentUser_ = std::move(user);
    if (!signedOut) return;
    if (isReSignIn_) {
        isReSignIn_ = false;
        SignInAnonymously();
    } else {
        isRealSignOut_ = true;
    }
}

void OnlineServicesManager::Update() {
    if (duplicate_) return;
    AuthStateChanged();
    if (!newCreatedUserId_.empty()) {
        HandleNewUserId();
    } else if (isSignInFailed_) {
        // Handled once: left set, it would hand out a temporary id over a later real one.
        isSignInFailed_ = false;
        if (!ProfileManager::Instance().GetProfile())
            newCreatedUserId_ = ProfileManager::TEMPORARY_USER_ID_PREFIX;
        else
            isUserSignedIn_ = true;
    } else if (isRealSignOut_) {
        isRealSignOut_ = false;
        spdlog::warn(
            "OnlineServicesManager: signed out by the service; the local profile is cleared and a "
            "new user signs in");
        ProfileManager::Instance().ClearProfile();
        isUserSignedIn_ = false;
        crashUserIdGiven_ = false;
        // Without a new sign-in the game would go on with no profile at all.
        SignInAnonymously();
    }

    if (isUserSignedIn_ && !crashUserIdGiven_) {
        if (const auto profile = ProfileManager::Instance().GetProfile()) {
            eng::Engine::Instance().Services().Crash().SetUserId(profile->id);
            crashUserIdGiven_ = true;
        }
    }
}

void OnlineServicesManager::HandleNewUserId() {
    ProfileManager& profiles = ProfileManager::Instance();
    const bool temporary = newCreatedUserId_ == ProfileManager::TEMPORARY_USER_ID_PREFIX;
    std::optional<Profile> stored = profiles.GetProfile();
    if (!stored) {
        // A new profile's first fans are a remote setting: wait for a fetch under way (its own
        // time-out bounds the wait).
        if (RemoteConfigManger::HasInstance()) {
            const RemoteConfigManger& settings = RemoteConfigManger::Instance();
            if (settings.IsInitStarted() && !settings.IsRemoteConfigReady()) return;
        }
        profiles.CreateProfile(newCreatedUserId_);
        if (!temporary) DBManagerDocuments::Instance().CreateProfile();
    } else if (profiles.IsTempProfile() && !temporary) {
        spdlog::info("OnlineServicesManager: the temporary profile {} now belongs to {}", stored->id,
                     newCreatedUserId_);
        stored->id = newCreatedUserId_;
        profiles.SaveProfile(*stored);
        DBManagerDocuments::Instance().CreateProfile();
    }
    isUserSignedIn_ = true;
    newCreatedUserId_.clear();
}

void OnlineServicesManager::ContinueWithoutSignIn() {
    if (isUserSignedIn_) return;
    ProfileManager& profiles = ProfileManager::Instance();
    if (!profiles.GetProfile()) {
        spdlog::warn("OnlineServicesManager: no answer from the sign-in yet; playing on a temporary profile");
        profiles.CreateProfile(ProfileManager::TEMPORARY_USER_ID_PREFIX);
    } else {
        spdlog::warn("OnlineServicesManager: no answer from the sign-in yet; playing on the stored profile");
    }
    // A temporary id waiting for its turn would only make a second temporary profile.
    if (newCreatedUserId_ == ProfileManager::TEMPORARY_USER_ID_PREFIX) newCreatedUserId_.clear();
    isUserSignedIn_ = true;
}

}  // namespace sky
