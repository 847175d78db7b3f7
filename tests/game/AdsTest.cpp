// The two ad managers over a network that the test drives by hand: a rewarded showing pays once
// whatever the network repeats, an earlier offer's late answer pays nothing, an interstitial
// always hands on exactly once, and ads switched off do nothing at all.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdsSettings.h"
#include "game/ads/InterstitialManager.h"
#include "game/ads/RewardedVideoManager.h"
#include "game/app/Game.h"
#include "game/core/Analytics.h"
#include "game/core/ProgressView.h"
#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/OnlineServices.h"
#include "support/EngineFixture.h"
#include "support/GameDoubles.h"
#include "support/TempDir.h"

namespace {

/// A network that keeps every showing's callbacks for the test to answer.
class HandDrivenAds final : public eng::AdMediation {
public:
    void Init(const std::string&) override {}
    void OnApplicationPause(bool) override {}
    // Unconditionally true, so when a test sees the manager report no video, that answer came from
    // the ad settings and not from the network.
    bool IsRewardedVideoAvailable() const override { return true; }
    // Stores the callbacks without calling any of them: a request stays open until the test
    // answers it, in whatever order and as often as it likes.
    void ShowRewardedVideo(const std::string&, eng::AdCallbacks callbacks) override {
        shown.push_back(std::move(callbacks));
    }
    // Loading succeeds at once and nothing here sets the flag back, so `ready` also tells a test
    // whether a Load() call got through to the network.
    void LoadInterstitial() override { ready = true; }
    bool IsInterstitialReady() const override { return ready; }
    bool IsInterstitialPlacementCapped(const std::string&) const override { return capped; }
    void ShowInterstitial(const std::string& placement, eng::AdCallbacks callbacks) override {
        placements.push_back(placement);
        shown.push_back(std::move(callbacks));
    }

    // Rewarded and interstitial requests share this list in the order they were made; index 0 is
    // the first request of the test.
    std::vector<eng::AdCallbacks> shown;
    std::vector<std::string> placements;
    bool ready = false;
    bool capped = false;
};

class AdsTest : public test::EngineFixture {
protected:
    // The settings, the analytics recorder and the network are in place before the managers are
    // added and the first frame runs, so anything the managers look up while starting is already
    // the test's own version.
    void SetUp() override {
        EngineFixture::SetUp();
        UseSettings({});
        sky::AdsSettings::Reset();
        sky::Analytics::SetInstance(std::make_unique<test::RecordingAnalytics>(events));
        // The engine's services own the network and hand back a reference to it. The cast is valid
        // because the object was created as HandDrivenAds in this same expression.
        network = &static_cast<HandDrivenAds&>(Engine().Services().SetAds(std::make_unique<HandDrivenAds>()));
        eng::SceneObject& screen = ActiveScene().CreateObject("Screen");
        rewarded = &screen.AddComponent<sky::RewardedVideoManager>();
        interstitial = &screen.AddComponent<sky::InterstitialManager>();
        Frames(1);
    }
    // The engine goes first, while the recorder and the settings its components may use still
    // exist. The recorder must then be dropped before the fixture's `events` list, which it fills,
    // is destroyed.
    void TearDown() override {
        eng::Engine::Shutdown();
        sky::Analytics::ResetInstance();
        sky::AdsSettings::Reset();
    }
    // An empty map overrides nothing. It can be called again in the middle of a test, and the new
    // map replaces the earlier one completely.
    void UseSettings(const eng::RemoteValueMap& overrides) {
        Engine().Services().SetRemoteSettings(std::make_unique<test::FixedRemoteSettings>(overrides));
    }
    /// Asks for a video; the network has it once the connection check has answered.
    void Offer(int& completed, std::vector<std::string>& failures) {
        // Both callbacks hold references to the caller's locals, so those must outlive every
        // answer the test sends. Completions are counted, not flagged, so that paying twice shows
        // up as 2.
        rewarded->ShowRewardedVideo([&completed] { ++completed; },
                                    [&failures](const std::string& code) { failures.push_back(code); });
        Frames(2);
    }
    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }

    // Filled by the recorder installed in SetUp, in the order the events were sent.
    std::vector<test::RecordedEvent> events;
    // This pointer and the two below are borrowed from the engine and die with it. A test that
    // calls ResetEngine must not use them afterwards.
    HandDrivenAds* network = nullptr;
    sky::RewardedVideoManager* rewarded = nullptr;
    sky::InterstitialManager* interstitial = nullptr;
};

