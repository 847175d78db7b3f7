// Sign-in at start: the profile tied to the signed-in user id, the temporary profile of a start
// without a network and its promotion, and every way a sign-in can go wrong without leaving the
// game waiting or without a profile.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/app/Game.h"
#include "game/core/StoredRecord.h"
#include "game/league/DBManager.h"
#include "game/league/OnlineServicesManager.h"
#include "game/match/Gameplay.h"
#include "game/match/GameplayScene.h"
#include "game/match/MatchResultHandOff.h"
#include "game/match/Scoreboard.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/ShippedCatalogues.h"
#include "game/settings/RemoteConfigManger.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/TempDir.h"

namespace {

using sky::OnlineServicesManager;
using sky::ProfileManager;

/// A sign-in that answers what the test queued, on the next frame as the services do; with
/// nothing queued it stays under way until Answer().
class ScriptedAuth final : public eng::AuthService {
public:
    // Used up from the front, one for each sign-in. An empty queue is how a test keeps a sign-in
    // open.
    std::deque<eng::SignInResult> answers;
    // The user the service reports. A test may set it up front to stand for a user kept from an
    // earlier run; otherwise it changes when a successful answer is delivered or on a sign-out.
    std::optional<std::string> current;
    /// Runs when a sign-in starts (a service dropping its account on the way, say).
    std::function<void()> onSignIn;
    int signIns = 0;
    int signOuts = 0;

    // The hook runs before the callback is stored and before a queued answer is posted, so
    // whatever it does to the account is in place while the sign-in is still open.
    void SignInAnonymously(std::function<void(const eng::SignInResult&)> done) override {
        ++signIns;
        if (onSignIn) onSignIn();
        pending_ = std::move(done);
        if (!answers.empty()) {
            // Copied before the pop, since front() refers to an element that pop_front destroys.
            const eng::SignInResult result = answers.front();
            answers.pop_front();
            Answer(result);
        }
    }
    void Answer(const eng::SignInResult& result) {
        // Posting keeps the answer from arriving inside the call that started the sign-in. The
        // posted work uses this object, so the service must stay installed until the frame has
        // run.
        eng::Engine::Instance().MainThread().Post([this, result, done = std::move(pending_)] {
            // The user is set before the callback is called, so code in the callback that asks for
            // the current user already sees the new one. A failed or cancelled answer leaves the
            // user as it was.
            if (result.ok) current = result.userId;
            if (done) done(result);
        });
    }
    std::optional<std::string> CurrentUserId() const override { return current; }
    // Takes effect at once and calls nobody back; the count lets a test tell how often the game
    // signed a user out.
    void SignOut() override {
        ++signOuts;
        current.reset();
    }

private:
    std::function<void(const eng::SignInResult&)> pending_;
};

eng::SignInResult Ok(const std::string& id) {
    eng::SignInResult r;
    r.ok = true;
    r.userId = id;
    return r;
}

eng::SignInResult Failed() {
    eng::SignInResult r;
    r.error = "network unavailable";
    return r;
}

eng::SignInResult Cancelled() {
    eng::SignInResult r;
    r.cancelled = true;
    return r;
}

// Ground for the sign-in tests: a fresh engine with fixed remote settings, recorded analytics and
// the catalogues in place. No frame is run here, so a test can still swap the auth service or
// store a profile before the sign-in starts.
class SignIn : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>());
        sky::CopyShippedCatalogues();
    }
    void TearDown() override {
        // The analytics double is set through a static call and not through the engine, so it has
        // to be taken out separately.
        sky::Analytics::ResetInstance();
        EngineFixture::TearDown();
    }

    // The reference is taken before ownership moves to the services, and it is good for as long as
    // this service stays installed. Call this before the first frame, since that is when the
    // sign-in begins.
    ScriptedAuth& UseScriptedAuth() {
        auto auth = std::make_unique<ScriptedAuth>();
        ScriptedAuth& ref = *auth;
        Engine().Services().SetAuth(std::move(auth));
        return ref;
    }
    /// Runs frames until the manager reports signed in (at most `frames`).
    bool SignedInWithin(int frames = 20) {
        // Stops at the first frame that reports signed in, and the second query tells success from
        // running out of frames. Being signed in covers playing on with a temporary profile too,
        // so tests that care about the id check it separately.
        for (int i = 0; i < frames && !OnlineServicesManager::Instance().IsUserSignedIn(); ++i) Frames(1);
        return OnlineServicesManager::Instance().IsUserSignedIn();
    }
    std::string ProfileId() {
        const auto p = ProfileManager::Instance().GetProfile();
        return p ? p->id : std::string("(none)");
    }
    // Reads the embedded database directly, past the game's own code, so a test sees what was
    // really written. Where no document was written the result is not an object, which is what the
    // tests check for.
    eng::Json Document(const std::string& id) {
        return Engine().Services().As<eng::EmbeddedDocumentDatabase>()->Read("users/" + id);
    }
    // The 500 coins mark this profile, so a test can tell it from a new one made in its place.
    void StoreProfile(const std::string& id) {
        ProfileManager::Instance().CreateProfile(id);
        ProfileManager::Instance().ChangeCoins(500);
    }
};

