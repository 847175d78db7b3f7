// The simulated ad network with its placeholder card on the screen: a countdown in real time,
// then a close button; answers as a real mediation gives them; a skip, a card that closes by
// itself, and a network that is offline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/DrawOrder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Screen.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/SimulatedAdCard.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace {

// Plays simulated ads through the service interface and records the answers as a list of words, so
// that their order can be checked as well as their presence. Showing an ad puts a card into the
// active scene, which counts down in real time and then either waits for its close button or
// closes by itself. The tests end cards by button, by timeout and by destroying them, and compare
// which of these earn the reward.
class SimulatedAdCardTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // The base comes first because the engine it sets up provides the services used below.
        EngineFixture::SetUp();
        eng::SetSortingLayers({"Default", "UI", "Front"});
        ads = Engine().Services().As<eng::SimulatedAdMediation>();
        ads->Init("key");
    }
    void UseCard(bool autoClose) {
        // As the timings below show, a rewarded video counts for 2 seconds and an interstitial for
        // 1.
        ads->presenter = eng::SimulatedAdCard::Presenter({2.0f, 1.0f, autoClose});
    }
    // The callbacks write into the fixture through this, so it has to outlive any ad still
    // showing. A failure keeps its code and drops the message text.
    eng::AdCallbacks Recording() {
        eng::AdCallbacks cb;
        cb.opened = [this] { events.push_back("opened"); };
        cb.rewarded = [this] { events.push_back("rewarded"); };
        cb.closed = [this] { events.push_back("closed"); };
        cb.failed = [this](const std::string& code, const std::string&) {
            events.push_back("failed " + code);
        };
        return cb;
    }
    // Gives null for an object that is missing or inactive, or has no button, so a null result
    // means that the player cannot press it.
    eng::Button* Button(const char* name) {
        eng::SceneObject* object = Engine().Scenes().Active().Find(name);
        return object && object->ActiveInHierarchy() ? object->GetComponent<eng::Button>() : nullptr;
    }

    eng::SimulatedAdMediation* ads = nullptr;
    std::vector<std::string> events;
};

TEST_F(SimulatedAdCardTest, ARewardedVideoCountsDownThenOffersItsCloseButton) {
    UseCard(false);
    ads->ShowRewardedVideo("main", Recording());
    Frames(1);
    eng::SimulatedAdCard* card = eng::SimulatedAdCard::Find();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"opened"});
    // Over everything, and it takes the touches there.
    EXPECT_EQ(card->gameObject().sortingLayer, "Front");
    const eng::Vec2 middle{Engine().ScreenInfo().Width() / 2.0f, Engine().ScreenInfo().Height() / 2.0f};
    eng::SceneObject* hit = Engine().Ui().Hit(Engine().Scenes(), middle);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->IsDescendantOf(card->gameObject()));

    // Game time may stand still: the card counts in real time.
    Engine().Time().SetTimeScale(0.0f);
    // 1.5 s is short of the 2 s countdown and the further 0.6 s passes it; the two buttons change
    // places in between.
    Seconds(1.5f);
    EXPECT_EQ(Button(eng::SimulatedAdCard::CLOSE_BUTTON), nullptr);
    ASSERT_NE(Button(eng::SimulatedAdCard::SKIP_BUTTON), nullptr);
    Seconds(0.6f);
    ASSERT_NE(Button(eng::SimulatedAdCard::CLOSE_BUTTON), nullptr);
    EXPECT_EQ(Button(eng::SimulatedAdCard::SKIP_BUTTON), nullptr);
    Seconds(5.0f);
    EXPECT_EQ(events, std::vector<std::string>{"opened"}) << "it waits to be closed";
    Button(eng::SimulatedAdCard::CLOSE_BUTTON)->Click();
    // The answers arrive inside Click, the reward before the closing. The card itself is gone only
    // after the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "rewarded", "closed"}));
    Frames(1);
    EXPECT_EQ(eng::SimulatedAdCard::Find(), nullptr);
    EXPECT_EQ(Engine().Scenes().Active().Find(eng::SimulatedAdCard::CARD_NAME), nullptr);
}

TEST_F(SimulatedAdCardTest, ASkippedVideoIsClosedWithoutItsReward) {
    UseCard(false);
    ads->ShowRewardedVideo("main", Recording());
    Frames(1);
    // Pressed after a single frame, well inside the countdown.
    Button(eng::SimulatedAdCard::SKIP_BUTTON)->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(SimulatedAdCardTest, AnInterstitialHasNoSkipAndACardCanCloseByItself) {
    UseCard(true);
    ads->LoadInterstitial();
    ASSERT_TRUE(ads->IsInterstitialReady());
    ads->ShowInterstitial("GameplayPlacement", Recording());
    Frames(1);
    EXPECT_FALSE(ads->IsInterstitialReady()) << "used up until loaded again";
    EXPECT_EQ(Button(eng::SimulatedAdCard::SKIP_BUTTON), nullptr);
    // Just past the interstitial's 1 s, and nobody has pressed anything.
    Seconds(1.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));

    // A rewarded video closing by itself is watched, unless the network says it is not.
    events.clear();
    ads->ShowRewardedVideo("main", Recording());
    Seconds(2.1f);
    // The same path with the network denying completion: the second video gives opened and closed
    // without a reward.
    ads->complete = false;
    ads->ShowRewardedVideo("main", Recording());
    Seconds(2.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "rewarded", "closed", "opened", "closed"}));
}

TEST_F(SimulatedAdCardTest, OfflineNothingLoadsOrShowsAndTheCodeIs530) {
    UseCard(false);
    // Loaded while still online, so the failure below shows that being offline wins over an ad
    // already loaded.
    ads->LoadInterstitial();
    Engine().Services().SetOffline(true);
    ads->ShowInterstitial("GameplayPlacement", Recording());
    ads->ShowRewardedVideo("main", Recording());
    ads->LoadInterstitial();
    Frames(1);
    // Two entries for the two shows; the failed load reports nothing here and is seen only through
    // the ready flag.
    EXPECT_EQ(events, (std::vector<std::string>{"failed 530", "failed 530"}));
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_EQ(eng::SimulatedAdCard::Find(), nullptr);
}

TEST_F(SimulatedAdCardTest, ACardTakenDownBeforeItsEndCountsAsClosedEarly) {
    UseCard(false);
    ads->ShowRewardedVideo("main", Recording());
    // Past the 2 s countdown, so the close button would already give the reward. Destroying the
    // card must not.
    Seconds(2.5f);
    eng::SimulatedAdCard* card = eng::SimulatedAdCard::Find();
    ASSERT_NE(card, nullptr);
    Engine().Scenes().Active().Destroy(card->gameObject());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
}

}  // namespace