TEST_F(AdsTest, ARewardedShowingPaysOnceHoweverOftenTheNetworkSaysSo) {
    int completed = 0;
    std::vector<std::string> failures;
    Offer(completed, failures);
    // Fatal on purpose: the test goes on to index `shown`, which would be undefined behaviour if
    // the request had not arrived.
    ASSERT_EQ(network->shown.size(), 1u);
    ASSERT_TRUE(rewarded->progressView->IsShown());
    EXPECT_EQ(rewarded->progressView->Text(), "Loading...");
    // A copy, so the answers below do not depend on the list's storage, which may move if another
    // showing is added.
    const eng::AdCallbacks showing = network->shown[0];
    // The first report pays. The second, the close and the late failure must then change nothing
    // for the caller: `completed` stays 1 and `failures` stays empty.
    showing.rewarded();
    showing.rewarded();
    showing.closed();
    showing.failed("509", "late");
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(failures.empty());
    // The progress view gets two frames to disappear; the test does not demand that it is hidden
    // inside the callback itself.
    Frames(2);
    EXPECT_FALSE(rewarded->progressView->IsShown());
    EXPECT_EQ(CountEvents("rewarded_close"), 1);
}

TEST_F(AdsTest, ANewOfferForgetsTheCallbacksOfTheOneBefore) {
    int first = 0, second = 0;
    std::vector<std::string> failures;
    Offer(first, failures);
    // Made while the first offer is still unanswered. Both reach the network, so shown[0] belongs
    // to `first` and shown[1] to `second`.
    Offer(second, failures);
    ASSERT_EQ(network->shown.size(), 2u);
    network->shown[0].rewarded();  // the earlier showing answers late
    EXPECT_EQ(first, 0);
    // Passing the late reward on to whichever offer is current would make this 1 and pay for a
    // video that was not watched for it.
    EXPECT_EQ(second, 0);
    network->shown[1].rewarded();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsTest, AVideoClosedBeforeItsEndCallsNeitherCallback) {
    int completed = 0;
    std::vector<std::string> failures;
    Offer(completed, failures);
    network->shown[0].closed();
    // The close has already ended the showing, so a reward reported after it no longer pays.
    // Closing early is not a failure either, so `failures` stays empty too.
    network->shown[0].rewarded();
    Frames(2);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(rewarded->progressView->IsShown());
}

TEST_F(AdsTest, OfflineTheOfferFailsWith530AfterASecond) {
    // Must come before Offer, which runs the frames in which the connection check answers.
    Engine().Services().SetOffline(true);
    int completed = 0;
    std::vector<std::string> failures;
    Offer(completed, failures);
    EXPECT_TRUE(network->shown.empty()) << "the network is not even asked";
    // The two waits bracket the one-second delay: after 0.9 s nothing has been reported, and after
    // a further 0.2 s, 1.1 s in all, the failure has arrived. The progress view stays up in
    // between.
    Seconds(0.9f);
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(rewarded->progressView->IsShown());
    Seconds(0.2f);
    EXPECT_EQ(failures, std::vector<std::string>{"530"});
    EXPECT_EQ(completed, 0);
    Frames(2);
    EXPECT_FALSE(rewarded->progressView->IsShown());
}

TEST_F(AdsTest, TheNetworksFailureCodeReachesTheCaller) {
    int completed = 0;
    std::vector<std::string> failures;
    Offer(completed, failures);
    // Only the code is handed on; the failure callback takes a single string, so the message "no
    // fill" goes no further.
    network->shown[0].failed("509", "no fill");
    EXPECT_EQ(failures, std::vector<std::string>{"509"});
}

TEST_F(AdsTest, RewardedAdsSwitchedOffShowNothingAndCallNothing) {
    // Either switch is enough by itself. Pass 0 turns the remote setting off and leaves the mode
    // as Reset gives it; pass 1 clears the remote overrides and sets the mode to NONE.
    for (int way = 0; way < 2; ++way) {
        sky::AdsSettings::Reset();
        UseSettings({});
        if (way == 0)
            UseSettings({{"is_ad_rewarded_enabled", "false"}});
        else
            sky::AdsSettings::Instance().mode = sky::AdsMode::NONE;
        EXPECT_FALSE(sky::RewardedVideoManager::IsRewardedEnabled());
        EXPECT_FALSE(rewarded->IsAvailableRewardedVideo());
        int completed = 0;
        std::vector<std::string> failures;
        Offer(completed, failures);
        // Longer than the one-second delay of the offline failure, so a delayed callback would
        // have shown itself by now.
        Seconds(1.5f);
        EXPECT_TRUE(network->shown.empty());
        EXPECT_EQ(completed, 0);
        EXPECT_TRUE(failures.empty());
    }
}

// --- interstitials ---------------------------------------------------------------------------------

struct InterstitialEnding {
    // Becomes part of the test's name, so it must be unique and made only of letters and digits.
    const char* name;
    /// What the network reports, in order: 'o' opened, 'c' closed, 'f' failed.
    std::string events;
    // How many times the open callback must run. The hand-on needs no such field, because it is
    // expected once for every ending.
    int opens;
};

class InterstitialEnd : public AdsTest, public ::testing::WithParamInterface<InterstitialEnding> {};

