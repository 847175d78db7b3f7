// The small pieces of the player controls, driven by real pointer input and game time: the
// pressable TouchView, the power bar's delayed hide, and the first-play controls hint.
#include <gtest/gtest.h>

#include "game/control/ControlsHint.h"
#include "game/control/PowerBar.h"
#include "game/control/TouchView.h"
#include "game/core/PlayerPrefExtension.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Drawables.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace {

class ControlViewsTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas_ = &ActiveScene().CreateObject("UICanvas");
        canvas_->AddComponent<eng::Canvas>();
    }

    /// A button like the scheme's: a raycast rectangle with its image as first child.
    sky::TouchView& MakeButton(eng::Vec2 at) {
        eng::SceneObject& o = ActiveScene().CreateObject("Button", canvas_);
        o.SetLocalPosition(at);
        o.AddComponent<eng::UiRect>(eng::Vec2{170.0f, 170.0f}).raycastTarget = true;
        eng::SceneObject& image = ActiveScene().CreateObject("Image", &o);
        image.AddComponent<eng::Sprite>("UI/Controls/Kick", eng::Vec2{170.0f, 170.0f});
        return o.AddComponent<sky::TouchView>();
    }
    eng::Vec2 Screen(eng::Vec2 canvas) {
        return canvas_->GetComponent<eng::Canvas>()->CanvasToScreen(canvas);
    }
    eng::Input& In() { return Engine().InputState(); }

    eng::SceneObject* canvas_ = nullptr;
};

TEST_F(ControlViewsTest, TouchViewIsHeldWhileAFingerIsOnItEvenOneThatSlidOnto) {
    sky::TouchView& view = MakeButton({0.0f, 0.0f});
    int starts = 0, ends = 0;
    view.touchStartDelegate = [&] { ++starts; };
    view.touchEndDelegate = [&] { ++ends; };
    eng::Sprite* image = view.Image();
    ASSERT_NE(image, nullptr);

    // A finger landing beside it and sliding on presses it; sliding off lets go.
    In().FeedFingerDown(0, Screen({300.0f, 0.0f}));
    Frames(1);
    EXPECT_FALSE(view.IsTouched());
    In().FeedFingerMove(0, Screen({20.0f, 10.0f}));
    Frames(1);
    EXPECT_TRUE(view.IsTouched());
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(image->gameObject().LocalScale().x, 0.85f);
    EXPECT_FLOAT_EQ(image->tint.r, 0.8f);
    EXPECT_FLOAT_EQ(image->tint.a, 1.0f);

    In().FeedFingerMove(0, Screen({300.0f, 0.0f}));
    Frames(1);
    EXPECT_FALSE(view.IsTouched());
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(image->gameObject().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(image->tint.r, 1.0f);

    // Pressed and lifted on it.
    In().FeedFingerMove(0, Screen({0.0f, 0.0f}));
    Frames(1);
    In().FeedFingerUp(0, Screen({0.0f, 0.0f}));
    Frames(1);
    EXPECT_FALSE(view.IsTouched());
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
}

TEST_F(ControlViewsTest, DisabledTouchViewFadesIgnoresFingersAndLetsGoOfAHold) {
    sky::TouchView& view = MakeButton({0.0f, 0.0f});
    int ends = 0;
    view.touchEndDelegate = [&] { ++ends; };
    In().FeedFingerDown(0, Screen({0.0f, 0.0f}));
    Frames(1);
    ASSERT_TRUE(view.IsTouched());

    // Switched off under the finger: it lets go at once, since it will not hear the lift.
    view.IsEnable(false);
    EXPECT_FALSE(view.IsTouched());
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(view.Image()->tint.a, 0.3f);
    In().FeedFingerUp(0, Screen({0.0f, 0.0f}));
    Frames(1);
    In().FeedFingerDown(0, Screen({0.0f, 0.0f}));
    Frames(1);
    EXPECT_FALSE(view.IsTouched());
    EXPECT_EQ(ends, 1);

    view.IsEnable(true);
    EXPECT_FLOAT_EQ(view.Image()->tint.a, 1.0f);
    In().FeedFingerUp(0, Screen({0.0f, 0.0f}));
    Frames(1);
    EXPECT_EQ(ends, 1);  // an exit without an enter is no release
}

TEST_F(ControlViewsTest, PowerBarHidesAGameSecondAfterHideUnlessShown) {
    sky::PowerBar& bar =
        sky::BuildPowerBar(ActiveScene(), *canvas_, {0.0f, 300.0f}, {400.0f, 30.0f}, 0.0f, 100.0f);
    EXPECT_FALSE(bar.IsVisible());
    bar.Show();
    bar.UpdateValue(50.0f);
    EXPECT_TRUE(bar.IsVisible());
    ASSERT_NE(bar.fill, nullptr);
    EXPECT_FLOAT_EQ(bar.fill->fillAmount, 0.5f);
    bar.UpdateValue(130.0f);
    EXPECT_FLOAT_EQ(bar.fill->fillAmount, 1.0f);

    bar.Hide();
    Seconds(0.5f);
    EXPECT_TRUE(bar.IsVisible());
    bar.Show();  // cancels the pending hide
    Seconds(1.5f);
    EXPECT_TRUE(bar.IsVisible());

    bar.Hide();
    Engine().Time().SetTimeScale(0.0f);  // an interstitial freezes the match: the bar waits too
    Seconds(2.0f);
    EXPECT_TRUE(bar.IsVisible());
    Engine().Time().SetTimeScale(1.0f);
    Seconds(1.05f);
    EXPECT_FALSE(bar.IsVisible());
}

TEST_F(ControlViewsTest, ControlsHintShowsOnceEverAndGoesOnActionOrByItself) {
    eng::SceneObject& root = ActiveScene().CreateObject("ControlsHint", canvas_);
    eng::SceneObject& panel = ActiveScene().CreateObject("HintPanel", &root);
    auto& hint = root.AddComponent<sky::ControlsHint>();
    hint.panel = &panel;
    hint.storeKey = sky::ControlsHint::KEY_CONTROLS_HINT_WAS_SHOWN_SWIPE;
    hint.Dismiss();

    hint.ShowOnce();
    EXPECT_TRUE(hint.IsShown());
    EXPECT_TRUE(sky::PlayerPrefExtension::GetBool(hint.storeKey, false));
    hint.OnPlayerAction();  // a key already held as the match starts
    EXPECT_TRUE(hint.IsShown());
    Seconds(1.0f);
    hint.OnPlayerAction();
    EXPECT_FALSE(hint.IsShown());

    hint.ShowOnce();  // never again once shown
    EXPECT_FALSE(hint.IsShown());

    // A fresh install sees it go by itself, counting only the time it is on screen: the match
    // hides its interface during the start countdown.
    sky::PlayerPrefExtension::DeleteKey(hint.storeKey);
    hint.ShowOnce();
    canvas_->SetActive(false);
    Seconds(4.0f);
    canvas_->SetActive(true);
    Seconds(sky::ControlsHint::SHOW_SECONDS - 0.1f);
    EXPECT_TRUE(hint.IsShown());
    Seconds(0.2f);
    EXPECT_FALSE(hint.IsShown());
}

}  // namespace