TEST_F(SignIn, ANewPlayerGetsAProfileWithTheUserIdAndItsDocument) {
    ScriptedAuth& auth = UseScriptedAuth();
    auth.answers.push_back(Ok("user-new"));
    OnlineServicesManager& online = OnlineServicesManager::Instance();
    // Asking for the manager must not start anything by itself; the services come up with the
    // frames that follow.
    EXPECT_FALSE(online.IsServicesReady()) << "nothing starts before the first frame";
    ASSERT_TRUE(SignedInWithin());
    EXPECT_TRUE(online.IsServicesReady());
    EXPECT_EQ(ProfileId(), "user-new");
    const eng::Json doc = Document("user-new");
    // Fatal, because the lines below index into the document.
    ASSERT_TRUE(doc.is_object()) << "the document is written whole at once";
    EXPECT_EQ(doc["id"], "user-new");
    // 50 is the number of first fans when the settings do not give another; a later test fetches
    // 77 instead.
    EXPECT_EQ(doc["fans"], 50);
    EXPECT_TRUE(doc["opened_characters"]["list"].is_array());
    EXPECT_TRUE(sky::RemoteConfigManger::Instance().IsInitStarted()) << "sign-in starts the remote settings";
}

TEST_F(SignIn, TheRemoteSettingsStartOnceTheSignInHasAnswered) {
    // A server's settings fetch makes an account of its own when there is none yet.
    ScriptedAuth& auth = UseScriptedAuth();
    OnlineServicesManager& online = OnlineServicesManager::Instance();
    // Nothing is queued, so the sign-in stays open over these frames and the settings must keep
    // waiting although the services are ready.
    Frames(3);
    EXPECT_TRUE(online.IsServicesReady());
    EXPECT_TRUE(online.IsSigningIn());
    EXPECT_FALSE(sky::RemoteConfigManger::Instance().IsInitStarted());
    auth.Answer(Ok("user-1"));
    // One frame delivers the posted answer, and the settings have to start with it.
    Frames(1);
    EXPECT_TRUE(sky::RemoteConfigManger::Instance().IsInitStarted());
}

TEST_F(SignIn, AStoredUserWithItsProfileNeedsNoSignIn) {
    ScriptedAuth& auth = UseScriptedAuth();
    // The service knows the user and the profile with the same id is stored, so there is nothing
    // to ask for. Two frames are enough, and the sign-in count stays at 0.
    auth.current = "user-1";
    StoreProfile("user-1");
    ASSERT_TRUE(SignedInWithin(2));
    EXPECT_EQ(auth.signIns, 0);
    EXPECT_EQ(ProfileManager::Instance().GetCoins(), 500);
}

TEST_F(SignIn, AUserWithoutAProfileIsSignedOutAndANewOneSignsIn) {
    // The service kept its user, but the profile was cleared: the new profile gets a new user.
    ScriptedAuth& auth = UseScriptedAuth();
    auth.current = "user-old";
    auth.answers.push_back(Ok("user-fresh"));
    ASSERT_TRUE(SignedInWithin());
    // Exactly one sign-out: the old user is let go before the new sign-in, and the new profile
    // carries the fresh id and not the old one.
    EXPECT_EQ(auth.signOuts, 1);
    EXPECT_EQ(ProfileId(), "user-fresh");
}

// A sign-in that does not succeed plays on (a temporary profile, or the stored one), is handled
// once, and a later sign-in still counts.
struct FailedSignInCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    eng::SignInResult answer;
    // Chooses between the two outcomes: a stored profile is kept under its own id, and without one
    // a temporary profile is made.
    bool profileStored;
};