TEST_P(InterstitialEnd, OnceAndNeverOpenAfter) {
    // A value set by hand that has to come back as the event's `match_period` parameter.
    interstitial->matchPeriod = 2;
    // Without this the network is not ready, and Show would hand on at once without asking for a
    // showing.
    interstitial->Load();
    ASSERT_TRUE(interstitial->IsInterstitialReady());
    int opens = 0, nexts = 0;
    interstitial->Show([&] { ++opens; }, [&] { ++nexts; });
    ASSERT_EQ(network->shown.size(), 1u);
    EXPECT_EQ(network->placements[0], "GameplayPlacement");
    const eng::AdCallbacks showing = network->shown[0];
    // For "ofc", the open makes `opens` 1, the failure makes `nexts` 1, and the close adds
    // nothing. For "fo", the failure hands on first, so the open that follows is ignored and
    // `opens` stays 0.
    for (char e : GetParam().events) {
        if (e == 'o') showing.opened();
        if (e == 'c') showing.closed();
        if (e == 'f') showing.failed("520", "gone");
    }
    EXPECT_EQ(opens, GetParam().opens);
    EXPECT_EQ(nexts, 1);
    // Fatal because the next line calls back() on the list, which must not be empty. The event is
    // expected even for "f", where nothing opened.
    ASSERT_EQ(CountEvents("interstitial_showed"), 1);
    EXPECT_EQ(events.back().params, (sky::AnalyticsParams{{"match_period", 2}}));
}

// The generator at the end names each case after its ending, as in
// Ways/InterstitialEnd.OnceAndNeverOpenAfter/Watched.
INSTANTIATE_TEST_SUITE_P(Ways, InterstitialEnd,
                         ::testing::Values(InterstitialEnding{"Watched", "oc", 1},
                                           InterstitialEnding{"FailedToShow", "f", 0},
                                           InterstitialEnding{"OpenedThenFailed", "ofc", 1},
                                           InterstitialEnding{"LateOpenAfterFailure", "fo", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdsTest, AnInterstitialNotReadyOrCappedHandsOnAtOnce) {
    int nexts = 0;
    // No frame runs between this call and the check, so the hand-on has to happen inside Show
    // itself.
    interstitial->Show([] { FAIL() << "nothing opens"; }, [&] { ++nexts; });
    EXPECT_EQ(nexts, 1) << "not ready";
    interstitial->Load();
    // The interstitial is loaded by now, which leaves the cap as the only reason not to show it.
    network->capped = true;
    interstitial->Show([] { FAIL() << "nothing opens"; }, [&] { ++nexts; });
    EXPECT_EQ(nexts, 2) << "capped by the network";
    EXPECT_TRUE(network->shown.empty());
}

TEST_F(AdsTest, InterstitialsOffLoadNothingAndAreNeverReady) {
    sky::AdsSettings::Instance().mode = sky::AdsMode::NONE;
    interstitial->Load();
    EXPECT_FALSE(network->ready);
    // Forced by hand, so the `false` that follows can only come from the manager's own switch.
    network->ready = true;
    EXPECT_FALSE(interstitial->IsInterstitialReady());
    for (int n = 0; n <= 6; ++n) EXPECT_FALSE(interstitial->IsNeedToShowInterstitial(n));
}

// --- the run's setting ------------------------------------------------------------------------------

TEST_F(AdsTest, DataDirWordSwitchesAdsOffUnlessCommandLineSaysOtherwise) {
    // Case and surrounding white space do not matter. An unknown word gives no value at all, not a
    // default, so the caller can leave the mode as it was.
    EXPECT_EQ(sky::AdsSettings::ModeFromText(" None\n"), sky::AdsMode::NONE);
    EXPECT_EQ(sky::AdsSettings::ModeFromText("off"), std::nullopt);

    test::TempDir dir;
    sky::GameOptions options;
    options.services.dataDir = dir.Path();
    options.settingsWaitSeconds = 0.5f;
    // Each call is a complete new run on a fresh engine. `options` is captured by reference, so
    // changes made between calls take effect at the next start.
    auto start = [&] {
        ResetEngine();
        sky::RegisterGame();
        EXPECT_TRUE(sky::StartGame(options));
        return sky::AdsSettings::Instance().mode;
    };
    EXPECT_EQ(start(), sky::AdsMode::SIMULATED) << "no file: the default";
    // The temporary stream closes at the end of this statement, so the word is on disk before the
    // next start reads it.
    std::ofstream(dir / sky::AdsSettings::FILE_NAME) << "none\n";
    EXPECT_EQ(start(), sky::AdsMode::NONE);
    EXPECT_FALSE(sky::RewardedVideoManager::IsRewardedEnabled());
    EXPECT_FALSE(sky::InterstitialManager::IsInterstitialEnabled());
    // The file still says "none" here, so this start shows which of the two sources wins.
    options.ads = sky::AdsMode::SIMULATED;
    EXPECT_EQ(start(), sky::AdsMode::SIMULATED) << "--ads simulated wins over the file";
    // Cleared first, or the option would go on hiding whatever the file says. Opening the file
    // again truncates it, so "sometimes" replaces "none".
    options.ads.reset();
    std::ofstream(dir / sky::AdsSettings::FILE_NAME) << "sometimes";
    EXPECT_EQ(start(), sky::AdsMode::SIMULATED) << "a word it does not know changes nothing";
}

}  // namespace