class FailedSignIn : public SignIn, public ::testing::WithParamInterface<FailedSignInCase> {};

TEST_P(FailedSignIn, PlaysOnAndALaterSignInGivesTheRealId) {
    const FailedSignInCase& c = GetParam();
    ScriptedAuth& auth = UseScriptedAuth();
    auth.answers.push_back(c.answer);
    // Only the profile is stored here; the service itself reports no user. That is why a sign-in
    // is attempted at all and the queued failure is reached.
    if (c.profileStored) StoreProfile("user-kept");
    OnlineServicesManager& online = OnlineServicesManager::Instance();
    ASSERT_TRUE(SignedInWithin()) << "the game never waits for ever";
    // The game plays on as signed in, and the failure flag must be down again so that the same
    // failure is not acted on a second time.
    EXPECT_FALSE(online.IsSignInFailed()) << "the failure is handled once";
    if (c.profileStored) {
        EXPECT_EQ(ProfileId(), "user-kept");
    } else {
        EXPECT_TRUE(ProfileManager::Instance().IsTempProfile()) << ProfileId();
        EXPECT_EQ(ProfileId().size(), 21u);
    }
    // The 7 crystals mark the profile made or kept after the failure. If the later sign-in built a
    // new profile instead of renaming this one, they would be gone.
    ProfileManager::Instance().ChangeCrystals(7);

    auth.answers.push_back(Ok("user-later"));
    // A second sign-in on the same running game, this time with a success queued. What it does
    // depends on the profile: a temporary one takes the new id, a real one ignores it.
    online.SignInAnonymously();
    Frames(5);
    if (c.profileStored) {
        EXPECT_EQ(ProfileId(), "user-kept") << "a real profile keeps its id";
    } else {
        EXPECT_EQ(ProfileId(), "user-later") << "the temporary profile is promoted, not made anew";
        EXPECT_EQ(ProfileManager::Instance().GetCrystals(), 7);
        // The promotion must also write the document under the new id, with the progress made
        // while the profile was temporary.
        EXPECT_EQ(Document("user-later")["crystals"], 7);
    }
    // Holds in both outcomes: no new user id may be left waiting once the sign-in has been dealt
    // with.
    EXPECT_TRUE(online.NewCreatedUserId().empty());
}

// Two kinds of failure, each with and without a stored profile, make four runs. The last argument
// names each run after its case, as in PlaysOnAndALaterSignInGivesTheRealId/Error.
INSTANTIATE_TEST_SUITE_P(Cases, FailedSignIn,
                         ::testing::Values(FailedSignInCase{"Cancelled", Cancelled(), false},
                                           FailedSignInCase{"Error", Failed(), false},
                                           FailedSignInCase{"CancelledWithProfile", Cancelled(), true},
                                           FailedSignInCase{"ErrorWithProfile", Failed(), true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SignIn, ServicesThatCannotStartPlayOnAndStartLater) {
    ScriptedAuth& auth = UseScriptedAuth();
    OnlineServicesManager& online = OnlineServicesManager::Instance();
    // Set before the first frame, so the very first attempt to start the services already fails.
    online.servicesAvailable = [] { return false; };
    ASSERT_TRUE(SignedInWithin()) << "the failed sign-in path, not a wait for ever";
    EXPECT_FALSE(online.IsServicesReady());
    // The failure comes before the auth service is reached, so no sign-in is counted, yet the
    // player still gets a temporary profile.
    EXPECT_EQ(auth.signIns, 0);
    EXPECT_TRUE(ProfileManager::Instance().IsTempProfile());
    EXPECT_TRUE(sky::RemoteConfigManger::Instance().IsInitStarted()) << "the settings still start";

    // Services that work again are not enough by themselves here: the test starts them once more,
    // and the sign-in that follows turns the temporary profile into user-7's.
    online.servicesAvailable = [] { return true; };
    auth.answers.push_back(Ok("user-7"));
    online.InitServices(nullptr);
    Frames(5);
    EXPECT_TRUE(online.IsServicesReady());
    EXPECT_EQ(ProfileId(), "user-7");
}

// A sign-out the game did not ask for clears the profile, and a new sign-in follows at once:
// online a new user with a new profile, offline a temporary profile.
class ServiceSignOut : public SignIn, public ::testing::WithParamInterface<bool> {};

TEST_P(ServiceSignOut, IsFollowedByANewProfile) {
    const bool offline = GetParam();
    // This test keeps the fixture's own auth service instead of the scripted one, so the new user
    // comes from the service and its id is compared only with the first.
    ASSERT_TRUE(SignedInWithin());
    const std::string first = ProfileId();
    ASSERT_FALSE(ProfileManager::Instance().IsTempProfile());
    // The 900 coins belong to the profile that is about to be cleared; the new one must start at
    // 0.
    ProfileManager::Instance().ChangeCoins(900);

    // The network state is set before the sign-out, because the new sign-in follows at once and
    // has to meet it.
    Engine().Services().SetOffline(offline);
    // Signing out on the service and not through the manager is what makes this a sign-out the
    // game did not ask for.
    Engine().Services().Auth().SignOut();
    Frames(6);
    const auto profile = ProfileManager::Instance().GetProfile();
    ASSERT_TRUE(profile) << "never left without a profile";
    EXPECT_NE(profile->id, first);
    EXPECT_EQ(profile->coins, 0) << "the cleared profile is not brought back";
    // One check for both runs: offline the new profile must be temporary, online it must not be.
    EXPECT_EQ(ProfileManager::Instance().IsTempProfile(), offline) << profile->id;
    EXPECT_TRUE(OnlineServicesManager::Instance().IsUserSignedIn());
    if (!offline) {
        EXPECT_TRUE(Document(profile->id).is_object());
    }
}

// The parameter is the offline flag, so false runs as Online and true as Offline.
INSTANTIATE_TEST_SUITE_P(Network, ServiceSignOut, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Offline" : "Online"); });

TEST_F(SignIn, AnAccountReplacedWithinASignInIsNoSignOut) {
    // The server's sign-in drops an account it no longer knows before it makes the new one.
    ScriptedAuth& auth = UseScriptedAuth();
    auth.answers.push_back(Ok("user-1"));
    ASSERT_TRUE(SignedInWithin());
    ProfileManager::Instance().ChangeCoins(300);
    // Set only after the first sign-in, so that one goes through normally and just the second
    // loses its user on the way.
    auth.onSignIn = [&auth] { auth.current.reset(); };
    // No answer is queued, so this sign-in stays open while the service reports no user. In
    // ServiceSignOut the same gap with no sign-in under way clears the profile; here it must not.
    OnlineServicesManager::Instance().SignInAnonymously();
    Frames(4);  // the user is gone while the answer is on its way
    // The answer brings a different user id, and the 300 coins must survive that as well.
    auth.Answer(Ok("user-2"));
    Frames(4);
    EXPECT_EQ(ProfileManager::Instance().GetCoins(), 300) << "the profile is not cleared";
}

TEST_F(SignIn, ANewProfileTakesItsFirstFansFromTheFetchedSettings) {
    test::TempDir dir;
    const auto file = dir.Path() / "remote_settings.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the service is pointed at it.
    std::ofstream(file) << R"({"init_fans_amount": 77})";
    Engine().Services().SetRemoteSettings(nullptr);  // the embedded service, answering a frame later
    eng::OnlineServicesConfig config;
    config.remoteSettingsFile = file;
    Engine().Services().Configure(config);
    ASSERT_TRUE(SignedInWithin());
    // The settings can arrive later than the sign-in, so the fans are read only after they are
    // ready, or after 20 frames at most.
    for (int i = 0; i < 20 && !sky::RemoteConfigManger::Instance().IsRemoteConfigReady(); ++i) Frames(1);
    EXPECT_EQ(ProfileManager::Instance().GetFans(), 77);
}

// --- whole starts of the game on one data directory ------------------------------------------

class StartUp : public SignIn {
protected:
    /// A new run of the game on the data directory: a fresh engine, then the whole start-up.
    void StartOn(bool offline) {
        // The reset drops the engine with its services, so the remote settings must be set again
        // after it and the scenes registered before StartGame opens one. What carries over between
        // runs is the data directory, which stays the same.
        ResetEngine();
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>());
        sky::RegisterGame();
        sky::GameOptions options;
        options.services.dataDir = dir.Path();
        options.services.offline = offline;
        options.settingsWaitSeconds = 2.0f;
        // A failure here ends only this helper and marks the test as failed; the test body itself
        // goes on.
        ASSERT_TRUE(sky::StartGame(options));
    }
    void TearDown() override {
        // The start-up wires the hand-off for the whole process; later tests start without it.
        sky::MatchResultHandOff::Reset();
        SignIn::TearDown();
    }
    // Kept in the fixture and not in StartOn, so that several runs within one test share the same
    // files.
    test::TempDir dir;
};

TEST_F(StartUp, OfflineFirstThenOnlineThePlayerKeepsEverything) {
    StartOn(true);
    auto& profiles = ProfileManager::Instance();
    ASSERT_TRUE(profiles.IsTempProfile()) << ProfileId();
    EXPECT_FALSE(Document(ProfileId()).is_object()) << "no document for a temporary id";
    // Coins, match statistics and a worn skin are three different parts of the profile, so losing
    // any one of them shows in the comparison below.
    profiles.ChangeCoins(700);
    profiles.AddMatchToProfileStats(sky::MatchResultStatus::WIN);
    profiles.SetProfileSkinItem(sky::SkinType::HEAD, "2-3");
    // A copy, so it still holds the first run's state after the engine has been shut down and
    // started again.
    sky::Profile before = profiles.GetProfile().value();
    eng::Engine::Shutdown();

    StartOn(false);
    const sky::Profile after = profiles.GetProfile().value();
    // The id is read from the local auth service's own key, which gives a source for the expected
    // id that is independent of the profile.
    const std::string userId = Engine().Store().GetString(eng::LocalAuthService::KEY_USER_ID, "");
    ASSERT_FALSE(userId.empty());
    EXPECT_EQ(after.id, userId);
    // The id is the one field meant to change. With it replaced, a single comparison covers the
    // rest of the profile.
    before.id = userId;
    EXPECT_EQ(after, before) << "all progress kept";
    const eng::Json doc = Document(userId);
    ASSERT_TRUE(doc.is_object());
    // Compares whole records, so a field missing from the document fails just as a wrong value
    // does.
    EXPECT_EQ(doc, eng::Json(sky::RecordJson(after))) << "the document holds the whole profile";
    eng::Engine::Shutdown();

    // A third run, online again, must find the stored user and not make another, or the id would
    // differ.
    StartOn(false);
    EXPECT_EQ(ProfileId(), userId) << "the next start signs in as the same user";
}

TEST_F(StartUp, AWonMatchPutsThePlayerOnTheBoardWithTheDocumentsResults) {
    StartOn(false);
    const std::string userId = ProfileId();
    eng::Scene& scene = Engine().Scenes().Active();
    sky::Gameplay* gameplay = sky::FindGameplay(scene);
    ASSERT_NE(gameplay, nullptr) << "the start opens the match";
    // Waits for the match to leave its opening, for 360 frames at most. The status is asserted
    // right after, so a match that never gets there fails instead of hanging.
    for (int i = 0; i < 6 * 60 && gameplay->status != sky::GameplayStatus::PRE_ROUND; ++i) Frames(1);
    ASSERT_EQ(gameplay->status, sky::GameplayStatus::PRE_ROUND);
    // The score is written straight to the board, left side first, so the match ends as a 4 to 1
    // win for the player without a round being played.
    gameplay->scoreboard->score = {4, 1};
    gameplay->FinishMatch();
    // Gives the results time to reach the databases before they are read.
    Frames(10);

    auto* realtime = Engine().Services().As<eng::EmbeddedRealtimeDatabase>();
    ASSERT_NE(realtime, nullptr);
    const eng::Json entry =
        realtime->Tree().value(sky::DBManager::LEADERBOARD, eng::Json()).value(userId, eng::Json());
    ASSERT_TRUE(entry.is_object()) << realtime->Tree().dump();
    // The fallback of -1 can never be a real count, so a missing field fails here; with 0 as the
    // fallback, a missing number of losses would pass unnoticed.
    EXPECT_EQ(entry.value("wins", -1), 1);
    EXPECT_EQ(entry.value("loses", -1), 0);
    EXPECT_EQ(entry.value("username", std::string()), ProfileManager::Instance().GetProfile()->username);
    // The leaderboard entry and the user's document are stored in two different databases, and
    // both must show the one win.
    EXPECT_EQ(Document(userId)["statistics"]["wins"], 1) << "the document holds the same result";
}

}  // namespace
